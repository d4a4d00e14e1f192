/*
 * Plays scripted input, JSON steps that each name a frame, through a headless runtime and checks
 * what the game reads in each of those frames. A test loads the script into the InputSystem before
 * running the frames it names, since steps take effect as the runtime's frame count reaches them.
 * Text fields' view is checked through the frame's list of keyboard events, the rest through the
 * static Input calls. Other tests feed malformed scripts and unsuitable files, which must be
 * refused with an error in the log and leave the state as it was.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// Found relative to this source file, so the tests don't depend on the working directory, but the
// source tree must still be where it was when they were built.
std::string DataFile(const char* name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

// A headless runtime (no SDL) with only the input system.
class InputScriptTest : public ::testing::Test {
 protected:
  void Frame() { rt.RunFrame(1.0 / 60); }
  // Runs frames until the count reaches the given frame, so the caller then reads that frame's
  // state. On a new runtime RunTo(2) runs two frames; if the count is already there it runs none.
  void RunTo(uint64_t frame) {
    while (Time::frameCount() < frame) Frame();
  }

  // Must stay declared before input, which is initialized from it.
  Runtime rt;
  InputSystem& input = rt.AddSystem<InputSystem>();
};

// What the game could read about a key in one frame.
struct KeyFrame {
  bool held, down, up;
  // Lets one EXPECT_EQ compare all three states of a key at once.
  bool operator==(const KeyFrame&) const = default;
};
KeyFrame Read(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }

TEST_F(InputScriptTest, KeysAndAxesChangeAtExactlyTheirFramesAndHoldUntilChanged) {
  ASSERT_TRUE(input.LoadScript(DataFile("input_script_timeline.json")));
  struct Expected {
    KeyFrame left, space;
    float horizontal, vertical;
  };
  const KeyFrame none{false, false, false}, pressed{true, true, false}, held{true, false, false},
      released{false, false, true}, tapped{false, true, true};
  const Expected expected[] = {
      /* 1 */ {none, none, 0, 0},
      /* 2 */ {none, none, 0, 0},
      /* 3 */ {pressed, none, -1, 0},
      /* 4 */ {held, tapped, -1, 0},  // down and up in one frame: one frame of both, never held
      /* 5 */ {held, none, -1, 0.5f},
      /* 6 */ {released, none, 0, 0.5f},
      /* 7 */ {none, none, 0, 0},
      /* 8 */ {none, none, 0, 0},
  };
  // The frame runs before the checks, so the first row is frame 1.
  for (const Expected& e : expected) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(Time::frameCount()));
    EXPECT_EQ(Read(KeyCode::LeftArrow), e.left);
    EXPECT_EQ(Read(KeyCode::Space), e.space);
    EXPECT_EQ(Input::GetAxis("Horizontal"), e.horizontal);
    EXPECT_EQ(Input::GetAxis("Vertical"), e.vertical);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), e.vertical);
  }
  // The last row changes nothing: by then the steps have all been played.
  EXPECT_TRUE(input.scriptFinished());
}

TEST_F(InputScriptTest, KeyAxesAreDigitalAndOpposingKeysCancel) {
  ASSERT_TRUE(input.LoadScriptText(R"([
    {"frame": 1, "key": "a", "down": true},
    {"frame": 2, "key": "right", "down": true},
    {"frame": 3, "key": "a", "down": false},
    {"frame": 4, "key": "w", "down": true},
    {"frame": 4, "key": "s", "down": true},
    {"frame": 5, "key": "s", "down": false},
    {"frame": 6, "key": "down", "down": true},
    {"frame": 6, "key": "w", "down": false}
  ])",
                                   "keys"));
  // One row per frame, horizontal then vertical. In frame 2 "a" and "right" are both down and
  // cancel to 0; in frame 3 "a" is released and "right" alone gives 1. Vertically, "w" and "s"
  // cancel in frame 4, "w" alone gives 1 in frame 5, and "down" alone gives -1 in frame 6. Letters
  // and arrows feed the same axis.
  const float expected[][2] = {{-1, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, -1}};
  for (const auto& e : expected) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(Time::frameCount()));
    EXPECT_EQ(Input::GetAxis("Horizontal"), e[0]);
    EXPECT_EQ(Input::GetAxis("Vertical"), e[1]);
  }
}

