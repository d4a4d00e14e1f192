/*
 * Turns the values written to a key into press and release stamps, from which holds and double
 * presses are told. SetValue comes first in a frame, since isHold and isConsecutiveDown read what
 * it left. A key counts as up while its press stamp is not later than its release stamp.
 */
#include "data/input_key.h"

#include <cmath>

#include "platform/loop/clock.h"

namespace qs::InputMapper {
namespace {

// Indexed by the Actuator number, so the order must follow the enumeration.
constexpr std::string_view kActuatorNames[kActuatorCount] = {
    "ForwardAxis",   "HorizontalAxis",  "WeaponSelector",      "Jaw",   "Roll", "Pitch",
    "Channel1",      "Channel2",        "HorizontalDash",      "Boost", "Use",  "UTurn",
    "ClosestTarget", "CicleNextTarget", "CiclePreviousTarget", "Start"};

}  // namespace

std::string_view ActuatorName(Actuator actuator) {
  const int i = static_cast<int>(actuator);
  return IsActuator(i) ? kActuatorNames[i] : std::string_view();
}

bool IsActuator(int value) { return value >= 0 && value < kActuatorCount; }

void InputKey::SetValue(float v) {
  const float now = Time::time();
  const bool wasUp = currentStampDown_ <= lastStampUp_;
  if (v != 0 && std::fabs(v) == 1.0f) {
    // A held key keeps its first stamp; an axis swinging straight from 1 to -1 stays one press, as
    // no 0 ended it.
    if (wasUp) {
      lastStampDown_ = currentStampDown_;
      currentStampDown_ = now;
    }
  } else if (v == 0 && !wasUp) {
    lastStampUp_ = now;
  }
  _value = v;
}

bool InputKey::isHold() {
  const float now = Time::time();
  if (std::fabs(_value) == 1.0f) {
    if (holding_) return false;
    if (now - currentStampDown_ > holdThreshold_) {
      holding_ = true;
      return true;
    }
    return false;
  }
  // The exact match holds only while game time is still that of the release, so ask in that frame;
  // otherwise holding_ stays set.
  if (holding_ && lastStampUp_ == now) {
    holding_ = false;
    return true;
  }
  return false;
}

bool InputKey::isConsecutiveDown() {
  if (currentStampDown_ > lastStampUp_ && currentStampDown_ - lastStampDown_ < holdThreshold_) {
    // Equal stamps make the key count as up. Presses at 10.0 and 10.2 match (0.2 < 0.35); if still
    // held at 10.22 it is stamped again, but against 0, so it does not match twice.
    currentStampDown_ = 0;
    lastStampUp_ = 0;
    return true;
  }
  return false;
}

std::string Describe(const InputKey& key) {
  switch (key.type) {
    case InputType::None: return "nothing";
    case InputType::KeyCode: {
      const std::string_view name = KeyName(key.keyCode);
      return name.empty() ? "key code " + std::to_string(static_cast<int>(key.keyCode)) : std::string(name);
    }
    case InputType::Axis: return "axis " + key.axisOrButton;
    case InputType::Button: return "button " + key.axisOrButton;
  }
  return "input type " + std::to_string(static_cast<int>(key.type));
}

}  // namespace qs::InputMapper
