// Game code's view of this frame's input, engine style: keys by code or lower-case name,
// named axes, mouse (screen pixels, origin bottom-left, y up), touches and game pads. Reads
// the current Runtime's InputSystem; without one it logs once and reports nothing pressed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace qs {

class Input {
 public:
  // Held this frame / went down this frame / went up this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The same by name ("p", "escape", "left alt"; capitals match too). An unknown name is
  // logged once and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();

  // "Horizontal", "Vertical": keys, game pad and injected values, strongest wins (-1..1).
  // "Mouse X", "Mouse Y": pointer movement this frame, 0.1 per pixel. Unknown names are
  // logged once and read 0. No smoothing is applied, so GetAxisRaw reads the same.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  // Button 0 is the primary button (touches drive it too, see simulateMouseWithTouches),
  // 1 the right, 2 the middle one.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec2 mousePosition();
  // Wheel notches this frame (x right, y up).
  static glm::vec2 mouseScrollDelta();

  // Fingers on the screen this frame (the mouse never makes one).
  static int touchCount();
  // Touch `index` of this frame (0 <= index < touchCount(); otherwise logged, a Canceled touch).
  static Touch GetTouch(int index);
  // Whether touches also drive mouse button 0 and the pointer position (default true).
  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool on);

  // Names of the connected game pads, in the order they were connected.
  static std::vector<std::string> GetJoystickNames();
  // Text typed this frame (UTF-8), for text fields.
  static std::string inputString();
  // The input method's text being composed (not typed yet); "" when none.
  static std::string compositionString();
};

}  // namespace qs