TEST_F(InputScriptTest, ScriptedAxisAndKeysMergeStrongestFirst) {
  ASSERT_TRUE(input.LoadScriptText(R"([
    {"frame": 1, "axis": "Horizontal", "value": 0.4},
    {"frame": 2, "key": "left", "down": true},
    {"frame": 3, "key": "left", "down": false},
    {"frame": 3, "axis": "Horizontal", "value": -0.7}
  ])",
                                   "merge"));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.4f);
  Frame();
  // The left key's -1 is stronger than the scripted 0.4, which is still set underneath. In frame 3
  // the key is released and the script replaces 0.4 with -0.7, so that is what remains.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.7f);
}

TEST_F(InputScriptTest, MouseStepsMoveThePointerAndPressButtonsWithoutMakingTouches) {
  // The step in frame 3 gives "down" without "button", which means button 0, as the checks below
  // show. Frame 5 has two steps, one for each button, at different positions.
  ASSERT_TRUE(input.LoadScriptText(R"([
    {"frame": 2, "mouse": {"x": 100, "y": 200}},
    {"frame": 3, "mouse": {"x": 100, "y": 210, "down": true}},
    {"frame": 5, "mouse": {"x": 100, "y": 210, "button": 0, "down": false}},
    {"frame": 5, "mouse": {"x": 50, "y": 50, "button": 1, "down": true}}
  ])",
                                   "mouse"));
  RunTo(2);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);  // moved 100, 200 pixels from (0, 0)
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 20.0f);
  EXPECT_FALSE(Input::GetMouseButton(0));

  Frame();  // 3
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // From y 200 to y 210 is 10 pixels, and the axis reads a tenth of the distance moved.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);
  EXPECT_EQ(Input::touchCount(), 0);

  Frame();  // 4: no movement, still held
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // The axis reports the movement of this frame alone, so it falls back to 0 when the pointer
  // rests.
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

  Frame();  // 5
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // The later of the frame's two mouse steps decides where the pointer ends up.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 50));
  EXPECT_EQ(Input::touchCount(), 0);
}

// Plays one swipe and checks the touch itself, while recording mouse button 0 and the pointer in
// each of its frames. The touch must look the same whether or not touches drive the mouse, so the
// tests share ExpectSwipe and differ in what they expect of the two recordings.
class InputScriptTouchTest : public InputScriptTest {
 protected:
  void LoadOneFingerSwipe() {
    // Frame 4 has no step on purpose: the finger stays down without moving and must read as
    // Stationary with a zero delta.
    ASSERT_TRUE(input.LoadScriptText(R"([
      {"frame": 2, "touch": {"id": 0, "x": 100, "y": 100, "phase": "began"}},
      {"frame": 3, "touch": {"id": 0, "x": 130, "y": 100, "phase": "moved"}},
      {"frame": 5, "touch": {"id": 0, "x": 140, "y": 90, "phase": "ended"}}
    ])",
                                     "swipe"));
  }
  struct Expected {
    TouchPhase phase;
    glm::vec2 position, delta;
  };
  // Runs frames 2..6 and checks the one touch against frames 2..5; none is left at frame 6.
  void ExpectSwipe() {
    const Expected expected[] = {
        {TouchPhase::Began, {100, 100}, {0, 0}},
        {TouchPhase::Moved, {130, 100}, {30, 0}},
        {TouchPhase::Stationary, {130, 100}, {0, 0}},
        {TouchPhase::Ended, {140, 90}, {10, -10}},
    };
    // Stops one frame before the touch begins, so the first pass of the loop below lands on frame
    // 2.
    RunTo(1);
    EXPECT_EQ(Input::touchCount(), 0);
    for (const Expected& e : expected) {
      Frame();
      SCOPED_TRACE("frame " + std::to_string(Time::frameCount()));
      // A failed ASSERT leaves this helper but not the test that called it, which then compares
      // recordings that are too short and fails there as well.
      ASSERT_EQ(Input::touchCount(), 1);
      const Touch t = Input::GetTouch(0);
      EXPECT_EQ(t.fingerId, 0);
      EXPECT_EQ(t.phase, e.phase);
      EXPECT_EQ(t.position, e.position);
      EXPECT_EQ(t.deltaPosition, e.delta);
      frames.push_back({Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)});
      pointer.push_back(Input::mousePosition());
    }
    // The touch was still listed in frame 5, when it ended, and must be gone one frame later.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
  }
  std::vector<KeyFrame> frames;  // mouse button 0 in frames 2..5
  std::vector<glm::vec2> pointer;
};

