// Input (keys, axes, mouse, touches, game pads) as one state per frame, gathered in BeginFrame
// from, in order: SDL's events (when SDL's event subsystem runs; headless runs skip them), the
// scripted timeline, and values injected by code (the autopilot, tests). Sources merge: a key
// or button is held while any source holds it, an axis takes the strongest source.
//
// Input-script format (--input-script FILE): a JSON array of steps (or an object whose
// "timeline" member is that array: a shift recording is also a script), applied at the start of
// the frame whose Time::frameCount() equals "frame" (the first frame run is 1); steps of one
// frame apply in file order, steps whose frame had passed when the file was loaded at once. Each step has "frame" and exactly one of:
//   {"frame": 10, "key": "left", "down": true}       key by lower-case name, held until up
//   {"frame": 12, "axis": "Horizontal", "value": -1}  axis value, held until changed
//   {"frame": 14, "mouse": {"x": 100, "y": 200, "button": 0, "down": true}}
//        move the pointer; with "down" also press (true) or release (false) "button"
//        (0 primary, the default; 1 right; 2 middle; 3, 4 side)
//   {"frame": 16, "touch": {"id": 0, "x": 100, "y": 200, "phase": "began"}}
//        finger "id" (default 0) "began", "moved", "ended" or "canceled"; held in between
//   {"frame": 18, "text": "Ñandú"}                    text typed (what SDL_TEXTINPUT brings)
//   {"frame": 19, "composition": "ni", "cursor": 2}   the input method's text being composed,
//        caret in characters (default: at its end); "" ends the composition
//   {"frame": 20, "pad": "PS4 Controller", "connected": true}
//        a game pad of that name plugged in (true) or out (false): GetJoystickNames lists it
// A mouse step may carry "scroll": wheel notches, up positive; and "place": true, which puts the
// pointer there without moving it ("Mouse X/Y" do not see it: a shift recording keeps those
// axes as steps of their own). A key step may carry "repeat": true (with "down": true): the
// system's repeat of a held key, a press event for text fields and nothing else.
// Positions are screen pixels with the origin at the bottom-left and y up, as
// Input::mousePosition reports them. A bad file (not JSON, unknown key or axis name, a step
// without "frame") is reported in one log error and nothing of it is loaded.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/cursor_lock_mode.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_math.h"
#include "platform/input/input_script.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/input/touch_tracker.h"
#include "platform/loop/runtime.h"

// SDL's types, declared only: the game includes this header, and SDL's headers stay in
// platform's sources.
union SDL_Event;
struct SDL_Window;

namespace qs {

class Gamepads;

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool command = false;  // the Windows or Apple key
  // The shortcut modifier of text editing (Ctrl, or Cmd on Apple keyboards).
  bool shortcut() const { return control || command; }
};

// One keyboard happening of a frame, for text fields: a key press (repeats included), text
// typed, or a change of the input method's composition.
struct KeyboardEvent {
  enum class Kind { Key, Text, Composition };
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;  // Key
  bool repeat = false;          // Key: the key is held and the system repeats it
  KeyModifiers modifiers;       // Key
  std::string text;             // Text: typed UTF-8; Composition: the composed text ("" ends it)
  int cursor = 0;               // Composition: caret inside the text, in characters
};

// What moved the pointer last: the UI tells a real mouse from touches that drive it.
enum class PointerSource { None, Mouse, Touch };

class InputSystem : public System {
 public:
  using WindowEventListener = std::function<void(const SDL_Event&)>;

  InputSystem();
  ~InputSystem() override;

  // The system of the current runtime, or null (warned about once per process: without one,
  // nothing is pressed and cursor settings are ignored).
  static InputSystem* Find();

  // Gathers this frame's input; the state below stays as it is until the next BeginFrame.
  void BeginFrame() override;

  // --- Window and program wiring ---
  // Window events that are not input (quit, window, display, app lifecycle, render resets) go
  // to these listeners. Returns an id for RemoveWindowEventListener.
  int AddWindowEventListener(WindowEventListener listener);
  void RemoveWindowEventListener(int id);
  // Called on SDL_QUIT (the window's close button). Default: Application::Quit.
  void SetQuitHook(std::function<void()> hook) { quitHook_ = std::move(hook); }
  // Window size in pixels for the coordinate flip and finger positions (default 540x960).
  void SetScreenSize(int width, int height);
  glm::ivec2 screenSize() const { return screenSize_; }
  // The window the cursor settings apply to; otherwise learnt from the first window event.
  void SetWindow(SDL_Window* window);

