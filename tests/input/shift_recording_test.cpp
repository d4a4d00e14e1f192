// Shift recordings in memory: input recorded in one runtime and played as a script in another
// reaches the game exactly as it did (every frame's keys, keyboard events, axes, pointer,
// fingers and pads), and the file refuses what it must: cut short, changed, another format
// version, more than an hour of game time.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input/shift_recorder.h"
#include "input/shift_recording.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

using InputMapper::ShiftRecorder;
using InputMapper::ShiftRecording;

// Everything the game can read of one frame's input, as text.
std::string FrameState(const InputSystem& in) {
  // Two runs are compared through this text, so input that it leaves out could differ without a
  // test noticing. A new kind of input needs a place here.
  std::ostringstream s;
  for (int k = 1; k < kKeyCodeSlots; ++k) {
    const auto key = static_cast<KeyCode>(k);
    // The edges are tested as well as the held state, so a key that goes down and up within one
    // frame still shows.
    if (in.key(key) || in.keyDown(key) || in.keyUp(key)) {
      // Three digits in the order held, went down, went up: 110 in the frame of a press, then 100
      // while the key stays down.
      s << KeyName(key) << ':' << in.key(key) << in.keyDown(key) << in.keyUp(key) << ' ';
    }
  }
  for (int a = 0; a < kInputAxisCount; ++a) s << "axis" << a << '=' << in.axis(static_cast<InputAxis>(a)) << ' ';
  s << "pointer=" << in.mousePosition().x << ',' << in.mousePosition().y << " scroll=" << in.mouseScrollDelta().y
    << ' ';
  for (int b = 0; b < kMouseButtonCount; ++b) s << in.mouseButton(b) << in.mouseButtonDown(b) << in.mouseButtonUp(b);
  for (const Touch& t : in.touches()) {
    s << " finger" << t.fingerId << '@' << t.position.x << ',' << t.position.y << '/' << t.deltaPosition.x << ','
      << t.deltaPosition.y << '#' << static_cast<int>(t.phase);
  }
  for (const std::string& pad : in.joystickNames()) s << " pad[" << pad << ']';
  // Events are written in the order they came, with their repeat flag, text and cursor, because
  // the key states above do not show the order within a frame.
  for (const KeyboardEvent& e : in.keyboardEvents()) {
    s << " event" << static_cast<int>(e.kind) << ':' << KeyName(e.key) << e.repeat << '"' << e.text << '"' << e.cursor;
  }
  s << " text\"" << in.inputString() << "\" composing\"" << in.compositionText() << '"' << in.compositionCursor();
  return s.str();
}

// The state at index 0 belongs to frame 1. The timeline is what the recorder made of the run, and
// it can be given back to Play as the script of another.
struct Played {
  std::vector<std::string> states;
  std::vector<InputScriptStep> timeline;
};

// Runs `frames` frames, calling `feed` before each with the frame about to run (from 1).
Played Play(int frames, const std::function<void(InputSystem&, int)>& feed,
            const std::vector<InputScriptStep>* script) {
  // A runtime of its own for each call, so no key, pad or finger from the live run is left over in
  // the replay.
  Runtime rt;
  InputSystem& input = rt.AddSystem<InputSystem>();
  // The recorder runs during a replay too, which lets the test compare the timeline it makes then
  // with the one being played.
  auto& recorder = rt.AddSystem<ShiftRecorder>();
  // A null script means a live run. Otherwise the steps go through their JSON text, so writing and
  // parsing them is tested along with the replay.
  if (script) {
    EXPECT_TRUE(input.LoadScriptText(ShiftRecording::TimelineJson(*script).dump(), "recorded"));
  }
  Played run;
  for (int f = 1; f <= frames; ++f) {
    if (feed) feed(input, f);
    // Recorder and runtime get the same step, 1/60 s, and the recorder gets it before the frame
    // runs.
    recorder.AddFrameTime(1.0 / 60.0);
    rt.RunFrame(1.0 / 60.0);
    // Taken after the frame has run, so it shows the input that frame worked with.
    run.states.push_back(FrameState(input));
  }
  run.timeline = recorder.timeline();
  return run;
}