TEST_F(InputScriptTouchTest, TouchGoesThroughItsPhasesWithPositionsAndDeltasAndDrivesButtonZero) {
  LoadOneFingerSwipe();
  ExpectSwipe();
  // Held, down and up for frames 2 to 5. In the last one the touch is still listed as Ended, but
  // the button already reads as released.
  const std::vector<KeyFrame> button{
      {true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}};
  EXPECT_EQ(frames, button);
  const std::vector<glm::vec2> follows{{100, 100}, {130, 100}, {130, 100}, {140, 90}};
  EXPECT_EQ(pointer, follows);
}

TEST_F(InputScriptTouchTest, WithoutMouseSimulationTouchesLeaveTheMouseAlone) {
  Input::SetSimulateMouseWithTouches(false);
  LoadOneFingerSwipe();
  ExpectSwipe();
  // With the simulation off the button never changes and the pointer stays at (0, 0), where it
  // starts.
  for (const KeyFrame& f : frames) EXPECT_EQ(f, (KeyFrame{false, false, false}));
  for (const glm::vec2& p : pointer) EXPECT_EQ(p, glm::vec2(0, 0));
}

TEST_F(InputScriptTouchTest, FingersKeepTheirIdsAndATouchLiftedInItsFirstFrameStillShowsBegan) {
  LogCapture log;
  ASSERT_TRUE(input.LoadScriptText(R"([
    {"frame": 1, "touch": {"id": 3, "x": 10, "y": 10, "phase": "began"}},
    {"frame": 2, "touch": {"x": 20, "y": 20, "phase": "began"}},
    {"frame": 2, "touch": {"x": 20, "y": 20, "phase": "ended"}},
    {"frame": 2, "touch": {"id": 5, "x": 1, "y": 1, "phase": "moved"}}
  ])",
                                   "two fingers"));
  Frame();
  Frame();
  // The touch without an "id" is finger 0. It begins and ends within frame 2, yet shows Began now
  // and Ended in frame 3, so a game that watches phases sees both.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // Moving a finger that isn't down is a fault in playing the script, not in its format: the
  // script loads, and the step is skipped with a warning.
  EXPECT_TRUE(log.Contains("touch 5, which is not down", LogLevel::Warning));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Frame();
  // Finger 3 is still down and now the only touch, so index 1 is out of range.
  EXPECT_EQ(Input::touchCount(), 1);
  // Out of range: logged, and an empty touch rather than a crash.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains("GetTouch(1)", LogLevel::Error));
}

