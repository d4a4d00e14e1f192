/*
 * Merges SDL events, a parsed script and injected calls into one state per frame for keys,
 * buttons, touches, axes, text and keyboard events. Keys and buttons have separate held bits per
 * source, while shared pressed bits latch whatever went down during the frame. BeginFrame drives
 * the work: it clears the per-frame values, polls SDL, applies the script steps that are due,
 * replays what was injected, resolves touches and lets Combine derive the down and up edges.
 * Inject calls made between frames therefore show their effect at the next BeginFrame. Cursor
 * settings are stored first and applied once a window is known.
 */
#include "platform/input/input_system.h"

#include <SDL.h>

#include <algorithm>

#include "platform/content/paths.h"
#include "platform/device/application.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/input/gamepads.h"
#include "platform/loop/clock.h"

namespace qs {
namespace {

constexpr size_t Index(KeyCode k) { return static_cast<size_t>(k); }

// SDL numbers mouse buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
int ButtonFromSdl(uint8_t sdlButton) {
  // The result counts 0 left, 1 right, 2 middle, so SDL's 2 and 3 trade places. The -1 for other
  // buttons is dropped by SetButton's range check.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Events accepted here go to the window listeners, and HandleEvent returns before the gamepads or
// the input switch see them.
bool IsWindowEvent(uint32_t type) {
  switch (type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
    case SDL_DISPLAYEVENT:
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return true;
    default: return false;
  }
}

}  // namespace

InputSystem::InputSystem() : gamepads_(std::make_unique<Gamepads>()), quitHook_([] { Application::Quit(); }) {}

InputSystem* InputSystem::Find() {
  // Callers must expect null, either because no runtime is current or because it has no
  // InputSystem.
  InputSystem* system = Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputSystem>() : nullptr;
  static LogOnce noSystem;
  if (!system) noSystem.Warning("Input used in a runtime without an InputSystem: nothing is pressed, no cursor set");
  return system;
}

// Defined here, where gamepads.h is included, because deleting through the unique_ptr needs the
// complete Gamepads type.
InputSystem::~InputSystem() = default;

// Latches a press only when this source goes from up to down. A release leaves the latch alone, so
// a key that goes down and up between two frames ends with source false but pressed true, and
// Combine still reports the tap.
void InputSystem::SetHeld(KeyBits& source, KeyBits& pressed, KeyCode k, bool down) {
  const size_t i = Index(k);
  // Slot 0 stands for no key, and codes past the table are ignored.
  if (i == 0 || i >= kKeyCodeSlots) return;
  if (down && !source[i]) pressed[i] = true;
  source[i] = down;
}

void InputSystem::SetButton(ButtonBits& source, ButtonBits& pressed, int b, bool down) {
  if (b < 0 || b >= kMouseButtonCount) return;
  const size_t i = static_cast<size_t>(b);
  if (down && !source[i]) pressed[i] = true;
  source[i] = down;
}

// ---------------------------------------------------------------------------------------------
// The frame

void InputSystem::BeginFrame() {
  // Only per-frame values are cleared. The held bits of each source, the pointer position and the
  // script and injected axes carry over until something changes them.
  pressedKeys_.reset();
  pressedButtons_.reset();
  mouseDelta_ = {0, 0};
  scrollDelta_ = {0, 0};
  inputString_.clear();
  keyboardEvents_.clear();
  focusLost_ = false;
  touchTracker_.BeginFrame();
  gamepads_->BeginFrame();

  // Without SDL's event subsystem the script and injected input still work. Injected input comes
  // last, so its pointer position wins over the other two in the same frame.
  if (SDL_WasInit(SDL_INIT_EVENTS)) PollEvents();
  if (script_) ApplyScript(Time::frameCount());
  ApplyInjected();

  touchTracker_.Resolve();
  Combine();
  // Retries cursor settings that found no window when they were made.
  if (cursorDirty_) ApplyCursor();
}

void InputSystem::PollEvents() {
  gamepads_->Start(Paths::Join(Paths::AssetsDir(), "gamecontrollerdb.txt"));
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void InputSystem::HandleEvent(const SDL_Event& e) {
  if (IsWindowEvent(e.type)) {
    if (e.type == SDL_WINDOWEVENT) {
      LearnWindow(e.window.windowID);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          e.window.event == SDL_WINDOWEVENT_HIDDEN) {  // a browser tab put away
        // Marks this frame only, since BeginFrame clears it. The held keys are not released here.
        focusLost_ = true;
      }
    }
    NotifyWindowListeners(e);
    // Listeners hear of the quit before the hook acts on it.
    if (e.type == SDL_QUIT && quitHook_) quitHook_();
    return;
  }
  // Gamepads get the first look, and an event they claim goes no further.
  if (gamepads_->HandleEvent(e)) return;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      LearnWindow(e.key.windowID);
      auto k = KeyCodeFromSdl(e.key.keysym.sym);
      if (!k) break;
      const bool down = e.type == SDL_KEYDOWN;
      // A repeat leaves the held state alone but still becomes a keyboard event below, marked as a
      // repeat. Releases change the held state and make no event.
      if (!e.key.repeat) SetHeld(deviceKeys_, pressedKeys_, *k, down);
      if (down) {
        const Uint16 mod = e.key.keysym.mod;
        AddKey(*k, e.key.repeat != 0,
               {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0});
      }
      break;
    }
    case SDL_TEXTINPUT: AddText(e.text.text); break;
    case SDL_TEXTEDITING: AddComposition(e.edit.text, e.edit.start); break;
    case SDL_TEXTEDITING_EXT:
      // The long form (with SDL_HINT_IME_SUPPORT_EXTENDED_TEXT): its text is ours to free.
      AddComposition(e.editExt.text ? e.editExt.text : "", e.editExt.start);
      // AddComposition has already copied the text, and SDL_free accepts null.
      SDL_free(e.editExt.text);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With a flipped wheel SDL reports both axes negated, so a preciseY of -1 becomes +1 again
      // here.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      scrollDelta_ += glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
      break;
    }
    case SDL_MOUSEMOTION:
      // Touches already arrive as finger events; SDL's mouse copies of them would count twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      LearnWindow(e.motion.windowID);
      pointerSource_ = PointerSource::Mouse;
      // Assigned directly instead of through MovePointer, because the relative motion is added
      // separately below and would otherwise count twice. yrel is negated there because SDL's y
      // grows downwards.
      mousePosition_ = WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, screenSize_.y);
      // Relative movement, so a locked cursor (which does not move) still gives "Mouse X/Y".
      mouseDelta_ += glm::vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      LearnWindow(e.button.windowID);
      pointerSource_ = PointerSource::Mouse;
      // If motion events already brought the pointer here the delta gains nothing. Otherwise the
      // jump to the click position counts as movement.
      MovePointer(WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, screenSize_.y));
      SetButton(deviceButtons_, pressedButtons_, ButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mouse never makes touches: the game tells the two apart.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions of the window, so the result depends on
      // screenSize_ being current.
      const glm::vec2 p = NormalizedToScreen({e.tfinger.x, e.tfinger.y}, screenSize_.x, screenSize_.y);
      const int64_t id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN) {
        touchTracker_.Begin(TouchTracker::Source::Device, id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        touchTracker_.Move(TouchTracker::Source::Device, id, p);
      } else {
        touchTracker_.End(TouchTracker::Source::Device, id, p);
      }
      break;
    }
    default: break;
  }
}

