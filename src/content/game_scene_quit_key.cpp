/*
 * Quits the application on the frame the Escape key goes down.
 */
#include "content/game_scene_quit_key.h"

#include "platform/device/application.h"
#include "platform/input/input.h"

namespace qs::game_scene {

void QuitOnEscape::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
}

}  // namespace qs::game_scene