// A script that must be refused, and a piece of the error message that must say why.
struct BadScript {
  const char* text;
  const char* reason;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from InputScriptTest.
class InputBadScriptTest : public InputScriptTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(InputBadScriptTest, IsRejectedWithOneClearErrorAndLoadsNothing) {
  // A good script is running; the bad one must not replace or disturb it.
  ASSERT_TRUE(input.LoadScriptText(R"([{"frame": 2, "key": "up", "down": true}])", "good"));
  LogCapture log;
  EXPECT_FALSE(input.LoadScriptText(GetParam().text, "bad.json"));
  // Must be an ASSERT, since back() on an empty list is undefined. A count of one also means that
  // a bad script gives a single error, not one for each step.
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  const std::string& message = log.entries().back().message;
  EXPECT_NE(message.find("Input script bad.json: "), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;

  // The good script's step still arrives at frame 2. The left arrow would be down if part of a bad
  // script had been kept, such as the valid first step of the one that misspells "left" in its
  // second.
  RunTo(2);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
}

// Steps are counted from 1 in the messages, and a line break inside a name is shown escaped, so an
// error stays on one line. Numbers fail in two ways: 1e999 is too large for a double and is
// rejected as JSON, while 1e300 and 1e39 fit a double but not a float and are out of range. The
// cursor limit counts characters, not bytes: "ñ" is two bytes in UTF-8 but allows 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputBadScriptTest,
    ::testing::Values(
        BadScript{"not json at all", "not valid JSON"}, BadScript{"", "not valid JSON"},
        BadScript{R"([{"frame": 1, "axis": "Vertical", "value": 1e999}])", "not valid JSON"},
        BadScript{R"({"frame": 1, "key": "left", "down": true})", "must be a JSON array"},
        BadScript{R"([{"key": "left", "down": true}])", "step 1: missing \"frame\""},
        BadScript{R"([{"frame": 0, "key": "left", "down": true}])", "\"frame\" must be a whole number from 1"},
        BadScript{R"([{"frame": 2.5, "key": "left", "down": true}])", "\"frame\" must be a whole number from 1"},
        BadScript{R"([{"frame": "3", "key": "left", "down": true}])", "\"frame\" must be a whole number from 1"},
        BadScript{R"([{"frame": 1, "key": "left", "down": true}, {"frame": 2, "key": "lft", "down": true}])",
                  "step 2 (frame 2): unknown key name \"lft\""},
        BadScript{"[{\"frame\": 1, \"key\": \"up\\n[error] forged\", \"down\": true}]",
                  "unknown key name \"up\\n[error] forged\""},
        BadScript{R"([{"frame": 1, "key": "left"}])", "missing \"down\""},
        BadScript{R"([{"frame": 1, "key": "left", "down": 1}])", "\"down\" must be true or false"},
        BadScript{R"([{"frame": 1, "axis": "Sideways", "value": 1}])", "unknown axis \"Sideways\""},
        BadScript{R"([{"frame": 1, "axis": "Horizontal"}])", "missing \"value\""},
        BadScript{R"([{"frame": 1}])", "needs exactly one of"},
        BadScript{R"([{"frame": 1, "key": "left", "down": true, "axis": "Horizontal", "value": 1}])",
                  "needs exactly one of"},
        BadScript{R"([{"frame": 1, "mouse": {"x": 1}}])", "missing \"y\""},
        BadScript{R"([{"frame": 1, "mouse": {"x": 1, "y": 2, "button": 7, "down": true}}])",
                  "\"button\" must be a whole number from 0 to 4"},
        BadScript{R"([{"frame": 1, "touch": {"x": 1, "y": 2, "phase": "pressed"}}])", "\"phase\" must be"},
        BadScript{R"([{"frame": 1, "touch": {"x": 1, "y": 2}}])", "missing \"phase\""},
        BadScript{R"([{"frame": 1, "touch": [1, 2]}])", "\"touch\" must be an object"},
        BadScript{R"([3])", "step 1: not an object"},
        // Numbers beyond what the reader holds: an error, never a crash.
        BadScript{"[1e999]", "not valid JSON"},
        BadScript{R"([{"frame": 1, "axis": "Horizontal", "value": -1e999}])", "not valid JSON"},
        BadScript{R"([{"frame": 1, "axis": "Horizontal", "value": 1e300}])", "\"value\" is out of range"},
        BadScript{R"([{"frame": 1, "mouse": {"x": 1e39, "y": 2}}])", "\"x\" is out of range"},
        BadScript{R"([{"frame": 99999999999999999999, "key": "left", "down": true}])",
                  "\"frame\" must be a whole number from 1"},
        BadScript{R"([{"frame": 1, "text": 5}])", "\"text\" must be a text"},
        BadScript{R"([{"frame": 1, "text": "a", "key": "left", "down": true}])", "needs exactly one of"},
        BadScript{R"([{"frame": 1, "composition": "ni", "cursor": 3}])",
                  "\"cursor\" must be a whole number from 0 to 2"},
        BadScript{R"([{"frame": 1, "composition": "ñ", "cursor": -1}])",
                  "\"cursor\" must be a whole number from 0 to 1"},
        BadScript{R"([{"frame": 1, "mouse": {"x": 1, "y": 2, "scroll": "up"}}])", "\"scroll\" must be a number"}));

// What a text field reads of a frame, in order: "key:NAME[+shift]", "text:..", "ime:..@cursor".
std::vector<std::string> KeyboardLog(const InputSystem& input) {
  std::vector<std::string> out;
  for (const KeyboardEvent& e : input.keyboardEvents()) {
    switch (e.kind) {
      case KeyboardEvent::Kind::Key:
        // A key the system repeats while held is also marked "+repeat".
        out.push_back("key:" + std::string(KeyName(e.key)) + (e.modifiers.shift ? "+shift" : "") +
                      (e.repeat ? "+repeat" : ""));
        break;
      case KeyboardEvent::Kind::Text: out.push_back("text:" + e.text); break;
      case KeyboardEvent::Kind::Composition: out.push_back("ime:" + e.text + "@" + std::to_string(e.cursor)); break;
    }
  }
  return out;
}

TEST_F(InputScriptTest, TextCompositionAndWheelStepsReachTextFieldsInFileOrder) {
  ASSERT_TRUE(input.LoadScriptText(R"([
      {"frame": 1, "key": "left shift", "down": true},
      {"frame": 1, "key": "left", "down": true},
      {"frame": 1, "text": "Ñandú «ç»"},
      {"frame": 1, "composition": "ni"},
      {"frame": 2, "composition": "", "cursor": 0},
      {"frame": 2, "text": "日"},
      {"frame": 2, "mouse": {"x": 10, "y": 20, "scroll": -2}}])",
                                   "typing"));
  Frame();
  // The press of left shift already carries the shift modifier itself. The composition gives no
  // cursor, so it goes to the end of "ni", which is 2.
  EXPECT_EQ(KeyboardLog(input),
            (std::vector<std::string>{"key:left shift+shift", "key:left+shift", "text:Ñandú «ç»", "ime:ni@2"}));
  // Holds the typed text alone: the composition is not part of it until the input method commits
  // it as text.
  EXPECT_EQ(input.inputString(), "Ñandú «ç»");
  EXPECT_EQ(Input::compositionString(), "ni");
  EXPECT_TRUE(input.keyboardSeen());
  Frame();
  // An empty composition is still an event. It tells a text field to drop the unfinished text
  // before the final text is inserted, so their order matters.
  EXPECT_EQ(KeyboardLog(input), (std::vector<std::string>{"ime:@0", "text:日"}));
  EXPECT_EQ(Input::compositionString(), "");
  // A single "scroll" number is the vertical wheel movement.
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, -2));
  EXPECT_EQ(input.pointerSource(), PointerSource::Mouse);
  Frame();
  EXPECT_TRUE(KeyboardLog(input).empty());
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputScriptTest, FilesThatCannotBeReadOrParsedNameTheFile) {
  LogCapture log;
  const std::string missing = DataFile("input_script_missing.json");
  EXPECT_FALSE(input.LoadScript(missing));
  EXPECT_TRUE(log.Contains("Input script " + missing + ": cannot be read", LogLevel::Error));

  const std::string broken = DataFile("input_script_not_json.json");
  EXPECT_FALSE(input.LoadScript(broken));
  EXPECT_TRUE(log.Contains("Input script " + broken + ": not valid JSON", LogLevel::Error));
  // Neither failed load may leave a script behind, not even an empty one.
  EXPECT_FALSE(input.hasScript());
}

