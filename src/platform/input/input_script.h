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
#include <nlohmann/json_fwd.hpp>

#include "platform/input/input_axis.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace qs {

// One change of input at a frame.
struct InputScriptStep {
  enum class Kind { Key, Axis, Mouse, Touch, Text, Composition, Pad };
  uint64_t frame = 0;
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;             // Key
  bool down = false;                       // Key; Mouse when hasButton; Pad: plugged in
  bool repeat = false;                     // Key: the system's repeat of a held key (a press event only)
  InputAxis axis = InputAxis::Horizontal;  // Axis
  float value = 0;                         // Axis
  glm::vec2 position{0, 0};                // Mouse, Touch: screen pixels, origin bottom-left
  int button = 0;                          // Mouse
  bool hasButton = false;                  // Mouse: false = a move only
  bool place = false;                      // Mouse: put the pointer there without moving it
  float scroll = 0;                        // Mouse: wheel notches, up positive
  std::string text;                        // Text: typed; Composition: being composed ("" ends it); Pad: its name
  int cursor = 0;                          // Composition: caret inside the text, in characters
  int touchId = 0;                         // Touch
  TouchPhase phase = TouchPhase::Began;    // Touch
};

class InputScript {
 public:
  // The largest script file read: a long recorded session, far short of what hurts memory.
  static constexpr size_t kMaxFileBytes = 256u << 20;
  // The longest pad name a step may give: far more than any pad has.
  static constexpr size_t kMaxPadNameBytes = 1024;

  // The timeline in `text`, or nullopt with the reason in *error (one line, no file name).
  static std::optional<InputScript> Parse(std::string_view text, std::string* error);
  // The same from parsed JSON: an array of steps, or an object whose "timeline" member is one
  // (a shift recording; its other members are not the timeline's business).
  static std::optional<InputScript> FromJson(const nlohmann::ordered_json& doc, std::string* error);
  // One step as a file has it; FromJson reads it back as the same step.
  static nlohmann::ordered_json StepToJson(const InputScriptStep& step);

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
