// The keys the player chooses: the crane's four motions move the axes the spreader reads, the
// menu keys replace the keyboard description's, a key bound twice is refused naming both, and
// a bindings file that does not read is kept aside while the defaults apply. The profile's file
// is never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/input_device_component.h"
#include "input/input_device_system.h"
#include "input/input_handler.h"
#include "input/player_bindings.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_object.h"
#include "support/process.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

using namespace InputMapper;

// The shipped keyboard's menu binds, as the real description has them.
InputSO MenuKeyboard() {
  InputSO d;
  d.ControllerName = "Keyboard";
  // Only Use has an alternative key here. Changing its primary key must leave Space working, which
  // the last test presses to check.
  Bind use;
  use.actuator = Actuator::Use;
  use.inputKey = InputBindings::KeyOf(KeyCode::Return);
  use.altKey = InputBindings::KeyOf(KeyCode::Space);
  Bind start;
  start.actuator = Actuator::Start;
  start.inputKey = InputBindings::KeyOf(KeyCode::Escape);
  Bind forward;
  forward.actuator = Actuator::ForwardAxis;
  forward.inputKey.type = InputType::Axis;
  forward.inputKey.axisOrButton = "Vertical";
  // The order is relied on: the last test reads binds[1] as the Use bind.
  d.binds = {forward, use, start};
  return d;
}

std::string ReadAll(const std::string& path) { return test::ReadFile(path); }

class PlayerBindingsTest : public test::RuntimeTest {
 protected:
  PlayerBindingsTest() {
    Device::SetPersistentDataPath(dir);
    // The temporary stream closes at the end of the statement, so the profile is on disk before a
    // test starts.
    std::ofstream(dir + "/profile.data") << kProfile;
  }
  ~PlayerBindingsTest() override {
    // Whatever happened to the bindings, the profile is as it was.
    EXPECT_EQ(ReadAll(dir + "/profile.data"), kProfile);
    rt.ResetScene();
  }
  // Returns what the axis reads after one frame with the key down: -1, 1, or 0 for a key that does
  // not move it. The second frame lets the release take effect, so the next call starts with the
  // key up.
  float AxisWhileHeld(KeyCode key, const char* axis) {
    input.InjectKeyDown(key);
    RunFrames(1);
    const float v = Input::GetAxis(axis);
    input.InjectKeyUp(key);
    RunFrames(1);
    return v;
  }
  std::vector<std::string> Kept() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 can match only at the start of the name, so this is a prefix test.
      // Full paths are returned because the tests open the file and look for its path in the log.
      if (name.rfind("bindings.json.corrupt-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }

  // What the text says does not matter to these tests. It only has to be the same, byte for byte,
  // when each of them ends.
  static constexpr const char* kProfile = R"({"nickname":"Ana","invertYAxisOn":false})";
  test::TempFolder folder{"qs_bindings_"};
  const std::string dir = folder.str();
  InputSO keyboard = MenuKeyboard();
  InputSystem& input = rt.AddSystem<InputSystem>();
};

TEST_F(PlayerBindingsTest, TheDefaultsAreTheArrowsAndWasd) {
  // The folder holds no bindings file yet, so LoadFile gives the defaults. Each motion has two
  // keys, an arrow and a letter, and both must move the same axis.
  rt.AddSystem<PlayerBindings>(PlayerBindings::LoadFile(&keyboard), &keyboard);
  EXPECT_EQ(AxisWhileHeld(KeyCode::LeftArrow, "Horizontal"), -1.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::A, "Horizontal"), -1.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::D, "Horizontal"), 1.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::S, "Vertical"), -1.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::UpArrow, "Vertical"), 1.0f);
  EXPECT_FALSE(std::filesystem::exists(PlayerBindings::path())) << "nothing to save until the player changes a key";
}

TEST_F(PlayerBindingsTest, AChosenCraneKeyMovesTheAxisTheOldOneNoLongerDoesAndTheNextRunKeepsIt) {
  auto& bindings = rt.AddSystem<PlayerBindings>(InputBindings::Defaults(), &keyboard);
  // The false picks the primary key. An empty result means the key was taken; a refusal returns
  // its reason as text.
  EXPECT_EQ(bindings.SetCraneKey(CraneAction::Left, false, InputBindings::KeyOf(KeyCode::J)), "");
  EXPECT_EQ(AxisWhileHeld(KeyCode::J, "Horizontal"), -1.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::LeftArrow, "Horizontal"), 0.0f);
  EXPECT_EQ(AxisWhileHeld(KeyCode::A, "Horizontal"), -1.0f) << "the alternative key stays";
  LogCapture log;
  // Stands for the next run: SetCraneKey has already written the file, so loading it must give J
  // back without logging an error.
  const InputBindings next = PlayerBindings::LoadFile(&keyboard);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(next.Crane(CraneAction::Left).inputKey.keyCode, KeyCode::J);
  // Comparing the whole text also covers the binds that were not changed.
  EXPECT_EQ(next.ToText(), bindings.bindings().ToText());
}

