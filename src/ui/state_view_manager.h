// StateViewManager: the one switcher of views. Exactly one view is current at a time; a switch
// closes the current view, waits for its fade-out, opens the requested one and waits for its
// fade-in, then runs the request's callback and restores or picks the selection. A request
// made while a switch runs only replaces the target: the running switch opens the latest one
// (a view requested while another opens is opened in a further pass). It keeps one shared
// static view shown or hidden as each view asks, and the system cursor as the current view
// asks.
//
//   svm.ShowStateView(&scoreView);                   // the game's one request
//   svm.ShowStateView(&profile, true);               // and lock: later requests are refused
//   svm.UnlockAndShowStateView(&menu);               // never refused
//
// | request                              | refused while locked | lockView becomes | callback   |
// | ShowStateView(v)                     | yes                  | false            | unchanged  |
// | ShowStateView(v, lock)               | yes                  | lock             | unchanged  |
// | ShowStateView(v, lock, cb)           | yes                  | lock             | cb         |
// | ShowStateView(v, cb)                 | yes, but cb is stored first (a refused call still
// |                                      | replaces the pending callback) | false  | cb         |
// | UnlockAndShowStateView(v [, cb])     | no                   | false            | cb if given|
//
// Selection: after a switch, and whenever the selection is lost while idle, the view's
// m_PreviouslySelected is selected; failing that, when the player is not using the pointer
// and the view does not skip it, its first active and interactable control. With an input
// module other than the standard one nothing stays selected. The machine is traced as
// "StateViewManager".
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

#include "core/fsm.h"
#include "input/input_device_component.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class StateView;

enum class StateViewManagerState : int {
  idle = 0,      // nothing to switch; keep the selection alive
  showView = 1,  // a switch is in progress
};

class StateViewManager : public FSM<StateViewManagerState> {
 public:
  using state = StateViewManagerState;
  using Callback = std::function<void()>;

  // The stored manager, else the first one in the loaded scene (none if there is none).
  static StateViewManager* instance();

  // Authoring values.
  ObjRef<StateView> initialyOpen;  // shown when the manager starts
  ObjRef<StateView> staticView;    // shown while the current view's showStatic is set

  // The view that is current (the one being opened counts).
  StateView* currentView() const { return currentView_.get(); }
  ObjRef<StateView> nextView;  // the view requested last
  bool lockView = false;       // while set, requests are refused (except UnlockAndShowStateView)
  Callback newStateView;       // the pending switch's callback, run once its view has opened

  // The player's input device state, found when the manager starts (none without one).
  ObjRef<InputMapper::InputDeviceComponent> idc;

  // Whether the player is taken to use the pointer rather than keys or a pad: recomputed every
  // frame as "the current device is the keyboard" (with a pad the system cursor is hidden);
  // without an input device the player always counts as using the pointer.
  bool isUsingMouse() const { return isUsingMouse_; }
  void SetUsingMouse(bool status) { isUsingMouse_ = status; }

  // The switch requests (see the table above).
  void ShowStateView(StateView* view);
  void ShowStateView(StateView* view, bool lock);
  void ShowStateView(StateView* view, bool lock, Callback callback);
  template <class F>
  requires(std::invocable<F&> && !std::same_as<std::decay_t<F>, bool>) void ShowStateView(StateView* view,
                                                                                          F&& callback) {
    ShowWithCallback(view, Callback(std::forward<F>(callback)));
  }
  void UnlockAndShowStateView(StateView* view);
  void UnlockAndShowStateView(StateView* view, Callback callback);

  // The control FindFirstEnabledSelectable would choose: the first active and interactable
  // control under root, inactive ones included in the walk, in hierarchy order.
  static SceneObject* FindFirstEnabledSelectable(SceneObject* root);

  void Start() override;
  // The pointer mode and the system cursor, every frame.
  void Update() override;

 protected:
  std::optional<Routine> StateRoutine(state s) override;
  const char* StateName(state s) const override;
  const char* TraceName() const override { return "StateViewManager"; }

 private:
  // State routines, named like their states.
  Routine idle();
  Routine showView();

  void Request(StateView* view);
  void ShowWithCallback(StateView* view, Callback callback);
  void HandleStaticViewVisibility();
  void SelectBestCandidate();
  void SetSelected(SceneObject* target);
  void CallCallback();

  static const FSMTable<StateViewManager, state> kStates;
  ObjRef<StateView> currentView_;
  bool isUsingMouse_ = true;
};

}  // namespace qs