// Steps of skipped frames are caught up together. If the count goes from 10 to 13, the steps for
// 11, 12 and 13 all apply now, in timeline order, and a key pressed at 11 and released at 13 still
// shows as a tap through the latch.
void InputSystem::ApplyScript(uint64_t frame) {
  for (const InputScriptStep& s : script_->TakeDue(frame)) {
    switch (s.kind) {
      case InputScriptStep::Kind::Key:
        // A repeat is only an event; pad buttons make no keyboard events (as real pads do not).
        if (!s.repeat) SetHeld(scriptKeys_, pressedKeys_, s.key, s.down);
        if (s.down && static_cast<int>(s.key) < static_cast<int>(KeyCode::JoystickButton0)) {
          // modifiers() reads the live source bits, so a Shift step applied earlier in this same
          // loop already counts.
          AddKey(s.key, s.repeat, modifiers());
        }
        break;
      case InputScriptStep::Kind::Pad: PlugPad(scriptPads_, s.text, s.down); break;
      case InputScriptStep::Kind::Text: AddText(s.text); break;
      case InputScriptStep::Kind::Composition: AddComposition(s.text, s.cursor); break;
      // The value holds on later frames until another step sets this axis, because BeginFrame does
      // not reset it.
      case InputScriptStep::Kind::Axis: scriptAxes_[static_cast<size_t>(s.axis)] = s.value; break;
      case InputScriptStep::Kind::Mouse:
        // Placing the pointer adds nothing to mouseDelta_, while a move adds the whole distance.
        if (s.place) {
          mousePosition_ = s.position;
        } else {
          MovePointer(s.position);
        }
        pointerSource_ = PointerSource::Mouse;
        if (s.hasButton) SetButton(scriptButtons_, pressedButtons_, s.button, s.down);
        scrollDelta_.y += s.scroll;
        break;
      case InputScriptStep::Kind::Touch: {
        // Only Move and End can clear this, because a touch that begins needs no earlier one.
        bool known = true;
        if (s.phase == TouchPhase::Began) {
          touchTracker_.Begin(TouchTracker::Source::Script, s.touchId, s.position);
        } else if (s.phase == TouchPhase::Moved) {
          known = touchTracker_.Move(TouchTracker::Source::Script, s.touchId, s.position);
        } else {
          known =
              touchTracker_.End(TouchTracker::Source::Script, s.touchId, s.position, s.phase == TouchPhase::Canceled);
        }
        if (!known) {
          Log::Warning("Input script " + scriptName_ + ": frame " + std::to_string(s.frame) + " moves or lifts touch " +
                       std::to_string(s.touchId) + ", which is not down");
        }
        break;
      }
    }
  }
}