struct Clash {
  const char* name;
  bool crane;  // a crane key, else a menu key
  // Read as one enum or the other according to `crane`, so the same number can mean different
  // things. In the table below crane action 1 is Right and 3 is Raise, while menu actuator 10 is
  // Use and 15 is Start.
  int action;  // CraneAction or Actuator
  bool alt;
  KeyCode key;
  // Both names must occur in the refusal; the test does not check which comes first.
  const char* first;
  const char* second;
};

// Found by the test library through the argument's type, so a failing case is shown by its name
// instead of its raw bytes.
void PrintTo(const Clash& c, std::ostream* os) { *os << c.name; }

class ClashTest : public PlayerBindingsTest, public ::testing::WithParamInterface<Clash> {};

TEST_P(ClashTest, AKeyBoundTwiceIsRefusedNamingBoth) {
  const Clash& c = GetParam();
  auto& bindings = rt.AddSystem<PlayerBindings>(InputBindings::Defaults(), &keyboard);
  // A refusal must change nothing: the bindings are compared with this text afterwards, and no
  // file may have been written.
  const std::string before = bindings.bindings().ToText();
  const InputKey key = InputBindings::KeyOf(c.key);
  const std::string why = c.crane ? bindings.SetCraneKey(static_cast<CraneAction>(c.action), c.alt, key)
                                  : bindings.SetMenuKey(static_cast<Actuator>(c.action), c.alt, key);
  EXPECT_NE(why.find(c.first), std::string::npos) << why;
  EXPECT_NE(why.find(c.second), std::string::npos) << why;
  EXPECT_EQ(bindings.bindings().ToText(), before);
  EXPECT_FALSE(std::filesystem::exists(PlayerBindings::path()));
}

// In the first case Right asks for A, which the defaults give to Left as its alternative, so
// primary and alternative keys clash with each other too. F11 is refused although no bind has it,
// because the full-screen switch holds it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClashTest,
    ::testing::Values(Clash{"CraneWithCrane", true, 1, false, KeyCode::A, "Left (crane)", "Right (crane)"},
                      Clash{"CraneWithPause", true, 3, true, KeyCode::Escape, "Raise (crane)", "Start (menus)"},
                      Clash{"MenuWithCrane", false, 10, false, KeyCode::W, "Raise (crane)", "Use (menus)"},
                      Clash{"MenuWithMenu", false, 15, true, KeyCode::Return, "Use (menus)", "Start (menus)"},
                      Clash{"TheFullScreenKey", true, 2, false, KeyCode::F11, "the full-screen switch",
                            "Lower (crane)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBindingsTest, ACraneKeyIsAKeyAndAMenuKeyMustExist) {
  auto& bindings = rt.AddSystem<PlayerBindings>(InputBindings::Defaults(), &keyboard);
  InputKey axis;
  axis.type = InputType::Axis;
  axis.axisOrButton = "Vertical";
  EXPECT_NE(bindings.SetCraneKey(CraneAction::Raise, false, axis), "");
  EXPECT_NE(bindings.SetCraneKey(CraneAction::Raise, false, InputKey{}), "") << "the primary key cannot be nothing";
  // An empty key in the alternative place clears it, so the motion is left with its primary key
  // alone.
  EXPECT_EQ(bindings.SetCraneKey(CraneAction::Raise, true, InputKey{}), "") << "the alternative can";
  InputKey named;
  named.type = InputType::Button;
  named.axisOrButton = "enter key";
  // A menu key may be of the Button type, unlike a crane key, but its text must name a key that
  // exists.
  EXPECT_NE(bindings.SetMenuKey(Actuator::Use, false, named).find("no key named"), std::string::npos);
}

class CorruptFileTest : public PlayerBindingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptFileTest, IsKeptAsideWholeAndTheDefaultsApply) {
  const std::string text = GetParam();
  std::ofstream(PlayerBindings::path()) << text;
  LogCapture log;
  const InputBindings read = PlayerBindings::LoadFile(&keyboard);
  // The file counts as a whole or not at all. The last text has a crane entry that would be valid
  // alone, but the clash with its menu entry brings back the defaults for both.
  EXPECT_EQ(read.ToText(), InputBindings::Defaults().ToText());
  // The file is gone from its usual path and its full text sits under the new name, so a later
  // save cannot overwrite what the player had.
  EXPECT_FALSE(std::filesystem::exists(PlayerBindings::path()));
  const std::vector<std::string> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), text);
  // One error for the whole file, and an ASSERT because the next lines read the last log entry.
  // That message must give the old path and the new one.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(log.entries().back().message.find(PlayerBindings::path()), std::string::npos);
  EXPECT_NE(log.entries().back().message.find(kept[0]), std::string::npos);
}

