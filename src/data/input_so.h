// InputSO: a controller description, the data asset that binds actuators to the physical
// inputs of one kind of controller (the keyboard, or a game pad by the name SDL reports for
// it). Each Bind gives an actuator a primary and an alternative InputKey.
//
// A description is checked as it is read: a key code that is no key, an axis that does not
// exist, a keyboard button that names no key, or a pad button that is not the decimal number
// of a key code rejects the whole asset, with the entry in the reason, e.g.
//   Cannot read data asset .../Input/PS4.json: binds[3] (Start).altKey: button "B" is not the
//   decimal number of a key code
#pragma once

#include <string>
#include <vector>

#include "data/input_key.h"
#include "platform/content/json_fields.h"

namespace qs::InputMapper {

struct Bind {
  Actuator actuator = Actuator::ForwardAxis;
  InputKey inputKey;  // primary
  InputKey altKey;    // counts when the primary gives 0

  template <class V>
  void VisitFields(V& v) {
    v("actuator", actuator);
    v("inputKey", inputKey);
    v("altKey", altKey);
  }
};

struct InputSO {
  // For a pad: the name the platform reports for it (Input::GetJoystickNames); for the
  // keyboard: any text.
  std::string ControllerName;
  InputDevice inputDevice = InputDevice::Keyboard;
  std::vector<Bind> binds;

  // Why this description cannot be used ("binds[2] (Use).inputKey: ..."), or "" when it can.
  std::string Check() const;

  template <class V>
  void VisitFields(V& v) {
    v("ControllerName", ControllerName);
    v("inputDevice", inputDevice);
    v("binds", binds);
  }
};

// Why `key` cannot be read on `device` ("there is no axis \"Vertcal\""), or "".
std::string CheckKey(const InputKey& key, InputDevice device);
// The key code in a pad button's `axisOrButton` ("300" is joystick button 0), when it is the
// plain decimal number of a key code.
std::optional<KeyCode> PadButtonKey(const std::string& axisOrButton);
// "binds[2] (Use)"
std::string BindEntry(size_t index, Actuator actuator);

}  // namespace qs::InputMapper

namespace qs {

// Reading a description checks it (see above); writing is the plain field list.
template <>
struct JsonTraits<InputMapper::InputSO> {
  static void Write(OrderedJson& j, const InputMapper::InputSO& v);
  static bool Read(const OrderedJson& j, InputMapper::InputSO& v, std::string& error);
};

}  // namespace qs
