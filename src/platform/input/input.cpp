/*
 * Static front door to the current runtime's InputSystem, which holds the actual state. Each call
 * looks the system up anew, so nothing here goes stale when the runtime changes. Without a system
 * the calls return neutral values: false, zero, empty, or a default Touch. Only GetTouch adds a
 * check of its own, and the lookups by name first turn the name into a key code.
 */
#include "platform/input/input.h"

#include "platform/device/log.h"
#include "platform/input/input_system.h"

namespace qs {

bool Input::GetKey(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->key(key);
}

bool Input::GetKeyDown(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->keyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  InputSystem* s = InputSystem::Find();
  return s && s->keyUp(key);
}

// Resolves the name to a key code and hands over to the KeyCode overload, so both forms give the
// same answer. A name that resolves to nothing reads false; GetKeyDown and GetKeyUp work alike.
bool Input::GetKey(std::string_view name) {
  InputSystem* s = InputSystem::Find();
  if (!s) return false;
  auto key = s->KeyByName(name);
  return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view name) {
  InputSystem* s = InputSystem::Find();
  if (!s) return false;
  auto key = s->KeyByName(name);
  return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view name) {
  InputSystem* s = InputSystem::Find();
  if (!s) return false;
  auto key = s->KeyByName(name);
  return key && GetKeyUp(*key);
}

bool Input::anyKey() {
  InputSystem* s = InputSystem::Find();
  return s && s->anyKey();
}

bool Input::anyKeyDown() {
  InputSystem* s = InputSystem::Find();
  return s && s->anyKeyDown();
}

float Input::GetAxis(std::string_view name) {
  InputSystem* s = InputSystem::Find();
  return s ? s->axis(name) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }

bool Input::GetMouseButton(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->mouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->mouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  InputSystem* s = InputSystem::Find();
  return s && s->mouseButtonUp(button);
}

glm::vec2 Input::mousePosition() {
  InputSystem* s = InputSystem::Find();
  return s ? s->mousePosition() : glm::vec2(0, 0);
}

glm::vec2 Input::mouseScrollDelta() {
  InputSystem* s = InputSystem::Find();
  return s ? s->mouseScrollDelta() : glm::vec2(0, 0);
}

// Valid indexes for GetTouch run from 0 to one less than this, and only until the system's touch
// list changes.
int Input::touchCount() {
  InputSystem* s = InputSystem::Find();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  InputSystem* s = InputSystem::Find();
  if (!s) return {};
  const auto& touches = s->touches();
  // With two touches, index 2 is logged as an error and a default Touch comes back. The check also
  // makes the cast to size_t below valid, as a negative index would turn into a huge one.
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Log::Error("Input::GetTouch(" + std::to_string(index) + ") with " + std::to_string(touches.size()) + " touches");
    return {};
  }
  return touches[static_cast<size_t>(index)];
}

// Without a system this reports true, the documented default, while setting it then has no effect.
bool Input::simulateMouseWithTouches() {
  InputSystem* s = InputSystem::Find();
  return s ? s->simulateMouseWithTouches() : true;
}

void Input::SetSimulateMouseWithTouches(bool on) {
  if (InputSystem* s = InputSystem::Find()) s->SetSimulateMouseWithTouches(on);
}

std::vector<std::string> Input::GetJoystickNames() {
  InputSystem* s = InputSystem::Find();
  return s ? s->joystickNames() : std::vector<std::string>{};
}

std::string Input::inputString() {
  InputSystem* s = InputSystem::Find();
  return s ? s->inputString() : std::string();
}

std::string Input::compositionString() {
  InputSystem* s = InputSystem::Find();
  return s ? s->compositionText() : std::string();
}

}  // namespace qs
