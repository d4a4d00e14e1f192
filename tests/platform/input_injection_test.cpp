/*
 * Drives the input system by injecting keys, axes, mouse, touches and text, then reads the result
 * as a game would, through the static Input and Cursor calls. Injected input waits in the
 * InputSystem until the runtime runs a frame, so the tests inject first, run a frame, then read.
 * Edges such as down and up last for one frame, which is why many tests run a further frame to see
 * them gone. Two tests use a runtime with no input system, where reads give neutral values.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// A headless runtime (no SDL) with only the input system, driven by injected input.
class InputInjectionTest : public ::testing::Test {
 protected:
  void Frame() { rt.RunFrame(1.0 / 60); }

  // Must stay declared before input, whose initializer calls rt.AddSystem: members are initialized
  // in the order they are declared.
  Runtime rt;
  InputSystem& input = rt.AddSystem<InputSystem>();
};

TEST_F(InputInjectionTest, InjectedKeysShowFromTheNextFrameWithOneFrameOfDownAndOfUp) {
  input.InjectKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // nothing changes inside a frame
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  input.InjectKeyUp(KeyCode::Escape);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputInjectionTest, APressReleasedBeforeTheFrameStillCountsAsDownAndUp) {
  input.InjectKeyDown(KeyCode::S);
  input.InjectKeyUp(KeyCode::S);
  // Both changes fall into the same frame, so down and up are true together while held is false. A
  // short tap is therefore not lost, though code that reads GetKey alone won't see it.
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
  EXPECT_FALSE(Input::GetKey(KeyCode::S));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::S));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::S));
}

TEST_F(InputInjectionTest, KeysByNameMatchInAnyCaseAndUnknownNamesAreLoggedOnce) {
  input.InjectKeyDown(KeyCode::P);
  input.InjectKeyDown(KeyCode::LeftAlt);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("p"));
  EXPECT_TRUE(Input::GetKeyDown("P"));
  EXPECT_TRUE(Input::GetKey("left alt"));
  EXPECT_FALSE(Input::GetKey("escape"));

  LogCapture log;
  EXPECT_FALSE(Input::GetKey("no such key"));
  EXPECT_FALSE(Input::GetKeyDown("no such key"));
  // The two reads go through different methods but name the same unknown key, so they share one
  // error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Unknown key name \"no such key\"", LogLevel::Error));
}

TEST_F(InputInjectionTest, KeysFromDifferentSourcesCombineByOr) {
  ASSERT_TRUE(input.LoadScriptText(R"([{"frame": 1, "key": "left", "down": true},
                                        {"frame": 3, "key": "left", "down": false}])",
                                   "held"));
  input.InjectKeyDown(KeyCode::LeftArrow);
  // Frame 1: the script and the injection both press the key, which gives a single down edge.
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  Frame();
  Frame();  // the script lets go; the injected press still holds it
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftArrow));
  // The script let go in frame 3, so this is the last source holding the key, and the up edge
  // comes now.
  input.InjectKeyUp(KeyCode::LeftArrow);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
}

TEST_F(InputInjectionTest, InjectedAxesMergeWithKeysStrongestWinsAndClearGoesBackToZero) {
  input.SetInjectedAxis("Horizontal", -0.7f);
  input.SetInjectedAxis("Vertical", 0.25f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.7f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.25f);
  input.InjectKeyDown(KeyCode::D);
  Frame();
  // The key's 1.0 beats the injected -0.7 by magnitude. The two are not added, which would give
  // 0.3.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Clearing also releases the held D key, so the next frame shows a normal up edge for it as well
  // as zero axes.
  input.ClearInjected();
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
}

TEST_F(InputInjectionTest, UnknownAxisNamesReadZeroAndAreLoggedOncePerName) {
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
  // Setting an unknown axis adds no error here, because the name was already reported by the reads
  // above. The two errors counted below are one for "Sideways" and one for "horizontal".
  input.SetInjectedAxis("Sideways", 1.0f);
  EXPECT_EQ(Input::GetAxisRaw("horizontal"), 0.0f);  // names are exact
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("Input axis \"Sideways\" is not set up", LogLevel::Error));
  EXPECT_TRUE(log.Contains("Input axis \"horizontal\" is not set up", LogLevel::Error));
}

TEST_F(InputInjectionTest, TheMouseIsNeverATouchButTouchesDriveButtonZero) {
  input.InjectMousePosition({40, 50});
  input.InjectMouseButton(0, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 50));
  EXPECT_EQ(Input::touchCount(), 0);
  input.InjectMouseButton(0, false);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  input.InjectTouch(7, {300, 400}, TouchPhase::Began);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes an index into this frame's touches, not a finger id: finger 7 is at index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(300, 400));
  // From y 50 to y 400 is 350 px, and the axis reads a tenth of that.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 35.0f);  // the pointer followed the finger up 350 px
}

TEST_F(InputInjectionTest, ThePointerFollowsTheFirstFingerStillDown) {
  input.InjectTouch(0, {10, 10}, TouchPhase::Began);
  input.InjectTouch(1, {200, 200}, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 10));
  input.InjectTouch(0, {12, 12}, TouchPhase::Ended);
  Frame();
  // A finger that has ended is still listed in that frame with its last phase, so the count stays
  // 2 although the pointer has already passed to finger 1.
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(200, 200));
  EXPECT_TRUE(Input::GetMouseButton(0));  // one finger is still down
  input.InjectTouch(1, {210, 190}, TouchPhase::Moved);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 1 went from (200, 200) to (210, 190).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -10));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(210, 190));
}

TEST_F(InputInjectionTest, ClearInjectedLiftsInjectedFingersAndReleasesButtons) {
  input.InjectTouch(0, {10, 10}, TouchPhase::Began);
  input.InjectMouseButton(1, true);
  Frame();
  input.ClearInjected();
  Frame();
  // A lifted finger isn't dropped at once: it shows Ended for one frame, so game code can finish a
  // gesture, and is gone in the frame after. Button 0 goes up because the finger was driving it,
  // button 1 because it was injected.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputInjectionTest, CursorSettingsAreKeptWithoutAWindow) {
  EXPECT_TRUE(Cursor::visible());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  // The input system holds these settings, so they read back even though there is no window to
  // apply them to. Without an input system they are ignored, as the next test shows.
  Cursor::SetVisible(false);
  Cursor::SetLockState(CursorLockMode::Locked);
  Frame();
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

TEST(InputWithoutSystemTest, ReadsNothingAndDoesNotCrash) {
  Runtime rt;
  rt.RunFrame(1.0 / 60);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown("escape"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetJoystickNames().empty());
  // There is no input system to keep the setting, so the cursor still reads as visible.
  Cursor::SetVisible(false);
  EXPECT_TRUE(Cursor::visible());
}

TEST_F(InputInjectionTest, InjectedKeysTextAndCompositionKeepTheirOrderAndModifiers) {
  input.InjectKeyDown(KeyCode::LeftControl);
  input.InjectKeyDown(KeyCode::V);
  input.InjectText("é");
  input.InjectComposition("´", 1);
  input.InjectKeyUp(KeyCode::LeftControl);
  input.InjectKeyDown(KeyCode::Backspace);
  Frame();
  const auto& events = input.keyboardEvents();
  // Six injections give five events, because the release of left control is not an event of its
  // own. It shows only in the modifiers of what follows.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].key, KeyCode::V);
  EXPECT_TRUE(events[1].modifiers.shortcut());
  EXPECT_EQ(events[2].text, "é");
  EXPECT_EQ(events[3].kind, KeyboardEvent::Kind::Composition);
  EXPECT_EQ(events[3].cursor, 1);
  EXPECT_EQ(events[4].key, KeyCode::Backspace);
  // Modifiers are those at the moment of each event, not at the end of the frame: V still had
  // control down, Backspace came after its release.
  EXPECT_FALSE(events[4].modifiers.control);
  EXPECT_EQ(input.compositionText(), "´");
  Frame();
  EXPECT_TRUE(input.keyboardEvents().empty());
  EXPECT_EQ(input.compositionText(), "´") << "a composition lasts until the input method changes it";
}

TEST_F(InputInjectionTest, PadButtonsAreNoKeyboardAndTouchesTakeThePointerFromTheMouse) {
  // A pad button is a KeyCode like a key, but it must not count as a keyboard or as a pointer.
  input.InjectKeyDown(JoystickButton(0));
  Frame();
  EXPECT_FALSE(input.keyboardSeen());
  EXPECT_FALSE(input.anyKeyboardKey());
  EXPECT_EQ(input.pointerSource(), PointerSource::None);
  input.InjectMousePosition({10, 10});
  Frame();
  EXPECT_EQ(input.pointerSource(), PointerSource::Mouse);
  // The latest device used becomes the pointer source, so the touch takes over from the mouse and
  // moves the pointer to the finger.
  input.InjectTouch(0, {50, 60}, TouchPhase::Began);
  Frame();
  EXPECT_EQ(input.pointerSource(), PointerSource::Touch);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 60));
  input.InjectKeyDown(KeyCode::K);
  Frame();
  EXPECT_TRUE(input.keyboardSeen());
  EXPECT_TRUE(input.anyKeyboardKey());
}

TEST_F(InputInjectionTest, ClearingDropsTextNotYetDelivered) {
  input.InjectText("lost");
  input.InjectMouseScroll({0, 1});
  // Called before any frame has run, so the queued text and scroll are thrown away instead of
  // arriving in the next frame.
  input.ClearInjected();
  Frame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputInjectionTest, TheClipboardWithoutAVideoDriverIsKeptByTheInputSystem) {
  input.SetClipboardText("Señora «Ça»");
  EXPECT_EQ(input.clipboardText(), "Señora «Ça»");
  // Both runtimes are alive at once, so an empty clipboard here shows that the text isn't shared
  // between them.
  Runtime other;
  InputSystem& second = other.AddSystem<InputSystem>();
  EXPECT_EQ(second.clipboardText(), "") << "each runtime its own";
}

// A runtime without an input system: nothing is pressed, the cursor stays as it is, and the
// program says so once (in a fresh process), not on every read.
TEST(InputWithoutSystemTest, ReadsNothingAndWarnsAtMostOnce) {
  Runtime rt;
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Cursor::SetVisible(false);
    EXPECT_TRUE(Cursor::visible());
  }
  // An upper bound: no warning at all also passes, but one for each of the reads in the loop does
  // not.
  EXPECT_LE(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace qs
