// One player's input-mapping layer in a headless runtime driven by injected input: actuator
// values and their 0.5 edge, the listeners' dispatch, the repeat guard in unscaled time, the
// primary and alternative keys, pads plugged in and out, the pause request, the actuator
// recording (its file and its absence) and its replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "input/input_device_component.h"
#include "input/input_device_system.h"
#include "input/input_handler.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/scene/scene_object.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

using namespace InputMapper;

// The modifier defaults to Single, and the Boost bind passes Hold instead. The name field for an
// axis or button keeps its default, since the type makes keyCode the part that counts.
InputKey Key(KeyCode code, InputModifier modifier = InputModifier::Single) {
  InputKey k;
  k.type = InputType::KeyCode;
  k.keyCode = code;
  k.modifier = modifier;
  return k;
}

InputKey AxisKey(const char* axis) {
  InputKey k;
  k.type = InputType::Axis;
  k.axisOrButton = axis;
  return k;
}

// A button goes by a number written as text, in the same field that AxisKey fills with an axis
// name, so the type is what tells the two apart. In the pad test "300" is the button that
// JoystickButton0 presses.
InputKey PadButton(const char* number) {
  InputKey k;
  k.type = InputType::Button;
  k.axisOrButton = number;
  return k;
}

// A bind without an alternative gets a default InputKey, which stands for no key. Both keys come
// by value and are moved in.
Bind MakeBind(Actuator a, InputKey primary, InputKey alt = {}) {
  Bind b;
  b.actuator = a;
  b.inputKey = std::move(primary);
  b.altKey = std::move(alt);
  return b;
}

// A menu-like keyboard description and a pad's.
InputSO Keyboard() {
  InputSO d;
  d.ControllerName = "Keyboard";
  d.inputDevice = InputDevice::Keyboard;
  // ForwardAxis has an axis and a key, which the primary and alternative cases rely on. The number
  // of binds also sets the size of a recording: one sample per bind and frame, so 10 frames with
  // these four give 40.
  d.binds = {MakeBind(Actuator::ForwardAxis, AxisKey("Vertical"), Key(KeyCode::Space)),
             MakeBind(Actuator::Use, Key(KeyCode::Return)), MakeBind(Actuator::Start, Key(KeyCode::Escape)),
             MakeBind(Actuator::Boost, Key(KeyCode::B, InputModifier::Hold))};
  return d;
}

InputSO Pad(const char* name) {
  InputSO d;
  // The selection goes by this name: a pad connected under the same text picks this description,
  // while an unknown name falls back to the first one in the player's list.
  d.ControllerName = name;
  d.inputDevice = InputDevice::JoyPad;
  d.binds = {MakeBind(Actuator::Use, PadButton("300")), MakeBind(Actuator::Start, PadButton("306"))};
  return d;
}

// Hears actuators with the frame and the unscaled time they came at.
class Listener : public InputHandler {
 public:
  // The frame number gives the spacing compared between a live run and its replay. The unscaled
  // time goes on while the time scale is 0, so gaps can be measured during a pause too.
  struct Heard {
    Actuator actuator;
    uint64_t frame;
    float unscaled;
  };
  std::vector<Heard> heard;
  std::function<void(Actuator)> onHear;

  void Join() { SetInteractive(true); }
  void Leave() { SetInteractive(false); }
  void HandleActuator(Actuator a) override {
    // Noted before onHear runs, so the entry is there even when the callback changes who listens.
    heard.push_back({a, Time::frameCount(), Time::unscaledTime()});
    if (onHear) onHear(a);
  }
  // Drops the times, so a test can compare the order and number of actuators with a plain list.
  std::vector<Actuator> actuators() const {
    std::vector<Actuator> out;
    for (const Heard& h : heard) out.push_back(h.actuator);
    return out;
  }
};

