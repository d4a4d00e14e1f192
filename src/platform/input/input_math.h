// The arithmetic of input, kept apart from any device so it can be checked on its own:
// digital axes from key pairs, game-pad dead zones, merging of sources, button edges and the
// window-to-screen coordinate flip.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <glm/vec2.hpp>

namespace qs {

// Dead zone of the game-pad sticks, as a fraction of full deflection.
inline constexpr float kPadDeadZone = 0.2f;
// Mouse buttons tracked: 0 left (primary), 1 right, 2 middle, 3 and 4 the side buttons.
inline constexpr int kMouseButtonCount = 5;
// "Mouse X" / "Mouse Y" per pixel of movement in a frame.
inline constexpr float kMouseAxisPerPixel = 0.1f;

// -1, 0 or 1 from a pair of keys; both held cancel out.
float DigitalAxis(bool negativeHeld, bool positiveHeld);
// 0 inside the dead zone, then rescaled so the value leaves it at 0 and reaches 1 at full
// deflection (sign kept, result in [-1, 1]).
float ApplyDeadZone(float value, float deadZone = kPadDeadZone);
// An SDL game-controller axis reading (-32768..32767) as -1..1.
float NormalizePadAxis(int16_t raw);
// The value of largest magnitude; the earliest wins a tie.
float StrongestAxis(std::initializer_list<float> values);

// A key or button in one frame.
struct ButtonEdge {
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
};
// The button's state this frame from whether it was held last frame, whether any source holds
// it now, and whether any source pressed it during this frame (a press released again within
// the same frame still gives one frame of down and up).
ButtonEdge NextButtonEdge(bool wasHeld, bool heldNow, bool pressedThisFrame);

// Window pixels (origin top-left, y down) to screen pixels (origin bottom-left, y up).
glm::vec2 WindowToScreen(glm::vec2 window, int screenHeight);
// SDL finger coordinates (0..1 of the window, y down) to screen pixels.
glm::vec2 NormalizedToScreen(glm::vec2 normalized, int screenWidth, int screenHeight);

}  // namespace qs