TEST_F(InputScriptTest, OnlyRegularFilesUpToTheCapAreRead) {
  // The process id keeps test programs running at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qs_script_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "fifo.json").string();
  // Opening a FIFO for reading normally blocks until something writes to it, and nothing does
  // here. A loader that opened it that way before checking its type would hang this test instead
  // of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Sparse: a file one byte past the cap that costs no disk and is never read.
  const std::string huge = (dir / "huge.json").string();
  // Creates the file empty and closes it, because resize_file needs it to exist.
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, InputScript::kMaxFileBytes + 1);
  struct Case {
    std::string path;
    std::string logged;
  };
  // Each case expects the message to name the path and the reason. Reading /dev/full would give
  // zero bytes without end, so a reader that just waited for the end of the file would not stop.
  for (const Case& c : {Case{fifo, fifo + ": it is a FIFO, not a regular file"},
                        Case{"/dev/full", "/dev/full: it is a device, not a regular file"},
                        Case{huge, huge + ": it is larger than 256 MB"}}) {
    // A new capture for each file, so the count of one belongs to that file alone.
    LogCapture log;
    EXPECT_FALSE(input.LoadScript(c.path));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.path;
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.path;
  }
  EXPECT_FALSE(input.hasScript());
  std::filesystem::remove_all(dir);
}