// Counts pause requests.
struct PauseProbe {
  void HandleSetPause(const GameEvent_SetPause& e) {
    if (e.status) ++requests;
  }
  int requests = 0;
  // Declared last because members are built in order and destroyed in reverse: the count is set
  // before the first event can arrive and outlives the subscription.
  ScopedListener listening{this, &PauseProbe::HandleSetPause};
};

class InputDeviceTest : public test::RuntimeTest {
 protected:
  // The members below are initialised before this body runs, so dataDir already names the
  // temporary folder. Recordings are written there and looked up there.
  InputDeviceTest() { Device::SetPersistentDataPath(dataDir); }
  // The scene goes while this class's members still exist: its components point at the two
  // descriptions, and a recording player writes its file to the temporary folder as it is
  // destroyed.
  ~InputDeviceTest() override { rt.ResetScene(); }

  // The player object: its description list, then the system, woken once all is set.
  void Build(const std::string& replayFile = "", bool record = false) {
    // Components wake when this scope closes, at the end of Build. The pointers and flags below
    // must be set by then, and a missing replay file is already logged when Build returns.
    BuildScope scope(rt.scene());
    SceneObject& o = NewObject("PlayerInput");
    player = &o.AddComponent<InputDeviceComponent>();
    // The order matters: the keyboard comes first, so it is the choice with no pad plugged in and
    // the fallback for a pad of unknown name.
    player->supportedDevices = {&keyboard, &ps4};
    player->recordInput = record;
    system = &o.AddComponent<InputDeviceSystem>();
    system->idc = player;
    system->replayFile = replayFile;
    // The listener hears nothing yet. A test that wants actuators calls Join first.
    listener = &NewObject("Cursor").AddComponent<Listener>();
  }
  // The key is down for exactly `frames` frames. The release is injected after the last of them,
  // so the game sees it only when the caller runs another frame.
  void Hold(KeyCode k, int frames) {
    input.InjectKeyDown(k);
    RunFrames(frames);
    input.InjectKeyUp(k);
  }

  test::TempFolder folder{"qs_input_device_"};
  const std::string dataDir = folder.str();
  InputSystem& input = rt.AddSystem<InputSystem>();
  InputSO keyboard = Keyboard();
  InputSO ps4 = Pad("PS4 Controller");
  // These three are null until Build and point into the scene, so whatever a test needs from them
  // is read or copied before ResetScene.
  InputDeviceComponent* player = nullptr;
  InputDeviceSystem* system = nullptr;
  Listener* listener = nullptr;
};

struct EdgeCase {
  float value;
  bool reads;
};

class ActuatorEdgeTest : public InputDeviceTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ActuatorEdgeTest, AnActuatorReadsTrueOnlyBeyondAHalf) {
  Build();
  // No frame runs between this write and the reads, so polling cannot replace the value.
  player->SetRaw(Actuator::Use, GetParam().value);
  EXPECT_EQ((*player)[Actuator::Use], GetParam().reads);
  EXPECT_EQ(player->raw(Actuator::Use), GetParam().value);
}

// Exactly 0.5 reads false on both sides of zero, and the sign does not matter: -0.51 reads true
// just as 0.51 does.
INSTANTIATE_TEST_SUITE_P(Values, ActuatorEdgeTest,
                         ::testing::Values(EdgeCase{0.5f, false}, EdgeCase{0.51f, true}, EdgeCase{-0.5f, false},
                                           EdgeCase{-0.51f, true}, EdgeCase{0.0f, false}));

