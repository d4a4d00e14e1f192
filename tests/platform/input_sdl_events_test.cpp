/*
 * Feeds SDL events and a virtual game pad to the input system and checks what Input and
 * InputSystem report. The helpers fill an SDL_Event and queue it; the tests see its effect after
 * Frame has run the runtime once, so they queue, run a frame, then read. Presses, releases, typed
 * text and scroll belong to the frame just run and must be read before the next one, while held
 * keys and the composition last across frames. The pad tests reuse the same fixture but change the
 * state of a virtual joystick, which SDL itself turns into input.
 */
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/content/paths.h"
#include "platform/device/application.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// SDL's event queue without any window: synthetic events pushed with SDL_PushEvent reach the
// input system exactly as the window's would.
class InputSdlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the event subsystem is started, so the tests need no display. It has to be up before
    // the runtime and its input system are built.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    rt = std::make_unique<Runtime>();
    input = &rt->AddSystem<InputSystem>();
  }
  void TearDown() override {
    rt.reset();  // closes its pads before SDL goes
    SDL_Quit();
  }
  // Runs one frame of a sixtieth of a second. Everything queued since the last call falls into
  // this one frame, which lets a test put several events in the same frame.
  void Frame() { rt->RunFrame(1.0 / 60); }

  // SDL_PushEvent copies the event into its queue, so a caller may change or push the same struct
  // again. It returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error, hence the check for exactly 1.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    Push(e);
  }
  // Positions are window pixels with y growing downwards, as SDL gives them. The default id 0
  // stands for an ordinary mouse; tests pass SDL_TOUCH_MOUSEID to imitate the copies SDL makes of
  // touches.
  static void Motion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    Push(e);
  }
  static void Button(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // Finger positions are fractions of the window from 0 to 1, measured from the top left, not
  // pixels.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }

  std::unique_ptr<Runtime> rt;
  // Borrowed from rt, so it must not be used once TearDown has reset the runtime.
  InputSystem* input = nullptr;
};