struct Scenario {
  const char* name;
  std::function<void(InputSystem&, int)> feed;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class ReplayedInputTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ReplayedInputTest, ReachesTheGameExactlyAsRecorded) {
  const Played live = Play(40, GetParam().feed, nullptr);
  // An empty timeline would mean that nothing was recorded, and the replay would have nothing to
  // play.
  ASSERT_FALSE(live.timeline.empty());
  // No feed this time: whatever input the second run sees comes from the recorded steps alone.
  const Played again = Play(40, nullptr, &live.timeline);
  for (size_t f = 0; f < live.states.size(); ++f) EXPECT_EQ(again.states[f], live.states[f]) << "frame " << f + 1;
  // Recording the replay must give the same steps again, so nothing is lost, added or moved to
  // another frame on the way.
  EXPECT_EQ(ShiftRecording::TimelineJson(again.timeline), ShiftRecording::TimelineJson(live.timeline));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReplayedInputTest,
    ::testing::Values(Scenario{"KeysHeldTappedAndPadButtons",
                               [](InputSystem& in, int f) {
                                 // Held from frame 2 through frame 8, with the other keys starting
                                 // in between, so overlapping presses must be kept apart.
                                 if (f == 2) in.InjectKeyDown(KeyCode::LeftArrow);
                                 if (f == 9) in.InjectKeyUp(KeyCode::LeftArrow);
                                 if (f == 5) {  // down and up within one frame
                                   // Both edges fall in frame 5. A recording that kept only
                                   // whether the key was held at the end of the frame would lose
                                   // this press.
                                   in.InjectKeyDown(KeyCode::Return);
                                   in.InjectKeyUp(KeyCode::Return);
                                 }
                                 if (f == 6) in.InjectKeyDown(KeyCode::LeftShift);
                                 if (f == 7) in.InjectKeyDown(KeyCode::A);  // with shift held: the event's modifiers
                                 if (f == 12) {
                                   // A goes up while shift is still down, and both happen in one
                                   // frame, so their order matters too.
                                   in.InjectKeyUp(KeyCode::A);
                                   in.InjectKeyUp(KeyCode::LeftShift);
                                 }
                                 if (f == 14) in.InjectKeyDown(KeyCode::JoystickButton0);
                                 if (f == 20) in.InjectKeyUp(KeyCode::JoystickButton0);
                               }},
                      Scenario{"AxesFromAnyValueAndFromKeys",
                               [](InputSystem& in, int f) {
                                 if (f == 3) in.SetInjectedAxis("Horizontal", -0.25f);
                                 if (f == 6) in.InjectKeyDown(KeyCode::D);  // a key and a weaker axis: the key wins
                                 if (f == 10) in.SetInjectedAxis("Horizontal", -1.0f);  // a tie: the key still wins
                                 // With D gone, the -1 injected at frame 10 takes over and the
                                 // axis swings from the key's side to the other.
                                 if (f == 14) in.InjectKeyUp(KeyCode::D);
                                 if (f == 18) in.SetInjectedAxis("Vertical", 0.7f);
                                 // Horizontal at -1 and Vertical at 0.7 are both still set, and
                                 // this one call ends them without naming either.
                                 if (f == 25) in.ClearInjected();
                               }},
                      Scenario{"PointerJumpsMovesButtonsAndWheel",
                               [](InputSystem& in, int f) {
                                 if (f == 2) in.InjectMousePosition({100, 200});   // a jump: "Mouse X" sees it
                                 if (f == 4) in.SetInjectedAxis("Mouse X", 0.5f);  // a held cursor moving
                                 if (f == 6) in.SetInjectedAxis("Mouse X", 0.0f);
                                 if (f == 8) in.InjectMouseButton(0, true);
                                 // The pointer moves at frame 9 while this button is down, which
                                 // makes a drag. The release follows at frame 12.
                                 if (f == 9) in.InjectMousePosition({140, 260});
                                 if (f == 12) in.InjectMouseButton(0, false);
                                 if (f == 14) {
                                   in.InjectMouseButton(1, true);
                                   in.InjectMouseButton(1, false);
                                 }
                                 // A wheel step belongs to a single frame, so the replay must
                                 // bring it in frame 16 and not repeat it.
                                 if (f == 16) in.InjectMouseScroll({0, -2});
                               }},
                      Scenario{"FingersDownMovedAndLifted",
                               [](InputSystem& in, int f) {
                                 if (f == 2) in.InjectTouch(0, {50, 60}, TouchPhase::Began);
                                 if (f == 4) in.InjectTouch(0, {80, 60}, TouchPhase::Moved);
                                 if (f == 5) in.InjectTouch(1, {300, 400}, TouchPhase::Began);
                                 // The finger lifts at a new place, so its last phase carries a
                                 // movement as well. Finger 1 stays down meanwhile.
                                 if (f == 8) in.InjectTouch(0, {90, 65}, TouchPhase::Ended);
                                 if (f == 10) {  // down and up within one frame
                                   in.InjectTouch(2, {10, 10}, TouchPhase::Began);
                                   in.InjectTouch(2, {12, 10}, TouchPhase::Ended);
                                 }
                                 // Canceled is a phase apart from Ended, and FrameState writes the
                                 // phase number, so a replay that mixed the two up would fail.
                                 if (f == 14) in.InjectTouch(1, {310, 400}, TouchPhase::Canceled);
                               }},
                      Scenario{"PadsPluggedInAndOut",
                               [](InputSystem& in, int f) {
                                 if (f == 2) in.InjectPadConnected("PS4 Controller");
                                 if (f == 4) in.InjectPadConnected("Xbox 360 Controller");
                                 // The pad plugged in first goes while the second stays, so the
                                 // list of names must come out the same in the replay, including
                                 // the place that the returning pad takes at frame 8.
                                 if (f == 6) in.InjectPadDisconnected("PS4 Controller");
                                 if (f == 8) in.InjectPadConnected("PS4 Controller");
                                 if (f == 9) in.InjectPadConnected("PS4 Controller");  // two of a kind
                               }},
                      Scenario{"TextTypedAndComposed",
                               [](InputSystem& in, int f) {
                                 // Letters outside ASCII take several bytes each in UTF-8, so the
                                 // text must survive the JSON whole.
                                 if (f == 3) in.InjectText("Ñandú");
                                 if (f == 5) in.InjectComposition("ni", 1);
                                 if (f == 6) in.InjectComposition("nih", 3);
                                 if (f == 7) {
                                   // The composition is emptied and the finished character typed
                                   // within the same frame, in that order.
                                   in.InjectComposition("", 0);
                                   in.InjectText("你");
                                 }
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A small recording that Parse accepts. The refusal cases each start from a fresh one and spoil a
// single thing, so the reason they get can come only from that.
ShiftRecording Sample() {
  ShiftRecording r;
  r.version = "0.1.0";
  r.bundle = "7";
  r.seed = 42;
  r.choices.scene = "Game";
  r.choices.goal = "unloading";
  r.choices.timetable = 2;
  r.locale = "fr-FR";
  r.profile = {{"invertYAxisOn", false}};
  // Four frames, so a step of the timeline may lie in frames 1 to 4. The 0.0173 is there so that
  // not all times are equal.
  r.frameTimes = {1.0 / 60, 1.0 / 60, 0.0173, 1.0 / 60};
  r.gameTime = 0.067;
  r.score = {{"total", -30}};
  InputScriptStep s;
  s.frame = 2;
  s.kind = InputScriptStep::Kind::Axis;
  s.axis = InputAxis::Vertical;
  s.value = 1;
  r.timeline = {s};
  return r;
}

TEST(ShiftRecordingFile, ReadsBackWhatWasWritten) {
  const ShiftRecording r = Sample();
  const std::string text = r.ToFileText();
  // The first line break found is also the last character, so the text is one line that ends
  // properly.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  std::string why;
  std::optional<ShiftRecording> back = ShiftRecording::Parse(text, &why);
  ASSERT_TRUE(back) << why;
  // Writing the parsed recording again must give the same text, which covers the fields not
  // compared one by one.
  EXPECT_EQ(back->ToFileText(), text);
  EXPECT_EQ(back->frameTimes, r.frameTimes) << "frame times exactly, not rounded";
  EXPECT_EQ(back->choices.timetable, 2);
  EXPECT_EQ(back->locale, "fr-FR");
  // A recording is also a script.
  EXPECT_TRUE(InputScript::Parse(text, &why)) << why;
}

struct Refusal {
  const char* name;
  // Gets a valid sample and may change it before writing or edit the text afterwards. The digest
  // fits the content in the first way and no longer does in the second.
  std::function<std::string(ShiftRecording&)> make;  // the file's text
  const char* reason;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedRecordingTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedRecordingTest, IsRefusedWithItsReason) {
  ShiftRecording r = Sample();
  const std::string text = GetParam().make(r);
  std::string why;
  EXPECT_FALSE(ShiftRecording::Parse(text, &why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  // The reason must fit on one line.
  EXPECT_EQ(why.find('\n'), std::string::npos);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // If the text to replace is missing, the case would hand over an unedited file. This check
  // reports that as the cause.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The case with another format version also edits the finished text, yet it expects the version as
// the reason, not the change. The version must therefore be judged before the digest, so that a
// file of another format is named as such.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedRecordingTest,
    ::testing::Values(
        Refusal{"CutShort",
                [](ShiftRecording& r) {
                  const std::string t = r.ToFileText();
                  return t.substr(0, t.size() / 2);
                },
                "cut short"},
        Refusal{"ScoreEdited",
                [](ShiftRecording& r) { return Replace(r.ToFileText(), "\"total\":-30", "\"total\":930"); },
                "changed after it was written"},
        Refusal{"InputEdited", [](ShiftRecording& r) { return Replace(r.ToFileText(), "\"frame\":2", "\"frame\":3"); },
                "changed after it was written"},
        Refusal{"DigestRemoved",
                [](ShiftRecording& r) {
                  std::string t = r.ToFileText();
                  // Cuts at the digest, which comes last, and closes the object again. The result
                  // is whole JSON, so it is refused for the missing digest and not as cut short.
                  return t.substr(0, t.rfind(",\"digest\"")) + "}";
                },
                "has no \"digest\""},
        Refusal{"OtherFormatVersion",
                [](ShiftRecording& r) { return Replace(r.ToFileText(), "\"formatVersion\":1", "\"formatVersion\":2"); },
                "recording format 2"},
        Refusal{"LongerThanAnHour",
                [](ShiftRecording& r) {
                  // Half a second over the 3600 allowed. It is set before writing, so the digest
                  // fits and the length itself is the reason.
                  r.gameTime = 3600.5;
                  return r.ToFileText();
                },
                "more than the hour"},
        Refusal{"InputAfterTheLastFrame",
                [](ShiftRecording& r) {
                  // The sample has four frame times, so a step in frame 9 could not be reached.
                  r.timeline[0].frame = 9;
                  return r.ToFileText();
                },
                "after its last frame"},
        Refusal{"AFrameTimeOutOfRange",
                [](ShiftRecording& r) {
                  // Five seconds for a single frame. The number appears in the reason, which shows
                  // that the offending value is named.
                  r.frameTimes[1] = 5;
                  return r.ToFileText();
                },
                "frame time of 5"},
        Refusal{"NotARecording", [](ShiftRecording&) { return std::string(R"([{"frame":1,"key":"up","down":true}])"); },
                "not a shift recording"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qs