TEST_F(InputScriptTest, PadsComeAndGoKeysRepeatAndAPlacedPointerDoesNotMove) {
  // A shift recording is read as a script: an object whose "timeline" is the steps.
  ASSERT_TRUE(input.LoadScriptText(R"({"format":"quayside-shift","timeline":[
    {"frame": 1, "pad": "PS4 Controller", "connected": true},
    {"frame": 2, "pad": "Xbox 360 Controller", "connected": true},
    {"frame": 2, "key": "backspace", "down": true},
    {"frame": 3, "key": "backspace", "down": true, "repeat": true},
    {"frame": 3, "pad": "PS4 Controller", "connected": false},
    {"frame": 4, "mouse": {"x": 300, "y": 40, "place": true}},
    {"frame": 4, "key": "backspace", "down": false}
  ]})",
                                   "recording"));
  Frame();
  // Pads are listed by name in the order they were connected. When the first one leaves in frame
  // 3, the second stays and moves up to the front.
  EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"PS4 Controller"});
  Frame();
  EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"PS4 Controller", "Xbox 360 Controller"}));
  ASSERT_EQ(input.keyboardEvents().size(), 1u);
  EXPECT_FALSE(input.keyboardEvents()[0].repeat);
  Frame();  // 3: the repeat is an event of the held key, not a new press
  EXPECT_EQ(Input::GetJoystickNames(), std::vector<std::string>{"Xbox 360 Controller"});
  // Still held, with no new down edge, although the script has a second "down" step for the key.
  // Text fields see that step through the event list below.
  EXPECT_EQ(Read(KeyCode::Backspace), (KeyFrame{true, false, false}));
  ASSERT_EQ(input.keyboardEvents().size(), 1u);
  EXPECT_TRUE(input.keyboardEvents()[0].repeat);
  Frame();  // 4
  EXPECT_EQ(Input::mousePosition(), glm::vec2(300, 40));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "placed, not moved";
  EXPECT_EQ(Read(KeyCode::Backspace), (KeyFrame{false, false, true}));

  std::string error;
  // Calls the parser directly, without an input system, to read the reason from the error string
  // instead of the log.
  EXPECT_FALSE(InputScript::Parse(R"([{"frame": 1, "key": "a", "down": false, "repeat": true}])", &error));
  EXPECT_NE(error.find("a repeat is of a key held down"), std::string::npos) << error;
  EXPECT_FALSE(InputScript::Parse(R"([{"frame": 1, "pad": 7, "connected": true}])", &error));
}

TEST_F(InputScriptTest, TheAxisKeysCanBeOthers) {
  // The first list holds the keys for -1, the second those for 1. They replace the default keys of
  // this axis and are not added to them.
  input.SetAxisKeys(InputAxis::Horizontal, {{KeyCode::J}, {KeyCode::L}});
  ASSERT_TRUE(input.LoadScriptText(R"([
    {"frame": 1, "key": "j", "down": true},
    {"frame": 2, "key": "j", "down": false},
    {"frame": 2, "key": "left", "down": true}
  ])",
                                   "keys"));
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  // In frame 2 "j" is released and "left" is pressed. With the default keys the axis would still
  // read -1.
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "the arrow is no axis key any more";
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow)) << "it is still a key";
}

}  // namespace
}  // namespace qs
