#include "input/shift_recorder.h"

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/loop/clock.h"

namespace qs::InputMapper {
namespace {

// Every key the game has a name for (the script names keys).
const std::vector<KeyCode>& NamedKeys() {
  static const std::vector<KeyCode> keys = [] {
    std::vector<KeyCode> out;
    for (int i = 1; i < kKeyCodeSlots; ++i) {
      if (!KeyName(static_cast<KeyCode>(i)).empty()) out.push_back(static_cast<KeyCode>(i));
    }
    return out;
  }();
  return keys;
}

}  // namespace

void ShiftRecorder::BeginFrame() {
  if (const InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) Capture(*input, Time::frameCount());
}

// A mouse button as the input system combined it this frame; `step` is its step with `down`
// still to set. Held from up to down: a press; back up: a release; a press and release within
// the frame (down without being held): both, which the script turns into the same edge.
void ShiftRecorder::Edge(uint64_t frame, bool held, bool down, bool& wasHeld, InputScriptStep step) {
  step.frame = frame;
  if (held != wasHeld) {
    step.down = held;
    timeline_.push_back(step);
  } else if (!held && down) {
    step.down = true;
    timeline_.push_back(step);
    step.down = false;
    timeline_.push_back(step);
  }
  wasHeld = held;
}

void ShiftRecorder::Capture(const InputSystem& input, uint64_t frame) {
  // The keyboard's events in the order they came: presses (a press step makes one), the
  // system's repeats, text typed and the input method's composition.
  std::vector<bool> pressed(kKeyCodeSlots, false);
  for (const KeyboardEvent& e : input.keyboardEvents()) {
    InputScriptStep step;
    step.frame = frame;
    switch (e.kind) {
      case KeyboardEvent::Kind::Key:
        if (KeyName(e.key).empty()) continue;
        step.kind = InputScriptStep::Kind::Key;
        step.key = e.key;
        step.down = true;
        step.repeat = e.repeat;
        if (!e.repeat) pressed[static_cast<size_t>(e.key)] = true;
        break;
      case KeyboardEvent::Kind::Text:
        step.kind = InputScriptStep::Kind::Text;
        step.text = e.text;
        break;
      case KeyboardEvent::Kind::Composition:
        step.kind = InputScriptStep::Kind::Composition;
        step.text = e.text;
        step.cursor = e.cursor;
        break;
    }
    timeline_.push_back(std::move(step));
  }
  // Then what is held: presses without an event (pad buttons), and releases.
  for (KeyCode k : NamedKeys()) {
    const size_t i = static_cast<size_t>(k);
    const bool held = input.key(k);
    const bool down = input.keyDown(k);
    InputScriptStep step;
    step.frame = frame;
    step.kind = InputScriptStep::Kind::Key;
    step.key = k;
    if (!keysHeld_[i] && (held || down) && !pressed[i]) {
      step.down = true;
      timeline_.push_back(step);
    }
    if (keysHeld_[i] ? !held : (!held && down)) {
      step.down = false;
      timeline_.push_back(step);
    }
    keysHeld_[i] = held;
  }
  for (int a = 0; a < kInputAxisCount; ++a) {
    const float v = input.axis(static_cast<InputAxis>(a));
    if (v == axes_[static_cast<size_t>(a)]) continue;
    axes_[static_cast<size_t>(a)] = v;
    InputScriptStep step;
    step.frame = frame;
    step.kind = InputScriptStep::Kind::Axis;
    step.axis = static_cast<InputAxis>(a);
    step.value = v;
    timeline_.push_back(step);
  }
  InputScriptStep pointer;
  pointer.frame = frame;
  pointer.kind = InputScriptStep::Kind::Mouse;
  pointer.position = input.mousePosition();
  // The pointer's movement reaches the game as the "Mouse X/Y" axes, recorded above.
  pointer.place = true;
  if (pointer.position != pointer_) {
    pointer_ = pointer.position;
    timeline_.push_back(pointer);
  }
  if (const float scroll = input.mouseScrollDelta().y; scroll != 0) {
    InputScriptStep wheel = pointer;
    wheel.scroll = scroll;
    timeline_.push_back(wheel);
  }
  pointer.hasButton = true;
  for (int b = 0; b < kMouseButtonCount; ++b) {
    pointer.button = b;
    bool was = buttonsHeld_[static_cast<size_t>(b)];
    Edge(frame, input.mouseButton(b), input.mouseButtonDown(b), was, pointer);
    buttonsHeld_[static_cast<size_t>(b)] = was;
  }
  for (const Touch& t : input.touches()) {
    if (t.phase == TouchPhase::Stationary) continue;
    InputScriptStep step;
    step.frame = frame;
    step.kind = InputScriptStep::Kind::Touch;
    step.touchId = t.fingerId;
    step.position = t.position;
    step.phase = t.phase;
    timeline_.push_back(step);
  }
  const std::vector<std::string> pads = input.joystickNames();
  if (pads != pads_) {
    auto plug = [this, frame](const std::string& name, bool connected) {
      InputScriptStep step;
      step.frame = frame;
      step.kind = InputScriptStep::Kind::Pad;
      step.text = name;
      step.down = connected;
      timeline_.push_back(step);
    };
    // Pads come and go one at a time: the ones unplugged go, the new ones join the end. A list
    // that changed otherwise is replugged whole, so the replay keeps its order.
    std::vector<std::string> kept;
    for (const std::string& name : pads_) {
      if (std::count(kept.begin(), kept.end(), name) < std::count(pads.begin(), pads.end(), name)) kept.push_back(name);
    }
    const bool appended = kept.size() <= pads.size() && std::equal(kept.begin(), kept.end(), pads.begin());
    std::vector<std::string> remaining = pads_;
    for (const std::string& name : pads_) {
      const bool goes = !appended || std::count(remaining.begin(), remaining.end(), name) >
                                         std::count(kept.begin(), kept.end(), name);
      if (!goes) continue;
      remaining.erase(std::find(remaining.begin(), remaining.end(), name));
      plug(name, false);
    }
    for (size_t i = appended ? kept.size() : 0; i < pads.size(); ++i) plug(pads[i], true);
    pads_ = pads;
  }
}

}  // namespace qs::InputMapper