TEST_F(InputDeviceTest, ListenersJoiningOrLeavingDuringADispatchChangeOnlyTheNext) {
  Build();
  Listener& b = NewObject("B").AddComponent<Listener>();
  Listener& c = NewObject("C").AddComponent<Listener>();
  listener->Join();
  b.Join();
  // The first to hear takes the second out and brings a third in.
  listener->onHear = [&](Actuator) {
    // b is still waiting for its turn when it leaves. The counts below hold only if the dispatch
    // goes through the listeners as they stood when it began.
    b.Leave();
    c.Join();
  };
  player->TriggerActuator(Actuator::Use);
  EXPECT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(b.heard.size(), 1u) << "left during the dispatch, still in it";
  EXPECT_TRUE(c.heard.empty()) << "joined during the dispatch, not in it";
  // Without this the second dispatch would take b out and bring c in once more.
  listener->onHear = nullptr;
  player->TriggerActuator(Actuator::Use);
  // b stays at the one it heard in the first dispatch, and c hears its first. The two listeners
  // left are the cursor and c.
  EXPECT_EQ(b.heard.size(), 1u);
  EXPECT_EQ(c.heard.size(), 1u);
  EXPECT_EQ(player->listenerCount(), 2u);
  listener->Join();  // already there: not twice
  EXPECT_EQ(player->listenerCount(), 2u);
}

class RepeatGuardTest : public InputDeviceTest, public ::testing::WithParamInterface<float> {};

