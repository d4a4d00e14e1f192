// A parsed input timeline (the --input-script file; its format is described at the top of
// input_system.h): steps sorted by frame, handed out as their frames come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input_axis.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace qs {

// One change of input at a frame.
struct InputScriptStep {
  enum class Kind { Key, Axis, Mouse, Touch, Text, Composition };
  uint64_t frame = 0;
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;            // Key
  bool down = false;                      // Key; Mouse when hasButton
  InputAxis axis = InputAxis::Horizontal; // Axis
  float value = 0;                        // Axis
  glm::vec2 position{0, 0};               // Mouse, Touch: screen pixels, origin bottom-left
  int button = 0;                         // Mouse
  bool hasButton = false;                 // Mouse: false = a move only
  float scroll = 0;                       // Mouse: wheel notches, up positive
  std::string text;                       // Text: typed; Composition: being composed ("" ends it)
  int cursor = 0;                         // Composition: caret inside the text, in characters
  int touchId = 0;                        // Touch
  TouchPhase phase = TouchPhase::Began;   // Touch
};

class InputScript {
 public:
  // The largest script file read: a long recorded session, far short of what hurts memory.
  static constexpr size_t kMaxFileBytes = 256u << 20;

  // The timeline in `text`, or nullopt with the reason in *error (one line, no file name).
  static std::optional<InputScript> Parse(std::string_view text, std::string* error);

  // The steps not handed out yet whose frame is at most `frame`, in timeline order (steps of
  // one frame keep their file order).
  std::vector<InputScriptStep> TakeDue(uint64_t frame);
  bool finished() const { return next_ >= steps_.size(); }
  const std::vector<InputScriptStep>& steps() const { return steps_; }

 private:
  std::vector<InputScriptStep> steps_;
  size_t next_ = 0;
};

}  // namespace qs
