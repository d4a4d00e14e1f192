/*
 * Turns the player's key choices into checked bindings and back into JSON. Reading starts from the
 * defaults, lays the listed crane and menu entries over them and ends with one conflict check of
 * the result. The setters edit a copy, run the same conflict check and take the copy over only
 * when it passes, so a refused change leaves the bindings as they were. Checks report as text: an
 * empty string means accepted, anything else is the reason for the refusal.
 */
#include "input/input_bindings.h"

#include <map>

namespace qs::InputMapper {
namespace {

// Indexed by the action's number, so the order must follow the enum: Lower is 2 and reads the
// third name.
constexpr std::string_view kCraneActionNames[kCraneActionCount] = {"Left", "Right", "Lower", "Raise"};

// Keys the program keeps for itself whatever the bindings say.
struct ReservedKey {
  KeyCode key;
  const char* use;
};
// FindConflict claims these before it looks at a binding, so a bind on F11 is refused with this
// text as the other use.
constexpr ReservedKey kReserved[] = {{KeyCode::F11, "the full-screen switch"}};

bool IsCraneAction(int value) { return value >= 0 && value < kCraneActionCount; }

// The keyboard key an input reads, if it reads one (axes are shared by design).
std::optional<KeyCode> PhysicalKey(const InputKey& key) {
  // A key code without a name counts as no key here, so it takes no part in conflicts.
  if (key.type == InputType::KeyCode && !KeyName(key.keyCode).empty()) return key.keyCode;
  // A button bind that names a key counts as that key, and so collides with a KeyCode bind on the
  // same one.
  if (key.type == InputType::Button) return KeyCodeFromName(key.axisOrButton);
  return std::nullopt;
}

// The suffixes keep crane and menu labels apart. FindConflict takes equal labels for one action,
// so a crane motion and an actuator of the same name could otherwise share a key unnoticed.
std::string CraneLabel(CraneAction action) { return std::string(CraneActionName(action)) + " (crane)"; }
std::string MenuLabel(Actuator actuator) { return std::string(ActuatorName(actuator)) + " (menus)"; }

// Only the alternative key may be empty; the primary must be a KeyCode key, which then has to pass
// the general keyboard check as well.
std::string CheckCraneKey(const InputKey& key, bool alt) {
  if (key.type == InputType::None && alt) return "";
  if (key.type != InputType::KeyCode) {
    return alt ? "a crane key is a key or a pad button (type 1), or nothing (type 0)"
               : "a crane key is a key or a pad button (type 1)";
  }
  return CheckKey(key, InputDevice::Keyboard);
}

}  // namespace

std::string_view CraneActionName(CraneAction action) {
  const int i = static_cast<int>(action);
  return IsCraneAction(i) ? kCraneActionNames[i] : std::string_view();
}

InputKey InputBindings::KeyOf(KeyCode key) {
  InputKey k;
  k.type = InputType::KeyCode;
  k.keyCode = key;
  return k;
}

InputBindings InputBindings::Defaults() {
  InputBindings b;
  // Rows follow the action numbers, because the loop casts the row index to the action; the
  // columns are primary and alternative. FromJson relies on the resulting order when it replaces
  // crane[a] for action a.
  const KeyCode keys[kCraneActionCount][2] = {{KeyCode::LeftArrow, KeyCode::A},
                                              {KeyCode::RightArrow, KeyCode::D},
                                              {KeyCode::DownArrow, KeyCode::S},
                                              {KeyCode::UpArrow, KeyCode::W}};
  for (int i = 0; i < kCraneActionCount; ++i) {
    CraneBind c;
    c.action = static_cast<CraneAction>(i);
    c.inputKey = KeyOf(keys[i][0]);
    c.altKey = KeyOf(keys[i][1]);
    b.crane.push_back(c);
  }
  return b;
}

const CraneBind& InputBindings::Crane(CraneAction action) const {
  for (const CraneBind& c : crane) {
    if (c.action == action) return c;
  }
  // Static, so the returned reference stays valid when the action has no entry. Its action field
  // reads Left whatever was asked for.
  static const CraneBind none;
  return none;
}

InputSO InputBindings::KeyboardDescription(const InputSO& shipped) const {
  InputSO d = shipped;
  for (const Bind& mine : menus) {
    bool replaced = false;
    for (Bind& b : d.binds) {
      // Every shipped bind of the actuator is changed, and only its two keys: whatever else the
      // bind holds stays as shipped.
      if (b.actuator == mine.actuator) {
        b.inputKey = mine.inputKey;
        b.altKey = mine.altKey;
        replaced = true;
      }
    }
    if (!replaced) d.binds.push_back(mine);
  }
  return d;
}

std::string InputBindings::FindConflict(const InputSO* keyboard) const {
  std::map<KeyCode, std::string> owner;
  auto claim = [&owner](const InputKey& key, const std::string& label) -> std::string {
    std::optional<KeyCode> k = PhysicalKey(key);
    if (!k) return "";
    auto [it, fresh] = owner.emplace(*k, label);
    // emplace leaves an earlier owner in place, so the first claim wins and is the one named first
    // in the message. The same label may claim a key twice, which lets one action have the same
    // primary and alternative key.
    if (fresh || it->second == label) return "";
    return std::string(KeyName(*k)) + " is bound to both " + it->second + " and " + label;
  };
  for (const ReservedKey& r : kReserved) owner.emplace(r.key, r.use);
  for (const CraneBind& c : crane) {
    for (const InputKey* key : {&c.inputKey, &c.altKey}) {
      if (std::string why = claim(*key, CraneLabel(c.action)); !why.empty()) return why;
    }
  }
  // With a description the menus are judged after the player's binds have replaced the shipped
  // ones, so a shipped key the player moved away from is free again. Without one only the player's
  // own menu binds are compared.
  const std::vector<Bind> menuBinds = keyboard ? KeyboardDescription(*keyboard).binds : menus;
  for (const Bind& b : menuBinds) {
    for (const InputKey* key : {&b.inputKey, &b.altKey}) {
      if (std::string why = claim(*key, MenuLabel(b.actuator)); !why.empty()) return why;
    }
  }
  return "";
}

std::string InputBindings::CheckCraneKeys() const {
  for (size_t i = 0; i < crane.size(); ++i) {
    const CraneBind& c = crane[i];
    const std::string entry = "crane[" + std::to_string(i) + "]";
    if (!IsCraneAction(static_cast<int>(c.action))) {
      return entry + ": there is no crane action " + std::to_string(static_cast<int>(c.action));
    }
    const std::string at = entry + " (" + std::string(CraneActionName(c.action)) + ")";
    if (std::string why = CheckCraneKey(c.inputKey, false); !why.empty()) return at + ".inputKey: " + why;
    if (std::string why = CheckCraneKey(c.altKey, true); !why.empty()) return at + ".altKey: " + why;
  }
  return "";
}

std::optional<InputBindings> InputBindings::FromJson(const OrderedJson& j, const InputSO* keyboard,
                                                     std::string* error) {
  auto fail = [error](std::string why) -> std::optional<InputBindings> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!j.is_object()) return fail(json_detail::Expected("a JSON object at the top level", j));
  InputBindings out = Defaults();
  std::string inner;
  if (auto it = j.find("crane"); it != j.end()) {
    std::vector<CraneBind> listed;
    if (!JsonTraits<std::vector<CraneBind>>::Read(*it, listed, inner))
      return fail(json_detail::InMember("crane", inner));
    InputBindings check;
    check.crane = listed;
    // Must come before the loop below, which uses the action as an index: an action 7 from the
    // file would otherwise write past the four entries of seen.
    if (std::string why = check.CheckCraneKeys(); !why.empty()) return fail(why);
    bool seen[kCraneActionCount] = {};
    for (size_t i = 0; i < listed.size(); ++i) {
      const int a = static_cast<int>(listed[i].action);
      if (seen[a])
        return fail("crane[" + std::to_string(i) + "]: " + std::string(CraneActionName(listed[i].action)) +
                    " is listed twice");
      seen[a] = true;
      // Replaces the whole default bind, both keys, and leaves the unlisted actions alone.
      out.crane[static_cast<size_t>(a)] = listed[i];
    }
  }
  if (auto it = j.find("menus"); it != j.end()) {
    if (!JsonTraits<std::vector<Bind>>::Read(*it, out.menus, inner)) return fail(json_detail::InMember("menus", inner));
    InputSO listed;
    listed.inputDevice = InputDevice::Keyboard;
    listed.binds = out.menus;
    if (std::string why = listed.Check(); !why.empty()) return fail("menus: " + why);
    bool seen[kActuatorCount] = {};
    for (size_t i = 0; i < out.menus.size(); ++i) {
      const int a = static_cast<int>(out.menus[i].actuator);
      if (seen[a]) return fail("menus: " + BindEntry(i, out.menus[i].actuator) + " is listed twice");
      seen[a] = true;
    }
  }
  // Judged on the merged result, so a file can also clash with a default it doesn't mention: one
  // that lists only Left, with D as its key, is refused because Right still has D as its
  // alternative.
  if (std::string why = out.FindConflict(keyboard); !why.empty()) return fail(why);
  return out;
}