TEST_P(RepeatGuardTest, AHeldSinglePressFiresAtOnceThenAbout5TimesASecondInUnscaledTime) {
  Build();
  listener->Join();
  Time::SetTimeScale(GetParam());  // 0: paused
  Hold(KeyCode::Return, 60);       // 1 s
  RunFrames(5);
  // The scale is static, so it is put back before the ASSERT below, which leaves the test at once
  // when it fails.
  Time::SetTimeScale(1);
  // The gap must exceed 0.2 s, which is 12 frames, so the next firing comes 13 frames on. Counted
  // from the press that is frames 0, 13, 26, 39 and 52; the next would be 65, after the release at
  // 60.
  ASSERT_EQ(listener->heard.size(), 5u);
  for (size_t i = 1; i < listener->heard.size(); ++i) {
    const float gap = listener->heard[i].unscaled - listener->heard[i - 1].unscaled;
    EXPECT_GT(gap, 0.2f);
    // The upper bound is 0.225 s, or 13.5 frames: 13 frames (0.217 s) pass and 14 (0.233 s) do
    // not.
    EXPECT_LT(gap, 0.2f + 1.5f / 60.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RepeatGuardTest, ::testing::Values(1.0f, 0.0f));

TEST_F(InputDeviceTest, AnotherActuatorFiresAtOnceAndAHoldIsNeverHeldBack) {
  Build();
  listener->Join();
  input.InjectKeyDown(KeyCode::Return);
  RunFrames(1);
  // Escape comes one frame after Use fired, well within its 0.2 s. Start still fires, while the
  // Return key that stays down adds no second Use.
  input.InjectKeyDown(KeyCode::Escape);
  RunFrames(1);
  input.InjectKeyUp(KeyCode::Return);
  input.InjectKeyUp(KeyCode::Escape);
  RunFrames(1);
  EXPECT_EQ(listener->actuators(), (std::vector<Actuator>{Actuator::Use, Actuator::Start}));
}

struct KeysCase {
  const char* name;
  float axis;      // the primary key reads "Vertical"
  bool altHeld;    // the alternative is Space
  float expected;  // ForwardAxis
};

class PrimaryAndAltTest : public InputDeviceTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PrimaryAndAltTest, ThePrimaryWinsWheneverItIsNotZero) {
  const KeysCase& c = GetParam();
  Build();
  input.SetInjectedAxis("Vertical", c.axis);
  if (c.altHeld) input.InjectKeyDown(KeyCode::Space);
  RunFrames(2);
  EXPECT_EQ(player->raw(Actuator::ForwardAxis), c.expected);
}

// The primary's -0.3 is below the half at which an actuator reads true, yet it beats a fully held
// Space. What counts is that it is not zero, and the two are not added up.
INSTANTIATE_TEST_SUITE_P(Keys, PrimaryAndAltTest,
                         ::testing::Values(KeysCase{"PrimaryOnly", -0.3f, false, -0.3f},
                                           KeysCase{"BothPrimaryWins", -0.3f, true, -0.3f},
                                           KeysCase{"AltWhenPrimaryIsZero", 0.0f, true, 1.0f},
                                           KeysCase{"Neither", 0.0f, false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputDeviceTest, APadPluggedInMidGameSwitchesDescriptionsAndOutLeavesTheLastChoice) {
  Build();
  listener->Join();
  RunFrames(2);
  EXPECT_EQ(player->currentDevice, &keyboard);
  input.InjectPadConnected("PS4 Controller");
  RunFrames(1);
  EXPECT_EQ(player->currentDevice, &ps4);
  // The pad's A (joystick button 0) is its Use; the keyboard's Return is not read any more.
  Hold(KeyCode::Return, 2);
  EXPECT_TRUE(listener->heard.empty());
  Hold(KeyCode::JoystickButton0, 2);
  EXPECT_EQ(listener->actuators(), std::vector<Actuator>{Actuator::Use});
  input.InjectPadDisconnected("PS4 Controller");
  RunFrames(2);
  EXPECT_EQ(player->currentDevice, &ps4) << "no pad in the slot: the selection stays";
  // No description has this name, so the list's first entry is taken, even though a pad
  // description was the current one.
  input.InjectPadConnected("Mystery Pad");
  RunFrames(1);
  EXPECT_EQ(player->currentDevice, &keyboard) << "an unknown pad falls back to the first description";
}

TEST_F(InputDeviceTest, StartAsksForPauseEveryFrameItReadsTrue) {
  Build();
  PauseProbe probe;
  RunFrames(2);
  // Three frames of Escape make three requests, so the 0.2 s guard that thins out what listeners
  // hear does not apply here.
  Hold(KeyCode::Escape, 3);
  RunFrames(3);
  // Read as the previous frame left it: from the frame after the press to the release's frame.
  EXPECT_EQ(probe.requests, 3);
}

TEST_F(InputDeviceTest, ADescriptionForAnUnknownDeviceLogsEachReadAndKeepsTheValues) {
  // Changed before Build, so the player starts with a device kind that its reading does not know.
  // The number 7 comes back in the logged message.
  keyboard.inputDevice = static_cast<InputDevice>(7);
  Build();
  LogCapture log;
  Hold(KeyCode::Return, 2);
  EXPECT_TRUE(log.Contains("Unhandled input device: 7", LogLevel::Error));
  EXPECT_EQ(player->raw(Actuator::Use), 0.0f);
}

TEST_F(InputDeviceTest, ARecordingWithNoSampleWritesNoFile) {
  Build("", /*record=*/false);
  Hold(KeyCode::Return, 5);
  // Destroying the player is the moment a recording would be written, so the folder is checked
  // after it.
  rt.ResetScene();
  EXPECT_TRUE(std::filesystem::is_empty(dataDir));
}

TEST_F(InputDeviceTest, TheRecordingIsWrittenWhenThePlayerGoesAndReadsBack) {
  Build("", /*record=*/true);
  RunFrames(3);
  Hold(KeyCode::Return, 4);
  RunFrames(3);
  // Taken before ResetScene, which destroys the player and its list. The frames are 3 + 4 + 3 =
  // 10.
  const size_t samples = player->persistedInput.persistedInputList.size();
  EXPECT_EQ(samples, 10 * keyboard.binds.size()) << "every bind, every frame, zeros included";
  LogCapture log;
  rt.ResetScene();
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dataDir)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(files[0].filename().string(), std::regex(R"(P0Input_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.json)")))
      << files[0];
  EXPECT_TRUE(log.Contains("Input saved to: " + files[0].string(), LogLevel::Info));

  std::string why;
  std::optional<PersistedInput> back = PersistedInput::Load(files[0].string(), &why);
  // An ASSERT, since the lines after it read through the optional.
  ASSERT_TRUE(back) << why;
  ASSERT_EQ(back->persistedInputList.size(), samples);
  int useFrames = 0;
  for (const InputLog& s : back->persistedInputList) {
    EXPECT_GT(s.deltaTime, 0.0f);
    if (s.actuator != Actuator::Use) continue;
    if (s.value == 1.0f) ++useFrames;
    // Every copy of the Return key shows it as it was when the file was written: let go.
    EXPECT_EQ(s.inputKey.value(), 0.0f);
    EXPECT_EQ(s.inputKey.keyCode, KeyCode::Return);
  }
  // Hold kept Return down for four frames, and each of them was recorded with the full value 1.
  // The repeat guard thins what listeners hear, not the samples.
  EXPECT_EQ(useFrames, 4);
}

TEST_F(InputDeviceTest, AMissingReplayIsLoggedAndLiveInputGoesOn) {
  // Capturing starts before Build because the replay file is looked for while the system wakes.
  LogCapture log;
  Build("P0Input_nothing.json");
  EXPECT_TRUE(log.Contains("File not found: P0Input_nothing.json", LogLevel::Error));
  EXPECT_FALSE(system->replaying);
  listener->Join();
  Hold(KeyCode::Return, 2);
  EXPECT_EQ(listener->actuators(), std::vector<Actuator>{Actuator::Use});
}

TEST_F(InputDeviceTest, AReplayedMenuSessionFiresTheSameActuatorsWithTheSameSpacing) {
  // A session at the menus: moving down, choosing, a held Boost, asking for pause.
  Build("", /*record=*/true);
  listener->Join();
  RunFrames(10);
  input.SetInjectedAxis("Vertical", -1);
  RunFrames(20);
  input.SetInjectedAxis("Vertical", 0);
  Hold(KeyCode::Return, 3);
  RunFrames(8);
  Hold(KeyCode::B, 40);
  RunFrames(5);
  Hold(KeyCode::Escape, 2);
  RunFrames(5);
  const std::vector<Listener::Heard> live = listener->heard;
  // The 20 frames of axis fire twice (13 frames apart), Return once, Boost once while held and
  // once on release, and Escape once: six.
  ASSERT_GE(live.size(), 6u);
  rt.ResetScene();
  std::string recording;
  for (const auto& e : std::filesystem::directory_iterator(dataDir)) recording = e.path().filename().string();
  ASSERT_FALSE(recording.empty());

  // Another run of the program, in the same data folder, replays it: live keys are ignored
  // from the start.
  Runtime replayRuntime;
  Device::SetPersistentDataPath(dataDir);
  InputSystem& replayInput = replayRuntime.AddSystem<InputSystem>();
  {
    BuildScope scope(replayRuntime.scene());
    SceneObject& o = NewObject("PlayerInput");
    auto& replayPlayer = o.AddComponent<InputDeviceComponent>();
    replayPlayer.supportedDevices = {&keyboard};
    auto& replaySystem = o.AddComponent<InputDeviceSystem>();
    replaySystem.idc = &replayPlayer;
    replaySystem.replayFile = recording;
    // The fixture's pointer moves to the new scene's listener; the old one went with ResetScene.
    listener = &NewObject("Cursor").AddComponent<Listener>();
  }
  int started = 0;
  FindObjectOfType<InputDeviceSystem>()->OnStartReplay = [&started] { ++started; };
  listener->Join();
  // Held through the whole run: if it were read, extra Use entries would break the size check
  // below.
  replayInput.InjectKeyDown(KeyCode::Return);  // ignored while replaying
  // The session took 93 frames, so 400 leave ample room for the replay to finish and for anything
  // fired in excess to show.
  for (int i = 0; i < 400; ++i) replayRuntime.RunFrame(1.0 / 60.0);
  replayInput.InjectKeyUp(KeyCode::Return);
  const std::vector<Listener::Heard> replayed = listener->heard;
  replayRuntime.ResetScene();

  EXPECT_EQ(started, 1);
  ASSERT_EQ(replayed.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(replayed[i].actuator, live[i].actuator);
    // The two runs may begin at different frame numbers, so each is measured from its own first
    // actuator.
    EXPECT_EQ(replayed[i].frame - replayed[0].frame, live[i].frame - live[0].frame);
  }
}

}  // namespace
}  // namespace qs
