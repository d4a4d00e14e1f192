/*
 * Reads a controller description and refuses it at the first entry that cannot work. Read fills
 * the fields, then Check walks the binds in order and passes each primary and alternative key to
 * CheckKey with the description's device. An empty string means no fault all the way up, so Read
 * succeeds exactly when the fields parsed and Check returned one.
 */
#include "data/input_so.h"

#include <charconv>

#include "platform/input/input_axis.h"

namespace qs::InputMapper {
namespace {

// A name from a file, quoted for a one-line message (control characters escaped).
std::string Quoted(const std::string& text) {
  // The replace handler puts a substitute character for invalid UTF-8; the default one would throw
  // while the message is being built.
  return OrderedJson(text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool IsNamedKey(KeyCode key) { return !KeyName(key).empty(); }

}  // namespace

// Leading zeros pass, so "0300" gives the same key as "300".
std::optional<KeyCode> PadButtonKey(const std::string& axisOrButton) {
  // Digits only: no sign, no spaces, no "0x"; from_chars would take a leading '-'.
  if (axisOrButton.empty() || axisOrButton.size() > 9 ||
      axisOrButton.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  // At most nine digits reach this point, and 999999999 fits an int, so the conversion cannot
  // overflow and its result needs no test.
  int number = 0;
  std::from_chars(axisOrButton.data(), axisOrButton.data() + axisOrButton.size(), number);
  const auto key = static_cast<KeyCode>(number);
  // The range is tested before the name lookup, so that only numbers within the key slots are
  // looked up; 0 is refused as no key.
  if (number <= 0 || number >= kKeyCodeSlots || !IsNamedKey(key)) return std::nullopt;
  return key;
}

std::string CheckKey(const InputKey& key, InputDevice device) {
  const int type = static_cast<int>(key.type);
  // Tested as an integer, because a number cast into the enumeration need not be one of its
  // values.
  if (type < 0 || type > static_cast<int>(InputType::Button)) return "there is no input type " + std::to_string(type);
  const int modifier = static_cast<int>(key.modifier);
  // Checked before the type is looked at, so even an input of type None is refused for an unknown
  // modifier.
  if (modifier < 0 || modifier > static_cast<int>(InputModifier::Hold)) {
    return "there is no modifier " + std::to_string(modifier);
  }
  switch (key.type) {
    case InputType::None: return "";
    case InputType::KeyCode:
      if (!IsNamedKey(key.keyCode)) return "there is no key code " + std::to_string(static_cast<int>(key.keyCode));
      return "";
    case InputType::Axis:
      if (!InputAxisFromName(key.axisOrButton)) return "there is no axis " + Quoted(key.axisOrButton);
      return "";
    case InputType::Button:
      // The same text is judged by device: "300" is a key-code number on a pad but has to be a
      // key's name on the keyboard.
      if (device == InputDevice::JoyPad) {
        if (!PadButtonKey(key.axisOrButton)) {
          return "button " + Quoted(key.axisOrButton) + " is not the decimal number of a key code";
        }
      } else if (device == InputDevice::Keyboard) {
        if (!KeyCodeFromName(key.axisOrButton)) return "there is no key named " + Quoted(key.axisOrButton);
      }
      // Another device value reads nothing (logged while the game runs), so there is nothing to check.
      return "";
  }
  return "";
}

std::string BindEntry(size_t index, Actuator actuator) {
  std::string entry = "binds[" + std::to_string(index) + "]";
  const std::string_view name = ActuatorName(actuator);
  if (!name.empty()) entry += " (" + std::string(name) + ")";
  return entry;
}

std::string InputSO::Check() const {
  for (size_t i = 0; i < binds.size(); ++i) {
    const Bind& b = binds[i];
    // Comes first, and BindEntry leaves out the name for such a number: "binds[3]: there is no
    // actuator 40".
    if (!IsActuator(static_cast<int>(b.actuator))) {
      return BindEntry(i, b.actuator) + ": there is no actuator " + std::to_string(static_cast<int>(b.actuator));
    }
    if (std::string why = CheckKey(b.inputKey, inputDevice); !why.empty()) {
      return BindEntry(i, b.actuator) + ".inputKey: " + why;
    }
    if (std::string why = CheckKey(b.altKey, inputDevice); !why.empty()) {
      return BindEntry(i, b.actuator) + ".altKey: " + why;
    }
  }
  return "";
}

}  // namespace qs::InputMapper

namespace qs {

void JsonTraits<InputMapper::InputSO>::Write(OrderedJson& j, const InputMapper::InputSO& v) {
  j = OrderedJson::object();
  json_detail::Writer writer{j};
  json_detail::VisitForWrite(v, writer);
}

// On a false return v may already hold fields that were read, so the caller should not use it.
bool JsonTraits<InputMapper::InputSO>::Read(const OrderedJson& j, InputMapper::InputSO& v, std::string& error) {
  if (!j.is_object()) {
    error = json_detail::Expected("an object", j);
    return false;
  }
  json_detail::Reader reader{j};
  v.VisitFields(reader);
  if (!reader.ok) {
    error = reader.error;
    return false;
  }
  error = v.Check();
  return error.empty();
}

}  // namespace qs