std::optional<InputBindings> InputBindings::FromText(std::string_view text, const InputSO* keyboard,
                                                     std::string* error) {
  std::string why;
  std::optional<OrderedJson> j = json_detail::Parse(text, why);
  if (!j) {
    if (error) *error = why;
    return std::nullopt;
  }
  try {
    return FromJson(*j, keyboard, error);
  } catch (const OrderedJson::exception& e) {
    // A check above that missed a case costs the file, never the run.
    if (error) *error = std::string("not valid bindings: ") + e.what();
    return std::nullopt;
  }
}

OrderedJson InputBindings::ToJson() const {
  OrderedJson j = OrderedJson::object();
  JsonTraits<std::vector<CraneBind>>::Write(j["crane"], crane);
  JsonTraits<std::vector<Bind>>::Write(j["menus"], menus);
  return j;
}

std::string InputBindings::ToText() const { return JsonFields::Dump(ToJson()); }

// Each call must leave a set without conflicts, so two keys can't be swapped directly. With the
// defaults, giving Left the right arrow is refused while Right still holds it; Right has to move
// to a free key first.
std::string InputBindings::SetCraneKey(CraneAction action, bool alt, const InputKey& key, const InputSO* keyboard) {
  if (!IsCraneAction(static_cast<int>(action)))
    return "there is no crane action " + std::to_string(static_cast<int>(action));
  if (std::string why = CheckCraneKey(key, alt); !why.empty()) return why;
  InputBindings changed = *this;
  for (CraneBind& c : changed.crane) {
    if (c.action == action) (alt ? c.altKey : c.inputKey) = key;
  }
  if (std::string why = changed.FindConflict(keyboard); !why.empty()) return why;
  *this = std::move(changed);
  return "";
}

