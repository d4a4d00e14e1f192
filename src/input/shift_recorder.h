// ShiftRecorder: writes down, frame by frame, the platform input that reached the game, as the
// steps of an input-script timeline that reproduce it: the keyboard's events in their order
// (presses, repeats, text typed, the input method's composition), the keys and pad buttons
// held and let go, every change of an axis, the pointer, its wheel and buttons, each finger's
// phases and pads plugged in and out. Played back as a script in a runtime where
// nothing else gives input, the input system reads exactly what it read here. It also keeps
// each frame's time, which the program hands it (the frame clock only keeps a float of it).
// Add it to the runtime right after the InputSystem, so it sees each frame's gathered input.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_axis.h"
#include "platform/input/input_math.h"
#include "platform/input/input_script.h"
#include "platform/input/key_code.h"
#include "platform/loop/runtime.h"

namespace qs {
class InputSystem;
}

namespace qs::InputMapper {

class ShiftRecorder : public System {
 public:
  void BeginFrame() override;
  // The unscaled time the next frame is run with.
  void AddFrameTime(double seconds) { frameTimes_.push_back(seconds); }

  const std::vector<InputScriptStep>& timeline() const { return timeline_; }
  const std::vector<double>& frameTimes() const { return frameTimes_; }

 private:
  // A mouse button's step(s) for this frame (see the .cpp).
  void Edge(uint64_t frame, bool held, bool down, bool& wasHeld, InputScriptStep step);
  void Capture(const InputSystem& input, uint64_t frame);

  std::vector<InputScriptStep> timeline_;
  std::vector<double> frameTimes_;
  std::vector<bool> keysHeld_ = std::vector<bool>(kKeyCodeSlots, false);
  std::array<float, kInputAxisCount> axes_{};
  glm::vec2 pointer_{0, 0};
  std::array<bool, kMouseButtonCount> buttonsHeld_{};
  std::vector<std::string> pads_;
};

}  // namespace qs::InputMapper