TEST_F(InputSdlEventsTest, KeyEventsDriveKeysAndAxesAndRepeatsAreNotPresses) {
  Key(SDLK_LEFT, true);
  Key(SDLK_w, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKeyDown("w"));
  // Left counts as -1 on the horizontal axis and W as +1 on the vertical one, both at full
  // strength in the frame of the press.
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

  Key(SDLK_LEFT, true, /*repeat=*/true);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));

  Key(SDLK_LEFT, false);
  Key(SDLK_w, false);
  Key(SDLK_ESCAPE, true);  // pressed and released between two frames
  Key(SDLK_ESCAPE, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  // A tap that starts and ends within one frame sets both the down and the up flag, so it is not
  // lost, while the held state already reads false.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputSdlEventsTest, MouseEventsGiveBottomLeftPositionsButtonsAndMouseY) {
  Motion(10, 900, 3, -5);  // 5 pixels up the window
  Frame();
  // The y axis is flipped to grow upwards from the bottom: 960 - 900 = 60.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(10, 60));  // 540x960 by default
  // Mouse axes are a tenth of the pixels moved, with y flipped too: -5 gives 0.5 and 3 gives 0.3.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.3f);

  // The flip uses the current screen height, so y 1900 now becomes 1920 - 1900 = 20. The position
  // comes from the button events here, as no motion is sent.
  input->SetScreenSize(1080, 1920);
  Button(SDL_BUTTON_LEFT, true, 20, 1900);
  Button(SDL_BUTTON_RIGHT, true, 20, 1900);
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 20));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Button numbers differ from SDL's: SDL's right button is 3 and its middle button 2, while Input
  // has right as 1 and middle as 2.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(2));
  EXPECT_EQ(Input::touchCount(), 0);
  Button(SDL_BUTTON_LEFT, false, 20, 1900);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputSdlEventsTest, FingerEventsBecomeTouchesAndSdlsMouseCopiesOfThemAreIgnored) {
  Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f);
  // SDL also reports a touch as a mouse with the touch mouse id; that must not count twice.
  Button(SDL_BUTTON_LEFT, true, 1, 1, SDL_TOUCH_MOUSEID);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  // SDL's finger ids can be any large number; the touch gets a small id instead, here 0 for the
  // first finger.
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // Fractions are scaled to the default 540x960 screen and flipped: 0.5 * 540 = 270 and (1 - 0.25)
  // * 960 = 720.
  EXPECT_EQ(t.position, glm::vec2(270, 720));
  // The touch also acts as the left mouse button and moves the mouse position, so code that reads
  // only the mouse works with a finger. The ignored copy at (1, 1) would have given another
  // position.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(270, 720));

  Finger(SDL_FINGERMOTION, 987654321, 0.5f, 0.5f);
  Motion(1, 1, 100, 100, SDL_TOUCH_MOUSEID);
  Frame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // The finger went from y 720 to (1 - 0.5) * 960 = 480, so the delta is -240 and the mouse axis a
  // tenth of that. Counting the copied motion of 100 pixels as well would change the axis.
  EXPECT_EQ(t.deltaPosition, glm::vec2(0, -240));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -24.0f);

  Finger(SDL_FINGERUP, 987654321, 0.5f, 0.5f);
  Button(SDL_BUTTON_LEFT, false, 1, 1, SDL_TOUCH_MOUSEID);
  Frame();
  // An ended touch is still listed in the frame in which the finger lifts, so its last phase can
  // be read.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputSdlEventsTest, TheMouseNeverMakesTouches) {
  // Touches that SDL makes up from the mouse carry the mouse touch id.
  Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  Button(SDL_BUTTON_LEFT, true, 100, 100);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputSdlEventsTest, WindowEventsGoToListenersAndQuitAlsoCallsTheQuitHook) {
  std::vector<Uint32> seen;
  int quits = 0;
  const int id = input->AddWindowEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  input->SetQuitHook([&] { ++quits; });

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  Push(resize);
  Key(SDLK_a, true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  // The key pushed between the two is absent, and the listener gets the others in the order they
  // were queued.
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_QUIT}));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(Input::GetKey(KeyCode::A));  // input is not a window event, and still arrives

  input->RemoveWindowEventListener(id);
  Push(resize);
  Frame();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputSdlEventsTest, QuitRequestsTheApplicationToQuitByDefault) {
  // Checks that no earlier request is pending, as otherwise the check at the end would prove
  // nothing.
  ASSERT_FALSE(Application::IsQuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(InputSdlEventsTest, TypedTextIsReportedForOneFrame) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The text sits in a fixed array inside the event, so the copy is bounded by its size. The
  // accented letter takes two bytes in UTF-8, which checks that multi-byte text arrives whole.
  SDL_strlcpy(text.text.text, "é1", sizeof(text.text.text));
  Push(text);
  Frame();
  EXPECT_EQ(Input::inputString(), "é1");
  Frame();
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputSdlEventsTest, TheInputMethodsCompositionStaysUntilItChanges) {
  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  SDL_strlcpy(edit.edit.text, "ni", sizeof(edit.edit.text));
  edit.edit.start = 1;
  Push(edit);
  Frame();
  EXPECT_EQ(input->compositionText(), "ni");
  EXPECT_EQ(input->compositionCursor(), 1);
  ASSERT_EQ(input->keyboardEvents().size(), 1u);
  Push(edit);  // SDL repeats itself on focus changes: no news
  Frame();
  // The list holds only the news of the last frame, so an identical composition leaves it empty
  // although the text itself stays.
  EXPECT_TRUE(input->keyboardEvents().empty());
  SDL_Event done{};
  done.type = SDL_TEXTEDITING;
  Push(done);
  Frame();
  EXPECT_EQ(input->compositionText(), "");
}

TEST_F(InputSdlEventsTest, RepeatsOfAHeldKeyReachTextFieldsButAreNoNewPresses) {
  Key(SDLK_BACKSPACE, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
  Key(SDLK_BACKSPACE, true, true);
  Key(SDLK_BACKSPACE, true, true);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
  // Both repeats are listed one by one, and the first press is gone with its own frame. Text
  // fields can thus delete once per repeat while GetKeyDown stays false.
  ASSERT_EQ(input->keyboardEvents().size(), 2u);
  EXPECT_TRUE(input->keyboardEvents()[0].repeat);
  EXPECT_TRUE(input->keyboardSeen());
}

TEST_F(InputSdlEventsTest, TheWheelCountsNotchesUpPositiveAndFollowsFlippedDevices) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  wheel.wheel.preciseY = -1.0f;
  Push(wheel);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.preciseY = 3.0f;
  Push(wheel);
  Frame();
  // The notches of one frame add up, and a flipped device has its sign reversed: -1 + -(3) = -4.
  // The second event still has y at -1, so the sum also shows that preciseY is what counts.
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, -4));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