std::string InputBindings::SetMenuKey(Actuator actuator, bool alt, const InputKey& key, const InputSO* keyboard) {
  if (!IsActuator(static_cast<int>(actuator)))
    return "there is no actuator " + std::to_string(static_cast<int>(actuator));
  if (std::string why = CheckKey(key, InputDevice::Keyboard); !why.empty()) return why;
  InputBindings changed = *this;
  Bind* mine = nullptr;
  for (Bind& b : changed.menus) {
    if (b.actuator == actuator) mine = &b;
  }
  if (!mine) {
    // Start from the shipped bind, so the key not changed stays as it was.
    Bind fresh;
    // Set first, so the new bind names its actuator even when there is no keyboard description or
    // it has no such bind.
    fresh.actuator = actuator;
    if (keyboard) {
      for (const Bind& b : keyboard->binds) {
        if (b.actuator == actuator) fresh = b;
      }
    }
    changed.menus.push_back(fresh);
    // Taken after push_back, which may move the elements and would leave an earlier pointer
    // dangling.
    mine = &changed.menus.back();
  }
  (alt ? mine->altKey : mine->inputKey) = key;
  if (std::string why = changed.FindConflict(keyboard); !why.empty()) return why;
  *this = std::move(changed);
  return "";
}

}  // namespace qs::InputMapper
