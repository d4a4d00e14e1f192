/*
 * Hands each scene's builder to the registry uncalled, so no scene is built here, then registers
 * the shared UI templates and the main menu's own.
 */
#include "content/scenes.h"

#include "content/game_scene.h"
#include "content/ui_templates.h"
#include "platform/scene/template.h"

namespace qs {

void RegisterScenes() {
  SceneRegistry::Register("Empty", BuildEmptyScene);
  SceneRegistry::Register("MainMenu", BuildMainMenuScene);
  SceneRegistry::Register("Game", BuildGameScene);
  SceneRegistry::Register("Sandbox", BuildSandbox);
  SceneRegistry::Register("UiSandbox", BuildUiSandbox);
  ui_content::RegisterUiTemplates();
  RegisterMainMenuTemplates();
}

}  // namespace qs