  // --- Scripted timeline ---
  // Loads the timeline of a file (format above), replacing any loaded before. False, with
  // one error logged and nothing changed, for a bad file.
  bool LoadScript(const std::string& path);
  // The same from text; `sourceName` names it in the error.
  bool LoadScriptText(std::string_view text, const std::string& sourceName);
  bool hasScript() const { return script_.has_value(); }
  bool scriptFinished() const { return !script_ || script_->finished(); }

  // --- Injection (takes effect at the next BeginFrame) ---
  // An axis value held until changed or cleared; unknown names are logged once and ignored.
  void SetInjectedAxis(std::string_view name, float value);
  void InjectKeyDown(KeyCode key);
  void InjectKeyUp(KeyCode key);
  void InjectMouseButton(int button, bool down);
  void InjectMousePosition(glm::vec2 screenPosition);
  // A finger by the caller's id: Began puts it down, Moved moves it, Ended/Canceled lift it.
  void InjectTouch(int fingerId, glm::vec2 screenPosition, TouchPhase phase);
  void InjectText(std::string_view utf8);
  // The input method's text being composed and the caret in it (characters); "" ends it.
  void InjectComposition(std::string_view utf8, int cursor);
  // Mouse wheel notches this frame: x right, y up.
  void InjectMouseScroll(glm::vec2 notches);
  // The window losing the keyboard focus or being minimised (what SDL reports as such).
  void InjectFocusLost();
  // A game pad of this name plugged in or out (for GetJoystickNames, after the real ones).
  void InjectPadConnected(std::string_view name);
  void InjectPadDisconnected(std::string_view name);
  // Axes back to 0, injected keys and buttons released, injected fingers lifted (injected
  // pads stay plugged in).
  void ClearInjected();

  // --- Keys of the "Horizontal" and "Vertical" axes (the player's crane keys) ---
  // Any held key of `negative` pulls the axis to -1, of `positive` to +1; both cancel out.
  // By default the arrows and WASD. Takes effect at the next BeginFrame.
  struct AxisKeys {
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
  };
  void SetAxisKeys(InputAxis axis, AxisKeys keys);
  const AxisKeys& axisKeys(InputAxis axis) const;

  // --- This frame's state (the Input facade reads these) ---
  bool key(KeyCode k) const { return Bit(held_, k); }
  bool keyDown(KeyCode k) const { return Bit(down_, k); }
  bool keyUp(KeyCode k) const { return Bit(up_, k); }
  bool anyKey() const { return held_.any(); }
  // A keyboard key (not a pad button) is held.
  bool anyKeyboardKey() const;
  bool anyKeyDown() const { return down_.any(); }
  // The key of a name (any case); an unknown name is logged once and gives nullopt.
  std::optional<KeyCode> KeyByName(std::string_view name) const;
  // A named axis; an unknown name is logged once and reads 0.
  float axis(std::string_view name) const;
  float axis(InputAxis a) const { return axes_[static_cast<size_t>(a)]; }
  bool mouseButton(int b) const { return ButtonBit(buttonHeld_, b); }
  bool mouseButtonDown(int b) const { return ButtonBit(buttonDown_, b); }
  bool mouseButtonUp(int b) const { return ButtonBit(buttonUp_, b); }
  glm::vec2 mousePosition() const { return mousePosition_; }
  const std::vector<Touch>& touches() const { return touchTracker_.touches(); }
  // The real pads in the order they were connected, then the scripted and injected ones.
  std::vector<std::string> joystickNames() const;
  // Text typed this frame (UTF-8).
  const std::string& inputString() const { return inputString_; }
  // Key presses (with the system's repeats), typed text and composition changes of this frame
  // in arrival order: device first, then script, then injected.
  const std::vector<KeyboardEvent>& keyboardEvents() const { return keyboardEvents_; }
  // The input method's composition (kept until it changes; "" when none) and its caret.
  const std::string& compositionText() const { return composition_; }
  int compositionCursor() const { return compositionCursor_; }
  // Wheel notches this frame (x right, y up).
  glm::vec2 mouseScrollDelta() const { return scrollDelta_; }
  // What moved the pointer last (None until anything has).
  PointerSource pointerSource() const { return pointerSource_; }
  // Whether a keyboard key (not a pad button) has been pressed during this run.
  bool keyboardSeen() const { return keyboardSeen_; }
  // The window lost the keyboard focus or was minimised during this frame's gathering: the
  // player has turned to something else (a running game pauses itself then).
  bool focusLost() const { return focusLost_; }
  // The modifier keys held at this moment by any source.
  KeyModifiers modifiers() const;

