// Keyboard keys and game-pad buttons as the game names them, and their lower-case names
// ("a", "7", "escape", "left alt", "joystick button 0"). The numbers are stable: controller
// descriptions store them in data files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qs {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 256,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 260,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift = 272,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  // Text editing keys; the command keys are the Windows and Apple keys (SDL's GUI keys).
  Home = 278,
  End,
  PageUp,
  PageDown,
  Insert,
  KeypadEnter,
  LeftCommand,
  RightCommand,
  // Game-pad buttons of any connected pad, numbered in SDL's game-controller button order
  // (0 A, 1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 7/8 stick presses, 9/10 shoulders,
  // 11..14 d-pad up/down/left/right, then the extra buttons).
  JoystickButton0 = 300,
  JoystickButtonLast = JoystickButton0 + 20,
};

// Game-pad button n (SDL's game-controller order) as a key.
constexpr KeyCode JoystickButton(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + n); }

// Every KeyCode value is below this: key state is kept in fixed-size bit sets.
inline constexpr int kKeyCodeSlots = 512;

// The key of a lower-case name; capitals are accepted too. nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The lower-case name of a key ("" for None or a number that is no key).
std::string_view KeyName(KeyCode key);
// The key of an SDL key symbol (SDL_Keycode), nullopt for keys the game has no code for.
std::optional<KeyCode> KeyCodeFromSdl(int32_t sdlKeycode);
// The key of an SDL game-controller button index, nullopt beyond the joystick buttons.
std::optional<KeyCode> KeyCodeFromPadButton(int sdlButton);

}  // namespace qs