// A virtual game pad (SDL's own stand-in for hardware) plugged in and out.
class InputGamepadTest : public InputSdlEventsTest {
 protected:
  void SetUp() override {
    InputSdlEventsTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  // A test may end with its pad still plugged in. The handle is closed and the device detached
  // while SDL still runs; after Unplug both fields are already cleared, so nothing is done twice.
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    InputSdlEventsTest::TearDown();
  }
  void PlugIn(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // One bit for each axis and button tells SDL which controls the pad has. With 15 buttons, A up
    // to d-pad right, the button mask is (1 << 15) - 1, or 0x7FFF.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.name = name;
    deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(deviceIndex, 0) << SDL_GetError();
    // The calls that set axes and buttons need an open joystick, so the test keeps a handle of its
    // own.
    pad = SDL_JoystickOpen(deviceIndex);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
  }
  void Unplug() {
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(deviceIndex);
    deviceIndex = -1;
  }
  void Stick(SDL_GameControllerAxis axis, float value) {
    // Takes -1 to 1; scaling by 32767 keeps both ends inside Sint16. The cast drops the fraction,
    // so -0.6 becomes -19660, and checks on stick values allow a small tolerance.
    SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value * 32767));
  }
  void PadButton(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0); }

  SDL_Joystick* pad = nullptr;
  int deviceIndex = -1;
};

TEST_F(InputGamepadTest, PadsAreListedByNameWhilePluggedIn) {
  Frame();
  EXPECT_TRUE(Input::GetJoystickNames().empty());
  PlugIn("Quay Test Pad");
  Frame();
  EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Quay Test Pad"}));
  Unplug();
  Frame();
  EXPECT_TRUE(Input::GetJoystickNames().empty());
}

TEST_F(InputGamepadTest, LeftStickAndDpadDriveTheAxesWithADeadZone) {
  PlugIn("Quay Test Pad");
  // Lets the input system find the pad before its controls change.
  Frame();
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.15f);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, -0.6f);  // pushed up: SDL's stick y grows downwards
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // 0.15 falls inside the dead zone and gives exactly 0. Beyond it the rest is stretched to the
  // full range: 0.6 giving 0.5 fits a zone of 0.2, as (0.6 - 0.2) / (1 - 0.2) = 0.5.
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-3f);

  Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.6f);
  PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);  // the stronger of stick and d-pad wins
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-3f);
  // The stick is still pushed up from before, worth 0.5, and loses to the d-pad's full -1.
  EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);

  Key(SDLK_RIGHT, true);  // and the keyboard against the stick
  Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputGamepadTest, PadButtonsAreJoystickButtonKeysAndAreReleasedWhenThePadGoes) {
  PlugIn("Quay Test Pad");
  Frame();
  PadButton(SDL_CONTROLLER_BUTTON_A, true);
  PadButton(SDL_CONTROLLER_BUTTON_START, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton0));
  // Pad buttons keep SDL's controller numbering, in which A is 0 and Start is 6.
  EXPECT_TRUE(Input::GetKey("joystick button 6"));
  // Both buttons are still held and no release is sent, so the key-up below has to come from the
  // pad's removal.
  Unplug();
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton0));
  EXPECT_FALSE(Input::GetKey("joystick button 6"));
}

TEST_F(InputGamepadTest, MappingsBesideTheAssetsAreAddedToSdlsOwn) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("qs_input_mappings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the frame reads it. The comment line is not counted, which leaves one mapping.
  std::ofstream(dir / "gamecontrollerdb.txt") << "# one pad\n"
                                              << "03000000aa550000aa55000001000000,Quay Mapped Pad,a:b0,b:b1,"
                                                 "leftx:a0,lefty:a1,platform:Linux,\n";
  Paths::SetAssetsDir(dir.string());
  // The capture must begin before the first frame: the assets directory was set only after SetUp
  // had added the input system, and the mappings are read during that frame.
  LogCapture log;
  Frame();
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(log.Contains("Game pad mappings: 1 from", LogLevel::Info));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace qs
