/*
 * Polls Escape on each Update and turns the press into a quit.
 */
#include "flow/quit_on_escape.h"

#include "platform/device/application.h"
#include "platform/input/input.h"

namespace qs {

void QuitOnEscape::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
}

}  // namespace qs