// Drains what the Inject calls stored since the last frame. Each queue, latch and flag is emptied
// as it is merged, so it counts for one frame only. The injected held bits and axes are not
// touched, because Combine reads them directly.
void InputSystem::ApplyInjected() {
  pressedKeys_ |= injectedPressedKeys_;
  injectedPressedKeys_.reset();
  pressedButtons_ |= injectedPressedButtons_;
  injectedPressedButtons_.reset();
  // Only the last position injected since the previous frame is kept, so the delta is one straight
  // jump to it.
  if (injectedMousePosition_) {
    MovePointer(*injectedMousePosition_);
    injectedMousePosition_.reset();
  }
  // Needed apart from the position, because a button or scroll injected alone must also make the
  // mouse the pointer source.
  if (injectedMouseActivity_) {
    pointerSource_ = PointerSource::Mouse;
    injectedMouseActivity_ = false;
  }
  scrollDelta_ += injectedScroll_;
  injectedScroll_ = {0, 0};
  focusLost_ = focusLost_ || injectedFocusLost_;
  injectedFocusLost_ = false;
  // Runs before the queue is replayed, so a touch injected after ClearInjected starts anew and is
  // not lifted along with the old ones.
  if (liftInjectedTouches_) {
    touchTracker_.EndAll(TouchTracker::Source::Injected);
    liftInjectedTouches_ = false;
  }
  for (const InjectedTouch& t : injectedTouches_) {
    switch (t.phase) {
      case TouchPhase::Began: touchTracker_.Begin(TouchTracker::Source::Injected, t.id, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: touchTracker_.Move(TouchTracker::Source::Injected, t.id, t.position); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        touchTracker_.End(TouchTracker::Source::Injected, t.id, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }
  injectedTouches_.clear();
  // Replayed in injection order, so keys, text and compositions keep their sequence. The modifiers
  // are those recorded at injection, not the ones held now.
  for (KeyboardEvent& k : injectedKeyboard_) {
    switch (k.kind) {
      case KeyboardEvent::Kind::Key: AddKey(k.key, k.repeat, k.modifiers); break;
      case KeyboardEvent::Kind::Text: AddText(k.text); break;
      case KeyboardEvent::Kind::Composition: AddComposition(k.text, k.cursor); break;
    }
  }
  injectedKeyboard_.clear();
}

void InputSystem::AddKey(KeyCode key, bool repeat, KeyModifiers modifiers) {
  // Pad button codes start at JoystickButton0 and are no sign of a keyboard.
  if (static_cast<int>(key) < static_cast<int>(KeyCode::JoystickButton0)) keyboardSeen_ = true;
  KeyboardEvent e;
  e.key = key;
  e.repeat = repeat;
  e.modifiers = modifiers;
  keyboardEvents_.push_back(std::move(e));
}

void InputSystem::AddText(std::string_view utf8) {
  if (utf8.empty()) return;
  // The same text goes two ways. Typing "a" and then "b" in one frame gives the string "ab" and
  // two separate events, which keep their place among the key presses.
  inputString_ += utf8;
  KeyboardEvent e;
  e.kind = KeyboardEvent::Kind::Text;
  e.text = std::string(utf8);
  keyboardEvents_.push_back(std::move(e));
}

void InputSystem::AddComposition(std::string_view utf8, int cursor) {
  if (utf8 == composition_ && cursor == compositionCursor_) return;  // SDL repeats itself on focus changes
  // The composition outlives the frame, so only a change makes an event. Going from "ab" to empty
  // is such a change and tells readers that composing has ended.
  composition_ = std::string(utf8);
  compositionCursor_ = std::max(0, cursor);
  KeyboardEvent e;
  e.kind = KeyboardEvent::Kind::Composition;
  e.text = composition_;
  e.cursor = compositionCursor_;
  keyboardEvents_.push_back(std::move(e));
}

bool InputSystem::anyKeyboardKey() const {
  // Starts past the no-key slot and stops before the pad buttons. It reads the held state from the
  // last Combine, so a key tapped within one frame does not count.
  for (size_t i = 1; i < Index(KeyCode::JoystickButton0); ++i) {
    if (held_[i]) return true;
  }
  return false;
}

KeyModifiers InputSystem::modifiers() const {
  // Built from the sources and not from held_, which still describes the previous frame while
  // events, script steps and injections are being applied.
  const KeyBits held = deviceKeys_ | scriptKeys_ | injectedKeys_;
  auto any = [&held](KeyCode a, KeyCode b) { return held[Index(a)] || held[Index(b)]; };
  return {any(KeyCode::LeftShift, KeyCode::RightShift), any(KeyCode::LeftControl, KeyCode::RightControl),
          any(KeyCode::LeftAlt, KeyCode::RightAlt), any(KeyCode::LeftCommand, KeyCode::RightCommand)};
}

// Must run after all sources have written their bits, because the edges compare this frame's union
// with the previous one. A key let go by one source stays held, with no up edge, while another
// source still holds it.
void InputSystem::Combine() {
  // Keys: any source holds; pad buttons count as the joystick-button keys.
  KeyBits heldNow = deviceKeys_ | scriptKeys_ | injectedKeys_;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    // Relies on every SDL pad button having a key code, since the result is dereferenced directly.
    const size_t i = Index(*KeyCodeFromPadButton(b));
    if (gamepads_->buttonHeld(b)) heldNow[i] = true;
    if (gamepads_->buttonPressedThisFrame(b)) pressedKeys_[i] = true;
  }
  // NextButtonEdge's rule for all slots at once, a machine word at a time.
  const KeyBits wasHeld = held_;
  // The old state must be saved before this line, as both edges below depend on it.
  held_ = heldNow;
  // Was up, now held: down only. Was held, now up: up only. Was up, now up, but pressed in
  // between: both down and up, so a tap is not lost. Was held, released and pressed again within
  // the frame: neither edge.
  down_ = ~wasHeld & (heldNow | pressedKeys_);
  up_ = (wasHeld & ~heldNow) | (~wasHeld & ~heldNow & pressedKeys_);

  // Touches stand in for the primary mouse button; the pointer follows the first finger down.
  ButtonBits buttonsNow = deviceButtons_ | scriptButtons_ | injectedButtons_;
  if (simulateMouseWithTouches_ && !touches().empty()) {
    const Touch* primary = nullptr;
    for (const Touch& t : touches()) {
      // Lifted fingers are still in the list during the frame they end, but they no longer hold
      // the button.
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
      // The first finger still down in list order leads. When it lifts while another stays, the
      // next one takes over the pointer and button 0 remains held.
      if (!primary) primary = &t;
      buttonsNow[0] = true;
      if (t.phase == TouchPhase::Began) pressedButtons_[0] = true;
    }
    // With every finger lifted, the pointer stays where the first one left the screen.
    MovePointer((primary ? primary : &touches().front())->position);
    pointerSource_ = PointerSource::Touch;
  }
  // Runs after the touch block, so simulated presses get the same edge treatment as real buttons.
  for (size_t i = 0; i < kMouseButtonCount; ++i) {
    const ButtonEdge e = NextButtonEdge(buttonHeld_[i], buttonsNow[i], pressedButtons_[i]);
    buttonHeld_[i] = e.held;
    buttonDown_[i] = e.down;
    buttonUp_[i] = e.up;
  }

  auto at = [](const std::array<float, kInputAxisCount>& a, InputAxis x) { return a[static_cast<size_t>(x)]; };
  // held_ already has this frame's state, pad button codes included, so axis keys respond at once.
  // A tap that ended within the frame gives no deflection.
  auto key = [this](KeyCode k) { return held_[Index(k)]; };
  auto anyHeld = [&key](const std::vector<KeyCode>& keys) { return std::any_of(keys.begin(), keys.end(), key); };
  const float keysH = DigitalAxis(anyHeld(horizontalKeys_.negative), anyHeld(horizontalKeys_.positive));
  const float keysV = DigitalAxis(anyHeld(verticalKeys_.negative), anyHeld(verticalKeys_.positive));
  axes_[static_cast<size_t>(InputAxis::Horizontal)] =
      StrongestAxis({keysH, gamepads_->horizontal(), at(scriptAxes_, InputAxis::Horizontal),
                     at(injectedAxes_, InputAxis::Horizontal)});
  axes_[static_cast<size_t>(InputAxis::Vertical)] = StrongestAxis(
      {keysV, gamepads_->vertical(), at(scriptAxes_, InputAxis::Vertical), at(injectedAxes_, InputAxis::Vertical)});
  // mouseDelta_ also holds the pointer moves made for touches above, so a dragged finger drives
  // the mouse axes while touches simulate the mouse.
  axes_[static_cast<size_t>(InputAxis::MouseX)] = StrongestAxis(
      {mouseDelta_.x * kMouseAxisPerPixel, at(scriptAxes_, InputAxis::MouseX), at(injectedAxes_, InputAxis::MouseX)});
  axes_[static_cast<size_t>(InputAxis::MouseY)] = StrongestAxis(
      {mouseDelta_.y * kMouseAxisPerPixel, at(scriptAxes_, InputAxis::MouseY), at(injectedAxes_, InputAxis::MouseY)});
}

void InputSystem::MovePointer(glm::vec2 screenPosition) {
  // Several moves in one frame add up. Going from (10, 10) to (15, 10) and then to (15, 30) gives
  // a delta of (5, 20).
  mouseDelta_ += screenPosition - mousePosition_;
  mousePosition_ = screenPosition;
}

std::optional<KeyCode> InputSystem::KeyByName(std::string_view name) const {
  auto key = KeyCodeFromName(name);
  // Each unknown name is logged once, so a lookup repeated every frame does not flood the log.
  if (!key && !unknownKeysLogged_.contains(name)) {
    unknownKeysLogged_.emplace(name);
    Log::Error("Unknown key name \"" + std::string(name) + "\"");
  }
  return key;
}

float InputSystem::axis(std::string_view name) const {
  if (auto a = InputAxisFromName(name)) return axis(*a);
  LogUnknownAxisOnce(name);
  return 0.0f;
}

// Shared by axis() and SetInjectedAxis, so a name reported by one is not reported again by the
// other.
void InputSystem::LogUnknownAxisOnce(std::string_view name) const {
  if (unknownAxesLogged_.contains(name)) return;
  unknownAxesLogged_.emplace(name);
  Log::Error("Input axis \"" + std::string(name) + "\" is not set up");
}

// ---------------------------------------------------------------------------------------------
// Window wiring

int InputSystem::AddWindowEventListener(WindowEventListener listener) {
  // Ids only count up, so removing an id a second time cannot hit a newer listener.
  const int id = nextListenerId_++;
  windowListeners_.emplace_back(id, std::move(listener));
  return id;
}

void InputSystem::RemoveWindowEventListener(int id) {
  std::erase_if(windowListeners_, [id](const auto& l) { return l.first == id; });
}

void InputSystem::NotifyWindowListeners(const SDL_Event& e) {
  // A copy, so a listener may add or remove listeners.
  const auto listeners = windowListeners_;
  // A listener removed by an earlier one during this event is still called from the copy, and one
  // added now first hears the next event.
  for (const auto& [id, listener] : listeners) {
    if (listener) listener(e);
  }
}

void InputSystem::SetScreenSize(int width, int height) {
  // The previous size is kept, because the y flip and the finger scaling depend on it.
  if (width <= 0 || height <= 0) {
    Log::Warning("Input: ignored screen size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  screenSize_ = {width, height};
}

void InputSystem::SetWindow(SDL_Window* window) {
  // A null window resets the id to 0, which lets LearnWindow adopt the next window that sends an
  // event.
  windowId_ = window ? SDL_GetWindowID(window) : 0;
  if (windowId_) ApplyCursor();
}

void InputSystem::LearnWindow(uint32_t windowId) {
  // The first window seen is kept. SDL uses id 0 for no window.
  if (windowId_ != 0 || windowId == 0) return;
  windowId_ = windowId;
  ApplyCursor();
}

// ---------------------------------------------------------------------------------------------
// Cursor

void InputSystem::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ApplyCursor();
}

void InputSystem::SetCursorLockState(CursorLockMode mode) {
  lockState_ = mode;
  ApplyCursor();
}

void InputSystem::ApplyCursor() {
  // The window is looked up by id each time and no pointer is kept, so a window destroyed
  // meanwhile gives null and the settings wait.
  SDL_Window* window = windowId_ && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId_) : nullptr;
  if (!window) {
    cursorDirty_ = true;  // kept until a window exists
    return;
  }
  cursorDirty_ = false;
  SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
  // Locked uses relative mode, in which the cursor stays put and only motion is reported; Confined
  // grabs the window. Both are set on every call, so changing mode switches the other one off.
  SDL_SetRelativeMouseMode(lockState_ == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowGrab(window, lockState_ == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
}

// ---------------------------------------------------------------------------------------------
// Script and injection

bool InputSystem::LoadScript(const std::string& path) {
  if (!Files::Exists(path)) {
    Log::Error("Input script " + path + ": cannot be read (no such file)");
    return false;
  }
  std::optional<std::string> text = Files::ReadAllText(path, InputScript::kMaxFileBytes);
  if (!text) return false;  // logged with the reason and the file's name
  return LoadScriptText(*text, path);
}

bool InputSystem::LoadScriptText(std::string_view text, const std::string& sourceName) {
  std::string error;
  std::optional<InputScript> parsed = InputScript::Parse(text, &error);
  // A failed parse returns before script_ is touched, so a script loaded earlier keeps running.
  if (!parsed) {
    Log::Error("Input script " + sourceName + ": " + error);
    return false;
  }
  Log::Info("Input script " + sourceName + ": " + std::to_string(parsed->steps().size()) + " steps");
  // Step frames are compared with Time::frameCount(), not with the moment of loading. A script
  // loaded at frame 100 has all its steps up to the next frame applied together.
  script_ = std::move(parsed);
  scriptName_ = sourceName;
  return true;
}

void InputSystem::SetInjectedAxis(std::string_view name, float value) {
  auto a = InputAxisFromName(name);
  if (!a) {
    LogUnknownAxisOnce(name);
    return;
  }
  // Stays in force on every frame until it is set again or ClearInjected zeroes it.
  injectedAxes_[static_cast<size_t>(*a)] = value;
}

void InputSystem::InjectKeyDown(KeyCode key) {
  SetHeld(injectedKeys_, injectedPressedKeys_, key, true);
  // Pad buttons make no keyboard events, as real pads do not.
  if (static_cast<int>(key) >= static_cast<int>(KeyCode::JoystickButton0)) return;
  KeyboardEvent e;
  e.key = key;
  // Read after SetHeld, so injecting LeftShift yields an event that already carries Shift.
  e.modifiers = modifiers();
  injectedKeyboard_.push_back(std::move(e));
}

// The latch set by InjectKeyDown survives, so a down and up injected between frames shows as a
// press and a release in the same frame.
void InputSystem::InjectKeyUp(KeyCode key) { SetHeld(injectedKeys_, injectedPressedKeys_, key, false); }

void InputSystem::InjectMouseButton(int button, bool down) {
  SetButton(injectedButtons_, injectedPressedButtons_, button, down);
  injectedMouseActivity_ = true;
}

void InputSystem::InjectMousePosition(glm::vec2 screenPosition) {
  injectedMousePosition_ = screenPosition;
  injectedMouseActivity_ = true;
}

void InputSystem::InjectMouseScroll(glm::vec2 notches) {
  // Adds up until the next frame, so 1 notch and then 2 more arrive as 3.
  injectedScroll_ += notches;
  injectedMouseActivity_ = true;
}

void InputSystem::InjectTouch(int fingerId, glm::vec2 screenPosition, TouchPhase phase) {
  // Every phase is queued, so a touch can begin, move and end between two frames without losing a
  // step.
  injectedTouches_.push_back({fingerId, screenPosition, phase});
}

// Empty text may be queued, but AddText drops it on replay.
void InputSystem::InjectText(std::string_view utf8) {
  KeyboardEvent e;
  e.kind = KeyboardEvent::Kind::Text;
  e.text = std::string(utf8);
  injectedKeyboard_.push_back(std::move(e));
}

void InputSystem::InjectComposition(std::string_view utf8, int cursor) {
  KeyboardEvent e;
  e.kind = KeyboardEvent::Kind::Composition;
  e.text = std::string(utf8);
  e.cursor = cursor;
  injectedKeyboard_.push_back(std::move(e));
}

void InputSystem::InjectFocusLost() { injectedFocusLost_ = true; }

void InputSystem::PlugPad(std::vector<std::string>& pads, const std::string& name, bool connected) {
  if (connected) {
    // Equal names are kept as separate pads. Plugging in "A" twice and unplugging it once leaves
    // one "A", and unplugging an unknown name does nothing.
    pads.push_back(name);
    return;
  }
  auto it = std::find(pads.begin(), pads.end(), name);
  if (it != pads.end()) pads.erase(it);
}

void InputSystem::InjectPadConnected(std::string_view name) { PlugPad(injectedPads_, std::string(name), true); }
void InputSystem::InjectPadDisconnected(std::string_view name) { PlugPad(injectedPads_, std::string(name), false); }

std::vector<std::string> InputSystem::joystickNames() const {
  std::vector<std::string> names = gamepads_->names();
  // Device pads come first, then script pads, then injected ones, so plugging in a device shifts
  // the positions of the others.
  names.insert(names.end(), scriptPads_.begin(), scriptPads_.end());
  names.insert(names.end(), injectedPads_.begin(), injectedPads_.end());
  return names;
}

void InputSystem::SetAxisKeys(InputAxis axis, AxisKeys keys) {
  if (axis == InputAxis::Horizontal) {
    horizontalKeys_ = std::move(keys);
  } else if (axis == InputAxis::Vertical) {
    verticalKeys_ = std::move(keys);
  } else {
    Log::Error("Input: the mouse axes take no keys");
  }
}

const InputSystem::AxisKeys& InputSystem::axisKeys(InputAxis axis) const {
  // Static because the function returns a reference, which must outlive the call for the mouse
  // axes.
  static const AxisKeys none;
  if (axis == InputAxis::Horizontal) return horizontalKeys_;
  if (axis == InputAxis::Vertical) return verticalKeys_;
  return none;
}

void InputSystem::ClearInjected() {
  injectedAxes_.fill(0.0f);
  // Dropping the held bits makes Combine report a release at the next frame, unless another source
  // still holds the key.
  injectedKeys_.reset();
  injectedButtons_.reset();
  injectedMousePosition_.reset();
  injectedTouches_.clear();
  injectedKeyboard_.clear();
  injectedScroll_ = {0, 0};
  // Only requested here. The lift happens in the next BeginFrame, so touches end as part of a
  // frame like any others.
  liftInjectedTouches_ = true;
}

// ---------------------------------------------------------------------------------------------
// Text input and clipboard

void InputSystem::BeginTextInput() {
  // Calls do not nest: a second begin is ignored, and a single EndTextInput ends the session.
  if (textInputOn_) return;
  textInputOn_ = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // SDL starts text input on desktops by itself; what we found is what we leave behind.
  textInputWasActive_ = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StartTextInput();
}

void InputSystem::EndTextInput() {
  if (!textInputOn_) return;
  textInputOn_ = false;
  // An unfinished composition is dropped with the focus (the input method drops it too).
  composition_.clear();
  // Reset directly and not through AddComposition, so no event announces the end.
  compositionCursor_ = 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Text input that was already running before BeginTextInput is left on.
  if (!textInputWasActive_) SDL_StopTextInput();
}

void InputSystem::SetTextInputRect(glm::vec2 caretMin, glm::vec2 caretMax) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // The caret comes with its origin at the bottom left, while SDL wants the top edge measured from
  // above. With a screen height of 1080 and a caret from y 100 to 130, the rectangle starts at 950
  // and is 30 high. A caret of zero width becomes 1 pixel wide.
  SDL_Rect r{static_cast<int>(caretMin.x), static_cast<int>(static_cast<float>(screenSize_.y) - caretMax.y),
             std::max(1, static_cast<int>(caretMax.x - caretMin.x)),
             std::max(1, static_cast<int>(caretMax.y - caretMin.y))};
  SDL_SetTextInputRect(&r);
}

std::string InputSystem::clipboardText() const {
  // Without SDL video the clipboard is a plain string inside this object, which SetClipboardText
  // fills, so copy and paste still work within the program.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return clipboard_;
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocates the returned text, and the caller must free it once copied.
  SDL_free(text);
  return out;
}

void InputSystem::SetClipboardText(std::string_view utf8) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    clipboard_ = std::string(utf8);
    return;
  }
  // A string_view need not end in a null character, which SDL's C string argument requires.
  const std::string copy(utf8);
  if (SDL_SetClipboardText(copy.c_str()) != 0) Log::Warning(std::string("Cannot set the clipboard: ") + SDL_GetError());
}

}  // namespace qs
