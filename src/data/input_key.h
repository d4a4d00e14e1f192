// The input-mapping layer's vocabulary: the actuators (abstract controls the menus and the
// pause request react to), and InputKey, one physical input (a key, a named axis or a button)
// with the press logic of its modifier: single press, double press or hold.
//
//   InputKey use;                       // a key held reads 1
//   use.type = InputType::KeyCode;
//   use.keyCode = KeyCode::Return;
//   use.SetValue(1);                    // stamps the press at the current game time
//   if (use.isHold) ...                 // true once, 0.35 s into the press
//
// Times are the frame loop's scaled game time (Time::time()), so a hold or a double press does
// not advance while the game is paused. Main thread only; one write of `value` per frame.
#pragma once

#include <string>
#include <string_view>

#include "platform/content/json_fields.h"
#include "platform/input/key_code.h"

namespace qs::InputMapper {

// Stored as these integers in controller descriptions, bindings and recordings.
enum class Actuator : int {
  ForwardAxis = 0,
  HorizontalAxis = 1,
  WeaponSelector = 2,
  Jaw = 3,
  Roll = 4,
  Pitch = 5,
  Channel1 = 6,
  Channel2 = 7,
  HorizontalDash = 8,
  Boost = 9,
  Use = 10,
  UTurn = 11,
  ClosestTarget = 12,
  CicleNextTarget = 13,
  CiclePreviousTarget = 14,
  Start = 15,
};
inline constexpr int kActuatorCount = 16;

enum class InputType : int {
  None = 0,     // reads nothing; the value stays as it is
  KeyCode = 1,  // `keyCode` held
  Axis = 2,     // the named axis `axisOrButton`
  Button = 3,   // keyboard: the key named `axisOrButton` going down; pad: the key-code number in it, held
};

enum class InputModifier : int {
  Single = 0,  // the value as read
  Double = 1,  // the value on the frame that completes a double press
  Hold = 2,    // 1 when a hold is recognised and when the held key is let go
};

enum class InputDevice : int { Keyboard = 0, JoyPad = 1 };

// "Use", "Start"...; "" for a number that is no actuator.
std::string_view ActuatorName(Actuator actuator);
bool IsActuator(int value);

class InputKey {
 public:
  // Saved fields, in file order (see VisitFields).
  KeyCode keyCode = KeyCode::None;
  std::string axisOrButton;
  InputType type = InputType::None;
  bool invertValue = false;
  InputModifier modifier = InputModifier::Single;

  // Hold time and double-press window, seconds.
  float holdThreshold() const { return holdThreshold_; }

  // The last value read. Setting it stamps presses and releases first: a value of magnitude 1
  // on a key that was up starts a press, 0 on a key that was down ends it; a partial value
  // (an axis at 0.5) stamps nothing.
  float value() const { return _value; }
  void SetValue(float v);

  // True once on the first frame after the key has been fully down for more than the hold
  // threshold, and once more on the frame it is released after that.
  bool isHold();
  // True when this press began less than the hold threshold after the previous one began; it
  // then clears the stamps so the same press does not count twice.
  bool isConsecutiveDown();

  // The press stamps (game time), for tests and the recording's readers.
  float currentStampDown() const { return currentStampDown_; }
  float lastStampDown() const { return lastStampDown_; }
  float lastStampUp() const { return lastStampUp_; }
  bool holding() const { return holding_; }

  template <class V>
  void VisitFields(V& v) {
    v("keyCode", keyCode);
    v("axisOrButton", axisOrButton);
    v("type", type);
    v("_value", _value);
    v("invertValue", invertValue);
    v("modifier", modifier);
  }

 private:
  float holdThreshold_ = 0.35f;
  float _value = 0;
  float currentStampDown_ = 0;
  float lastStampDown_ = 0;
  float lastStampUp_ = 0;
  bool holding_ = false;
};

// What an InputKey reads, for messages and the bindings screen: "escape", "axis Vertical",
// "button 306", "nothing".
std::string Describe(const InputKey& key);

}  // namespace qs::InputMapper