// The texts run from one that is no JSON at all, through one cut off before its closing brackets
// and ones of the wrong shape, to well-formed ones that break a rule: an unknown action or key
// code, an action listed twice, or one key for two uses.
INSTANTIATE_TEST_SUITE_P(
    Texts, CorruptFileTest,
    ::testing::Values(
        "not bindings", R"({"crane":[{"action":0,"inputKey":{"type":1,"keyCode":106})", R"([{"action":0}])",
        R"({"crane":"left"})", R"({"crane":[{"action":7,"inputKey":{"type":1,"keyCode":106}}]})",
        R"({"crane":[{"action":1,"inputKey":{"type":1,"keyCode":97}}]})",  // right = a, left's
        R"({"crane":[{"action":0,"inputKey":{"type":1,"keyCode":106}},{"action":0,"inputKey":{"type":1,"keyCode":107}}]})",
        R"({"menus":[{"actuator":10,"inputKey":{"type":1,"keyCode":999}}]})",
        R"({"crane":[{"action":0,"inputKey":{"type":1,"keyCode":106}}],"menus":[{"actuator":15,"inputKey":{"type":1,"keyCode":106}}]})"));

// A handler that notes what fires.
class Cursor : public InputHandler {
 public:
  std::vector<Actuator> heard;
  void Join() { SetInteractive(true); }
  void HandleActuator(Actuator a) override { heard.push_back(a); }
};

TEST_F(PlayerBindingsTest, TheMenuKeysReplaceTheKeyboardsAlsoWhenChangedDuringTheScene) {
  InputBindings mine = InputBindings::Defaults();
  // Done on a plain InputBindings before PlayerBindings exists, so the scene starts with K already
  // in place. The later change to L is made while the scene is running.
  ASSERT_EQ(mine.SetMenuKey(Actuator::Use, false, InputBindings::KeyOf(KeyCode::K), &keyboard), "");
  auto& bindings = rt.AddSystem<PlayerBindings>(mine, &keyboard);
  Cursor* cursor = nullptr;
  {
    BuildScope scope(rt.scene());
    SceneObject& o = NewObject("PlayerInput");
    auto& player = o.AddComponent<InputDeviceComponent>();
    player.supportedDevices = {&keyboard};
    o.AddComponent<InputDeviceSystem>().idc = &player;
    cursor = &NewObject("Cursor").AddComponent<Cursor>();
  }
  cursor->Join();
  // After the release 15 frames pass, 0.25 s, so the 0.2 s repeat guard has run out and cannot
  // swallow the next press of the same actuator.
  auto press = [&](KeyCode k) {
    input.InjectKeyDown(k);
    RunFrames(1);
    input.InjectKeyUp(k);
    RunFrames(15);
  };
  press(KeyCode::Return);
  press(KeyCode::K);
  press(KeyCode::Space);  // the alternative of the shipped bind stays
  // Two, not three: Return no longer fires, K has taken its place and Space still works.
  EXPECT_EQ(cursor->heard, (std::vector<Actuator>{Actuator::Use, Actuator::Use}));
  // The player's choice is laid over the description without being written into it, so the shipped
  // keys remain available.
  EXPECT_EQ(keyboard.binds[1].inputKey.keyCode, KeyCode::Return) << "the shipped description is not changed";
  ASSERT_EQ(bindings.SetMenuKey(Actuator::Use, false, InputBindings::KeyOf(KeyCode::L)), "");
  cursor->heard.clear();
  press(KeyCode::K);
  press(KeyCode::L);
  // K is dead as soon as L replaces it, with no rebuilding of the scene, so the two presses give
  // one Use.
  EXPECT_EQ(cursor->heard, std::vector<Actuator>{Actuator::Use});
}

}  // namespace
}  // namespace qs
