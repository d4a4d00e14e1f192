// The controller descriptions: the shipped ones load and cover the menus and the pause request;
// a description that names a key, axis or button that does not exist is refused as it loads,
// with the asset and the entry in the error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/game_scene.h"
#include "data/input_so.h"
#include "platform/content/asset_store.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

using namespace InputMapper;

// Gives the first bind for the actuator, so a second one for the same actuator is never seen. The
// result points into d.binds and is null when there is none.
const Bind* BindOf(const InputSO& d, Actuator a) {
  for (const Bind& b : d.binds) {
    if (b.actuator == a) return &b;
  }
  return nullptr;
}

// GoogleTest builds a new fixture for each test, so the descriptions are loaded under a fresh
// runtime, and the pointers from Load must not be kept past the test.
class ShippedDescriptionsTest : public ::testing::Test {
 protected:
  Runtime rt;
};

TEST_F(ShippedDescriptionsTest, TheKeyboardComesFirstAndEveryPadHasItsOwnName) {
  // Starts before the first load, so that the zero-error check after the loop covers every
  // description.
  LogCapture log;
  std::set<std::string> names;
  const auto& assets = game_scene::InputDescriptionNames();
  for (size_t i = 0; i < assets.size(); ++i) {
    SCOPED_TRACE(assets[i]);
    const InputSO* d = Resources::Load<InputSO>(assets[i]);
    ASSERT_NE(d, nullptr);
    // The order of the names matters: index 0 must be the keyboard and all later ones pads.
    EXPECT_EQ(d->inputDevice, i == 0 ? InputDevice::Keyboard : InputDevice::JoyPad);
    // insert gives false in second when the name is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(names.insert(d->ControllerName).second) << "two descriptions for " << d->ControllerName;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(names.count("PS4 Controller") && names.count("Xbox 360 Controller")) << "SDL's names of the common pads";
}

TEST_F(ShippedDescriptionsTest, EnterSpaceEscapeAndThePadsAStartAndBDriveUseAndStart) {
  const InputSO* keyboard = Resources::Load<InputSO>("Input/Keyboard");
  const InputSO* pad = Resources::Load<InputSO>("Input/PS4");
  ASSERT_TRUE(keyboard && pad);
  const Bind* use = BindOf(*keyboard, Actuator::Use);
  const Bind* start = BindOf(*keyboard, Actuator::Start);
  ASSERT_TRUE(use && start);
  EXPECT_EQ(use->inputKey.keyCode, KeyCode::Return);
  EXPECT_EQ(use->altKey.keyCode, KeyCode::Space);
  EXPECT_EQ(start->inputKey.keyCode, KeyCode::Escape);
  // Pad buttons in SDL's order: 0 is A, 1 is B, 6 is Start (key codes from joystick button 0, 300).
  EXPECT_EQ(PadButtonKey(BindOf(*pad, Actuator::Use)->inputKey.axisOrButton), KeyCode::JoystickButton0);
  // A pad bind holds its button as text, not in keyCode, so PadButtonKey has to turn it into a key
  // code before the comparison.
  EXPECT_EQ(PadButtonKey(BindOf(*pad, Actuator::Start)->inputKey.axisOrButton), KeyCodeFromName("joystick button 6"));
  EXPECT_EQ(PadButtonKey(BindOf(*pad, Actuator::Start)->altKey.axisOrButton), KeyCodeFromName("joystick button 1"));
  // Arrows, WASD and the stick move through the menus as the axes.
  for (const InputSO* d : {keyboard, pad}) {
    EXPECT_EQ(BindOf(*d, Actuator::ForwardAxis)->inputKey.axisOrButton, "Vertical");
    EXPECT_EQ(BindOf(*d, Actuator::HorizontalAxis)->inputKey.axisOrButton, "Horizontal");
  }
}

// One refused description. device and altKey are pasted unquoted into the JSON, so each must be a
// valid JSON value; name becomes part of the test's name and must be unique.
struct BadDescription {
  const char* name;
  const char* device;  // "0" keyboard, "1" pad
  const char* altKey;  // the Use bind's alternative key
  const char* entry;   // what the error must name
};

// GoogleTest finds this by argument lookup; without it a failure would print the struct's raw
// bytes, which are only pointers.
void PrintTo(const BadDescription& c, std::ostream* os) { *os << c.name; }

class BadDescriptionTest : public ::testing::TestWithParam<BadDescription> {
 protected:
  void SetUp() override {
    // The file stream in the test does not create folders, so they must exist first.
    std::filesystem::create_directories(dir + "/data/Input");
    Paths::SetAssetsDir(dir);
  }
  Runtime rt;
  test::TempFolder folder{"qs_input_so_"};
  // Initialised from folder, so it must stay declared after it.
  const std::string dir = folder.str();
};

TEST_P(BadDescriptionTest, IsRefusedWithTheAssetAndTheEntryNamed) {
  const BadDescription& c = GetParam();
  // Only altKey is at fault: the first bind is a good axis, which puts the Use bind at index 1,
  // hence binds[1] in the expected errors. The stream is a temporary, closed at the end of this
  // statement, so the file is complete before Load reads it.
  std::ofstream(dir + "/data/Input/Bad.json")
      << R"({"ControllerName":"Bad","inputDevice":)" << c.device
      << R"(,"binds":[{"actuator":0,"inputKey":{"type":2,"axisOrButton":"Vertical"}},)"
      << R"({"actuator":10,"inputKey":{"type":1,"keyCode":13},"altKey":)" << c.altKey << "}]}";
  LogCapture log;
  EXPECT_EQ(Resources::Load<InputSO>("Input/Bad"), nullptr);
  // Must stop the test here, since back() on an empty list is undefined.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  const std::string& error = log.entries().back().message;
  EXPECT_NE(error.find(AssetStore::FilePath("Input/Bad")), std::string::npos) << error;
  EXPECT_NE(error.find(c.entry), std::string::npos) << error;
}

// Type 3 is read by device: a key name for the keyboard, a decimal key code for a pad. So "A"
// fails as not a number, and "299" fails although it is one, because no key has that code.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadDescriptionTest,
    ::testing::Values(
        BadDescription{"NoSuchKeyCode", "0", R"({"type":1,"keyCode":999})",
                       "binds[1] (Use).altKey: there is no key code 999"},
        BadDescription{"NoSuchAxis", "0", R"({"type":2,"axisOrButton":"Vertcal"})",
                       "binds[1] (Use).altKey: there is no axis \"Vertcal\""},
        BadDescription{"NoSuchKeyName", "0", R"({"type":3,"axisOrButton":"enter key"})",
                       "binds[1] (Use).altKey: there is no key named"},
        BadDescription{"PadButtonByName", "1", R"({"type":3,"axisOrButton":"A"})",
                       "binds[1] (Use).altKey: button \"A\" is not the decimal number"},
        BadDescription{"PadButtonSigned", "1", R"({"type":3,"axisOrButton":"-300"})", "is not the decimal number"},
        BadDescription{"PadButtonSpaced", "1", R"({"type":3,"axisOrButton":" 300"})", "is not the decimal number"},
        BadDescription{"PadButtonNoKey", "1", R"({"type":3,"axisOrButton":"299"})", "is not the decimal number"},
        BadDescription{"NoSuchModifier", "0", R"({"type":1,"keyCode":32,"modifier":3})", "there is no modifier 3"},
        BadDescription{"WrongType", "0", R"({"type":"key"})", "binds[1].altKey.type"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PadButtonKey, TakesOnlyThePlainDecimalNumberOfAKeyCode) {
  EXPECT_EQ(PadButtonKey("300"), KeyCode::JoystickButton0);
  EXPECT_EQ(PadButtonKey("13"), KeyCode::Return) << "any key code, as the description says";
  // 0x12c and 3e2 both equal 300, and a lenient parser would also take 300 from "+300" or "300 ";
  // the whole text must be plain digits. 99999999999 does not fit in 32 bits, and "0" is refused
  // although it is plain digits.
  for (const char* bad : {"", "0", "+300", "300 ", "0x12c", "3e2", "99999999999", "1.5"}) {
    EXPECT_FALSE(PadButtonKey(bad)) << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace qs
