// Input (keys, axes, mouse, touches, game pads) as one state per frame, gathered in BeginFrame
// from, in order: SDL's events (when SDL's event subsystem runs; headless runs skip them), the
// scripted timeline, and values injected by code (the autopilot, tests). Sources merge: a key
// or button is held while any source holds it, an axis takes the strongest source.
//
// Input-script format (--input-script FILE): a JSON array of steps (or an object whose
// "timeline" member is that array: a recorded shift is also a script), applied at the start of
// the frame whose Time::frameCount() equals "frame" (the first frame run is 1); steps of one
// frame apply in file order, steps whose frame had passed when the file was loaded at once.
// Each step has "frame" and exactly one of:
//   {"frame": 10, "key": "left", "down": true}       key by lower-case name, held until up
//   {"frame": 12, "axis": "Horizontal", "value": -1}  axis value, held until changed
//   {"frame": 14, "mouse": {"x": 100, "y": 200, "button": 0, "down": true}}
//        move the pointer; with "down" also press (true) or release (false) "button"
//        (0 primary, the default; 1 right; 2 middle; 3, 4 side); with "place": true the
//        pointer is put there without moving ("Mouse X/Y" do not see it: a recording keeps
//        those axes as steps of their own)
//   {"frame": 16, "touch": {"id": 0, "x": 100, "y": 200, "phase": "began"}}
//        finger "id" (default 0) "began", "moved", "ended" or "canceled"; held in between
//   {"frame": 18, "pad": "PS4 Controller", "connected": true}
//        a game pad of that name plugged in (true) or out (false): GetJoystickNames lists it
//   {"frame": 20, "text": "Ana"}                     text typed in that frame (inputString)
// Positions are screen pixels with the origin at the bottom-left and y up, as
// Input::mousePosition reports them. A bad file (not JSON, unknown key or axis name, a step
// without "frame") is reported in one log error and nothing of it is loaded.
#pragma once

#include <SDL.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/cursor_lock_mode.h"
#include "platform/input/gamepads.h"
#include "platform/input/input_axis.h"
#include "platform/input/input_math.h"
#include "platform/input/input_script.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"
#include "platform/input/touch_tracker.h"
#include "platform/loop/runtime.h"

namespace qs {

class InputSystem : public System {
 public:
  using WindowEventListener = std::function<void(const SDL_Event&)>;

  InputSystem();
  ~InputSystem() override;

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
  // A game pad of this name plugged in or out (for GetJoystickNames, after the real ones).
  void InjectPadConnected(std::string_view name);
  void InjectPadDisconnected(std::string_view name);
  // Axes back to 0, injected keys and buttons released, injected fingers lifted (injected pads
  // stay plugged in).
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

  std::string inputString_, injectedText_;

  Gamepads gamepads_;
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
