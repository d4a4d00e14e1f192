/*
 * Checks the lookups that turn key names, SDL key symbols and SDL pad buttons into KeyCode values,
 * and KeyCode values back into names. The lookups to KeyCode return an optional that is empty for
 * input with no match, so the tests cover both known values and near misses. They use SDL's
 * constants without starting SDL.
 */
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/input/key_code.h"

namespace qs {
namespace {

TEST(InputKeyCodeTest, EveryNamedKeyRoundTripsThroughItsName) {
  // Starts at 1, so the value 0 is not checked. Slots without a name are skipped. Two keys sharing
  // one name would fail here, since the name can lead back to just one of them.
  for (int i = 1; i < kKeyCodeSlots; ++i) {
    const auto key = static_cast<KeyCode>(i);
    const std::string_view name = KeyName(key);
    if (name.empty()) continue;
    auto back = KeyCodeFromName(name);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(*back, key) << name;
  }
}

TEST(InputKeyCodeTest, NamesAreLowerCaseAndCapitalsMatchToo) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"p", KeyCode::P},
      {"P", KeyCode::P},
      {"s", KeyCode::S},
      {"0", KeyCode::Alpha0},
      {"9", KeyCode::Alpha9},
      {"escape", KeyCode::Escape},
      {"Escape", KeyCode::Escape},
      {"space", KeyCode::Space},
      {"return", KeyCode::Return},
      {"left", KeyCode::LeftArrow},
      {"RIGHT", KeyCode::RightArrow},
      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"f11", KeyCode::F11},
      {"F1", KeyCode::F1},
      {"left alt", KeyCode::LeftAlt},
      {"Left Shift", KeyCode::LeftShift},
      {"right ctrl", KeyCode::RightControl},
      {"joystick button 0", KeyCode::JoystickButton0},
  };
  for (const auto& c : cases) {
    auto key = KeyCodeFromName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
  // Near misses: a misspelling, a missing space, numbers past the last named key, and a leading
  // space, which is not trimmed.
  for (const char* bad : {"", "lft", "leftarrow", "f13", "joystick button 21", " a"}) {
    EXPECT_FALSE(KeyCodeFromName(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(InputKeyCodeTest, SdlKeySymbolsMapToOurKeys) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  const Case cases[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_w, KeyCode::W},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
      {SDLK_LALT, KeyCode::LeftAlt},
      {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_HOME, KeyCode::Home},
      {SDLK_END, KeyCode::End},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter},
      {SDLK_PAGEDOWN, KeyCode::PageDown},
      {SDLK_LGUI, KeyCode::LeftCommand},
  };
  for (const auto& c : cases) {
    auto key = KeyCodeFromSdl(c.sym);
    ASSERT_TRUE(key.has_value()) << c.sym;
    EXPECT_EQ(*key, c.key) << c.sym;
  }
  // Keys without a match give an empty result, not a similar key: keypad 5 does not become Alpha5.
  EXPECT_FALSE(KeyCodeFromSdl(SDLK_F13).has_value());
  EXPECT_FALSE(KeyCodeFromSdl(SDLK_KP_5).has_value());
}

TEST(InputKeyCodeTest, PadButtonsAreJoystickButtonKeys) {
  EXPECT_EQ(KeyCodeFromPadButton(SDL_CONTROLLER_BUTTON_A), KeyCode::JoystickButton0);
  // SDL numbers its controller buttons from 0 for A, which puts Start at 6.
  EXPECT_EQ(KeyName(*KeyCodeFromPadButton(SDL_CONTROLLER_BUTTON_START)), "joystick button 6");
  // SDL_CONTROLLER_BUTTON_MAX is the number of buttons, so the last valid index is one below it.
  EXPECT_TRUE(KeyCodeFromPadButton(SDL_CONTROLLER_BUTTON_MAX - 1).has_value());
  EXPECT_FALSE(KeyCodeFromPadButton(SDL_CONTROLLER_BUTTON_MAX).has_value());
  EXPECT_FALSE(KeyCodeFromPadButton(-1).has_value());
}

}  // namespace
}  // namespace qs
