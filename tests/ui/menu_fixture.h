// Menus on the headless UI fixture: a view manager on the canvas, views made by name (a fade
// group unless told otherwise), animated buttons with each look, and a record of every state
// machine's changes by frame, as the trace would show them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/fsm.h"
#include "data/input_so.h"
#include "input/input_device_component.h"
#include "input/input_device_system.h"
#include "platform/content/resources.h"
#include "platform/loop/clock.h"
#include "platform/ui/canvas_group.h"
#include "support/ui_fixture.h"
#include "ui/animated_button.h"
#include "ui/bubble_button_animation.h"
#include "ui/sprite_swap_button_animation.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"
#include "ui/tint_button_animation.h"

namespace qs::test {

struct StateChange {
  uint64_t frame;
  std::string actor;
  std::string state;
  bool operator==(const StateChange&) const = default;
};

class MenuTest : public UiTest {
 public:
  MenuTest() {
    svm = &canvasObject->AddComponent<StateViewManager>();
    FSMTrace::SetObserver([this](const char* actor, const char* state) {
      changes.push_back({Time::frameCount(), actor, state});
    });
  }
  ~MenuTest() override {
    rt.ResetScene();
    FSMTrace::SetObserver({});
    Time::SetTimeScale(1);
  }

  // The player's input device as the game has it, on the shipped keyboard description or on a
  // pad's (with no pad plugged in, the device stays the one chosen).
  InputMapper::InputDeviceComponent& AddPlayerInput(bool pad = false) {
    using namespace InputMapper;
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("PlayerInput");
    auto& player = o.AddComponent<InputDeviceComponent>();
    InputSO* keyboard = Resources::Load<InputSO>("Input/Keyboard");
    InputSO* generic = Resources::Load<InputSO>("Input/GenericPad");
    player.supportedDevices = {keyboard, generic};
    player.currentDevice = pad ? generic : keyboard;
    o.AddComponent<InputDeviceSystem>().idc = &player;
    return player;
  }
  StateView& MakeView(const std::string& name, bool fade = true, float animationTime = 1.0f) {
    SceneObject& o = Rect(name, {0, 0}, {1080, 1920});
    if (fade) o.AddComponent<CanvasGroup>();
    auto& v = o.AddComponent<StateView>();
    v.animationTime = animationTime;
    return v;
  }
  template <class Look = BubbleButtonAnimation>
  AnimatedButton& MakeButton(const std::string& name, glm::vec2 centre, Transform* parent = nullptr) {
    SceneObject& o = Box(name, centre, {300, 120}, parent);
    o.AddComponent<Look>();
    auto& b = o.AddComponent<AnimatedButton>();
    b.OnClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // The states an actor went through, in order.
  std::vector<std::string> StatesOf(const std::string& actor) const {
    std::vector<std::string> out;
    for (const StateChange& c : changes) {
      if (c.actor == actor) out.push_back(c.state);
    }
    return out;
  }
  // The frame an actor first entered a state at or after `from` (0 when it never did).
  uint64_t FrameOf(const std::string& actor, const std::string& state, uint64_t from = 0) const {
    for (const StateChange& c : changes) {
      if (c.actor == actor && c.state == state && c.frame >= from) return c.frame;
    }
    return 0;
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  uint64_t Now() const { return Time::frameCount(); }

  StateViewManager* svm = nullptr;
  std::vector<StateChange> changes;
  std::vector<std::string> clicks;
};

}  // namespace qs::test
