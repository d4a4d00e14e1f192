/*
 * Translates key names, SDL key symbols and pad button indices to KeyCode values, and KeyCode
 * values back to names. Both name lookups read one table, built at the first lookup from a fixed
 * list plus generated names and not changed afterwards. The SDL translations are computed without
 * that table. Input that matches no key gives nullopt or an empty name.
 */
#include "platform/input/key_code.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

namespace qs {
namespace {

struct NamedKey {
  KeyCode key;
  std::string_view name;
};

constexpr NamedKey kSpecialKeys[] = {
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Delete, "delete"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::F1, "f1"},
    {KeyCode::F2, "f2"},
    {KeyCode::F3, "f3"},
    {KeyCode::F4, "f4"},
    {KeyCode::F5, "f5"},
    {KeyCode::F6, "f6"},
    {KeyCode::F7, "f7"},
    {KeyCode::F8, "f8"},
    {KeyCode::F9, "f9"},
    {KeyCode::F10, "f10"},
    {KeyCode::F11, "f11"},
    {KeyCode::F12, "f12"},
    {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightControl, "right ctrl"},
    {KeyCode::LeftAlt, "left alt"},
    {KeyCode::RightAlt, "right alt"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::PageUp, "page up"},
    {KeyCode::PageDown, "page down"},
    {KeyCode::Insert, "insert"},
    {KeyCode::KeypadEnter, "enter"},
    {KeyCode::LeftCommand, "left cmd"},
    {KeyCode::RightCommand, "right cmd"},
};

// Name <-> code tables built once; names of letters, digits and pad buttons are generated.
struct KeyTables {
  // Indexed by the key's number. Slots of numbers that are no key stay empty, so KeyName gives ""
  // for a gap such as 200.
  std::array<std::string, kKeyCodeSlots> names;
  std::unordered_map<std::string, KeyCode> byName;

  // The map copies the name before the array takes it by move; the other order would register an
  // empty name. A repeated name would keep its first key, while a repeated key would keep its last
  // name, so both must be unique for lookups to agree in both directions. The key must be below
  // kKeyCodeSlots, as the index is not checked.
  void Add(KeyCode key, std::string name) {
    byName.emplace(name, key);
    names[static_cast<size_t>(key)] = std::move(name);
  }

  KeyTables() {
    for (char c = 'a'; c <= 'z'; ++c) Add(static_cast<KeyCode>(c), std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) Add(static_cast<KeyCode>(c), std::string(1, c));
    for (const NamedKey& k : kSpecialKeys) Add(k.key, std::string(k.name));
    // The last button is included: b runs from 0 to 20, giving codes 300 to 320.
    for (int b = 0; b <= static_cast<int>(KeyCode::JoystickButtonLast) - static_cast<int>(KeyCode::JoystickButton0);
         ++b) {
      Add(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b), "joystick button " + std::to_string(b));
    }
  }
};

// Built at the first call and kept until the program exits, which keeps the views returned by
// KeyName valid.
const KeyTables& Tables() {
  static const KeyTables tables;
  return tables;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII text can be where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto& byName = Tables().byName;
  auto it = byName.find(lower);
  if (it == byName.end()) return std::nullopt;
  return it->second;
}

// The range check keeps the array index valid for numbers cast to KeyCode from elsewhere.
std::string_view KeyName(KeyCode key) {
  const int i = static_cast<int>(key);
  if (i <= 0 || i >= kKeyCodeSlots) return {};
  return Tables().names[static_cast<size_t>(i)];
}

std::optional<KeyCode> KeyCodeFromSdl(int32_t sym) {
  // SDL's symbols of letters, digits and the ASCII control keys are their ASCII codes, as ours are.
  if ((sym >= 'a' && sym <= 'z') || (sym >= '0' && sym <= '9')) return static_cast<KeyCode>(sym);
  switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_RGUI: return KeyCode::RightCommand;
    default: break;
  }
  // Both sides number F1 to F12 consecutively, so the offset carries over: SDLK_F5 is 4 past
  // SDLK_F1 and gives 260 + 4 = 264, KeyCode::F5.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  }
  return std::nullopt;
}

// Button 11 gives 311 and button 20 gives 320, the last one; 21 gives nullopt. Negative indices,
// such as SDL's -1 for an invalid button, are refused because they would land below
// JoystickButton0.
std::optional<KeyCode> KeyCodeFromPadButton(int sdlButton) {
  const int key = static_cast<int>(KeyCode::JoystickButton0) + sdlButton;
  if (sdlButton < 0 || key > static_cast<int>(KeyCode::JoystickButtonLast)) return std::nullopt;
  return static_cast<KeyCode>(key);
}

}  // namespace qs
