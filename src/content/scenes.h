// The scenes this build has, by name. The program and the test programs call RegisterScenes
// once at start-up, before anything looks a scene up or lists them (--help): an explicit call,
// so the content library links like any other (a static registrar in an archive is dropped
// unless something else pulls its file in).
#pragma once

namespace qs {

// Registers "MainMenu" (the first scene), "Empty", "Game", "Sandbox" and "UiSandbox" with
// SceneRegistry, and the templates every scene's UI finds by name; calling it again changes nothing.
void RegisterScenes();

// The menus' scene: the main menu, the profile and the ranking screens (main_menu_scene.cpp),
// and the templates of its ranking rows.
void BuildMainMenuScene();
void RegisterMainMenuTemplates();

// The small scenes' builders, each building into Runtime::Current().scene(); the harbour's is
// BuildGameScene (game_scene.h).
void BuildEmptyScene();  // one root object: a quiet place for headless checks of the frame loop
void BuildSandbox();     // the runtime's pieces at work (sprites, texts, particles, a sound)
void BuildUiSandbox();   // the menus' pieces at work (views, buttons, cursor, popups, wheel)

}  // namespace qs