  // --- Text input (a text field has the focus) ---
  // Starts SDL's text input (the input method, and on phones the system keyboard); ending
  // puts back what was on before and drops an unfinished composition.
  void BeginTextInput();
  void EndTextInput();
  bool textInputActive() const { return textInputOn_; }
  // Where the input method shows its candidates: the caret, in screen pixels (origin
  // bottom-left).
  void SetTextInputRect(glm::vec2 caretMin, glm::vec2 caretMax);

  // --- Clipboard: the system's when SDL's video runs, otherwise one kept here ---
  std::string clipboardText() const;
  void SetClipboardText(std::string_view utf8);

  bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
  void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

  // --- System cursor: applied when a window exists, kept until then ---
  void SetCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorLockState(CursorLockMode mode);
  CursorLockMode cursorLockState() const { return lockState_; }

 private:
  using KeyBits = std::bitset<kKeyCodeSlots>;
  using ButtonBits = std::bitset<kMouseButtonCount>;

  static bool Bit(const KeyBits& bits, KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeSlots && bits[static_cast<size_t>(i)];
  }
  static bool ButtonBit(const ButtonBits& bits, int b) {
    return b >= 0 && b < kMouseButtonCount && bits[static_cast<size_t>(b)];
  }
  static void SetHeld(KeyBits& source, KeyBits& pressed, KeyCode k, bool down);
  static void SetButton(ButtonBits& source, ButtonBits& pressed, int b, bool down);

  void PollEvents();
  void HandleEvent(const SDL_Event& e);
  void NotifyWindowListeners(const SDL_Event& e);
  void LearnWindow(uint32_t windowId);
  void ApplyScript(uint64_t frame);
  void ApplyInjected();
  void Combine();
  void MovePointer(glm::vec2 screenPosition);
  void AddKey(KeyCode key, bool repeat, KeyModifiers modifiers);
  void AddText(std::string_view utf8);
  void AddComposition(std::string_view utf8, int cursor);
  void ApplyCursor();
  void LogUnknownAxisOnce(std::string_view name) const;
  static void PlugPad(std::vector<std::string>& pads, const std::string& name, bool connected);

  // Per source: what it holds. `pressed*` collects the presses of the frame being gathered.
  KeyBits deviceKeys_, scriptKeys_, injectedKeys_;
  KeyBits pressedKeys_, injectedPressedKeys_;
  KeyBits held_, down_, up_;
  ButtonBits deviceButtons_, scriptButtons_, injectedButtons_;
  ButtonBits pressedButtons_, injectedPressedButtons_;
  ButtonBits buttonHeld_, buttonDown_, buttonUp_;
  std::array<float, kInputAxisCount> scriptAxes_{}, injectedAxes_{}, axes_{};

  glm::vec2 mousePosition_{0, 0};
  glm::vec2 mouseDelta_{0, 0};  // pixels this frame, y up
  std::optional<glm::vec2> injectedMousePosition_;

  struct InjectedTouch {
    int id;
    glm::vec2 position;
    TouchPhase phase;
  };
  std::vector<InjectedTouch> injectedTouches_;
  bool liftInjectedTouches_ = false;
  TouchTracker touchTracker_;
  bool simulateMouseWithTouches_ = true;

  std::string inputString_;
  std::vector<KeyboardEvent> keyboardEvents_;
  std::vector<KeyboardEvent> injectedKeyboard_;  // in call order, applied with the injected source
  std::string composition_;
  int compositionCursor_ = 0;
  glm::vec2 scrollDelta_{0, 0};
  glm::vec2 injectedScroll_{0, 0};
  PointerSource pointerSource_ = PointerSource::None;
  bool keyboardSeen_ = false;
  bool focusLost_ = false;
  bool injectedFocusLost_ = false;
  bool injectedMouseActivity_ = false;
  bool textInputOn_ = false;
  bool textInputWasActive_ = false;
  std::string clipboard_;

  std::unique_ptr<Gamepads> gamepads_;  // behind a pointer: its header holds SDL types
  std::vector<std::string> scriptPads_, injectedPads_;
  AxisKeys horizontalKeys_{{KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}};
  AxisKeys verticalKeys_{{KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}};
  std::optional<InputScript> script_;
  std::string scriptName_;

  std::vector<std::pair<int, WindowEventListener>> windowListeners_;
  int nextListenerId_ = 1;
  std::function<void()> quitHook_;
  glm::ivec2 screenSize_{540, 960};

  uint32_t windowId_ = 0;
  bool cursorVisible_ = true;
  CursorLockMode lockState_ = CursorLockMode::None;
  bool cursorDirty_ = false;

  mutable std::set<std::string, std::less<>> unknownAxesLogged_, unknownKeysLogged_;
};

}  // namespace qs
