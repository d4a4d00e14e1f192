// InputBindings: the keys the player chose, kept apart from the profile in "bindings.json" of
// the persistent data folder and read through the controller-description model (Bind,
// InputKey). Two parts:
//   "crane": the keys of the spreader's four motions, each a primary and an alternative key
//            (keys or pad buttons; by default the arrows and WASD). Lower and raise name the
//            motion with the vertical axis as it comes: the profile's inverted vertical axis
//            (on by default) swaps them, as it swaps the stick.
//   "menus": binds that replace the keyboard description's bind of the same actuator (Use,
//            Start...); actuators not listed keep the shipped keys.
//   {"crane":[{"action":0,"inputKey":{"keyCode":259,...},"altKey":{"keyCode":97,...}},...],
//    "menus":[{"actuator":10,"inputKey":{...},"altKey":{...}}]}
// One physical key serves one action: a binding that would give a key a second action is
// refused, and the message names both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/input_so.h"
#include "platform/content/json_fields.h"

namespace qs::InputMapper {

enum class CraneAction : int { Left = 0, Right = 1, Lower = 2, Raise = 3 };
inline constexpr int kCraneActionCount = 4;
// "Left", "Right", "Lower", "Raise"; "" for a number that is no action.
std::string_view CraneActionName(CraneAction action);

struct CraneBind {
  CraneAction action = CraneAction::Left;
  InputKey inputKey;
  InputKey altKey;

  template <class V>
  void VisitFields(V& v) {
    v("action", action);
    v("inputKey", inputKey);
    v("altKey", altKey);
  }
};

class InputBindings {
 public:
  // One bind per crane action, in action order; the player's menu binds, in file order.
  std::vector<CraneBind> crane;
  std::vector<Bind> menus;

  // The shipped keys: arrows and WASD for the crane, no menu bind of the player's own.
  static InputBindings Defaults();
  // A key of one KeyCode (a KeyCode key reading `key`).
  static InputKey KeyOf(KeyCode key);

  // Bindings from a file's text (or the JSON a recording keeps). Missing crane actions keep
  // their defaults. Refused, with the entry in *error, when the text is no JSON object, an
  // entry does not read, a crane key is not a key, an action or actuator is listed twice, or
  // two bindings share a key (judged with `keyboard`, the shipped keyboard description).
  static std::optional<InputBindings> FromJson(const OrderedJson& j, const InputSO* keyboard, std::string* error);
  static std::optional<InputBindings> FromText(std::string_view text, const InputSO* keyboard, std::string* error);
  OrderedJson ToJson() const;
  std::string ToText() const;

  // The keyboard description `shipped` with the player's menu binds in place of its own.
  InputSO KeyboardDescription(const InputSO& shipped) const;

  // Changes one key; refused (the bindings unchanged) with the reason, naming both bindings
  // when another already uses the key. An empty alternative key (type None) is allowed.
  std::string SetCraneKey(CraneAction action, bool alt, const InputKey& key, const InputSO* keyboard);
  std::string SetMenuKey(Actuator actuator, bool alt, const InputKey& key, const InputSO* keyboard);

  // "escape is bound to both Start (menus) and Raise (crane)", or "" when every key has one use.
  std::string FindConflict(const InputSO* keyboard) const;

  const CraneBind& Crane(CraneAction action) const;

 private:
  std::string CheckCraneKeys() const;
};

}  // namespace qs::InputMapper
