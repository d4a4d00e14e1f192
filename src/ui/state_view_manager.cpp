/*
 * Runs view switching as a two-state coroutine machine. A request stores its target in nextView
 * and enters showView, whose routine closes currentView_, adopts nextView, opens it, runs the
 * stored callback and settles the selection before going back to idle. The idle routine then
 * restores a lost selection. Update works beside both, deriving pointer mode and cursor. Requests
 * never touch currentView_: it changes at one point, between fade-out and fade-in.
 */
#include "ui/state_view_manager.h"

#include <memory>
#include <vector>

#include "core/singleton.h"
#include "data/input_so.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_module.h"
#include "platform/ui/selectable.h"
#include "platform/ui/standard_input_module.h"
#include "platform/ui/ui_rect.h"
#include "ui/state_view.h"

namespace qs {

const FSMTable<StateViewManager, StateViewManager::state> StateViewManager::kStates = {
    {state::idle, "idle", &StateViewManager::idle},
    {state::showView, "showView", &StateViewManager::showView},
};

std::optional<Routine> StateViewManager::StateRoutine(state s) { return kStates.Make(this, s); }
const char* StateViewManager::StateName(state s) const { return kStates.NameOf(s); }

StateViewManager* StateViewManager::instance() {
  ObjRef<StateViewManager>& remembered = RememberedInstance<StateViewManager>();
  if (!remembered) remembered = FindObjectOfType<StateViewManager>();
  return remembered.get();
}

void StateViewManager::Request(StateView* view) {
  nextView = view;
  ChangeState(state::showView);
}

void StateViewManager::ShowStateView(StateView* view) {
  if (lockView) return;
  Request(view);
}

void StateViewManager::ShowStateView(StateView* view, bool lock) {
  if (lockView) return;
  lockView = lock;
  Request(view);
}

void StateViewManager::ShowStateView(StateView* view, bool lock, Callback callback) {
  if (lockView) return;
  lockView = lock;
  // Replaces a callback still waiting from an earlier request. The overloads without a callback
  // leave that one in place, so it runs after the newer view has opened.
  newStateView = std::move(callback);
  Request(view);
}

void StateViewManager::ShowWithCallback(StateView* view, Callback callback) {
  // Stored before the lock is asked: a refused request still replaces the pending callback.
  newStateView = std::move(callback);
  if (lockView) return;
  Request(view);
}

void StateViewManager::UnlockAndShowStateView(StateView* view) {
  lockView = false;
  Request(view);
}

void StateViewManager::UnlockAndShowStateView(StateView* view, Callback callback) {
  lockView = false;
  newStateView = std::move(callback);
  Request(view);
}

void StateViewManager::Start() {
  idc = FindObjectOfType<InputMapper::InputDeviceComponent>();
  if (initialyOpen && !lockView) ShowStateView(initialyOpen.get());
}

void StateViewManager::Update() {
  using InputMapper::InputDevice;
  if (const InputMapper::InputDeviceComponent* device = idc.get()) {
    const InputMapper::InputSO* current = device->currentDevice;
    // A component with no current device gives false here, yet goes on to the cursor rules below.
    // Only a pad returns early, or the view could show the cursor again in the same frame.
    isUsingMouse_ = current && current->inputDevice == InputDevice::Keyboard;
    if (current && current->inputDevice == InputDevice::JoyPad) {
      if (Cursor::visible()) Cursor::SetVisible(false);  // its lock mode stays as it is
      return;
    }
  } else {
    isUsingMouse_ = true;
  }
  // No view, or one that shows the pointer: visible and free.
  const StateView* view = currentView_.get();
  const bool show = !view || view->showMouse;
  const CursorLockMode lock = show ? CursorLockMode::None : CursorLockMode::Locked;
  if (Cursor::visible() != show) Cursor::SetVisible(show);
  if (Cursor::lockState() != lock) Cursor::SetLockState(lock);
}

Routine StateViewManager::showView() {
  while (currentState() == state::showView) {
    // Shared with the callbacks, so one that reports after this routine has gone still writes to
    // live memory.
    auto done = std::make_shared<bool>(false);
    if (StateView* current = currentView_.get()) {
      if (current->ui) {
        EventSystem* es = EventSystem::current();
        SceneObject* selected = es ? es->currentSelectedObject() : nullptr;
        // Remembered before the clearing below, which would otherwise store null. With nothing
        // selected, null is stored and the next opening picks afresh.
        if (current->rememberPreviouslySelected) current->m_PreviouslySelected = selected;
        SetSelected(nullptr);
      }
      current->Hide([done] { *done = true; });
      // A view destroyed meanwhile never reports: the switch goes on without it.
      ObjRef<StateView> closing(current);
      auto closed = Until([done, closing] { return *done || !closing; });
      co_await closed;
    }
    // Read now: a request made during the fade-out goes straight to the latest target.
    currentView_ = nextView;
    *done = false;
    // Called after currentView_ is set, since it reads the new view's showStatic, and before the
    // null check, so a switch to no view reaches it too.
    HandleStaticViewVisibility();
    StateView* opening = currentView_.get();
    if (!opening) {
      // A null target, or one destroyed during the fade-out, ends here; the callback stays stored
      // for the next view that opens.
      ChangeState(state::idle);
      co_return;
    }
    opening->Show([done] { *done = true; });
    ObjRef<StateView> ref(opening);
    auto opened = Until([done, ref] { return *done || !ref; });
    co_await opened;
    // Runs before nextView is compared below, so a view requested by the callback gets its own
    // pass. It also runs when the view was destroyed while opening.
    CallCallback();
    SelectBestCandidate();
    // Another view requested while this one opened: the next pass closes it and opens that.
    if (currentView_ == nextView) ChangeState(state::idle);
  }
}

Routine StateViewManager::idle() {
  while (currentState() == state::idle && currentView_) {
    EventSystem* es = EventSystem::current();
    if (!es || !es->currentSelectedObject()) SelectBestCandidate();
    // The axis is read second and wins when both move in one frame. Either result lasts until the
    // next Update recomputes the flag.
    if (Input::GetAxis("Mouse Y") != 0) isUsingMouse_ = true;
    if (const InputMapper::InputDeviceComponent* device = idc.get()) {
      if (device->raw(InputMapper::Actuator::ForwardAxis) != 0) isUsingMouse_ = false;
    }
    co_await NextFrame{};
  }
}

void StateViewManager::HandleStaticViewVisibility() {
  StateView* fixed = staticView.get();
  if (!fixed) return;
  // A switch to no view hides the static view too: nothing is left on the screen.
  const bool wanted = currentView_ && currentView_->showStatic;
  // Tested so that two views in a row that both want the static view leave it standing. The null
  // callbacks mean the switch does not wait for its fade.
  const StateViewState s = fixed->currentState();
  if (wanted && (s == StateViewState::close || s == StateViewState::stop)) {
    fixed->Show(nullptr);
  } else if (!wanted && (s == StateViewState::open || s == StateViewState::execute)) {
    fixed->Hide(nullptr);
  }
}

void StateViewManager::SelectBestCandidate() {
  StateView* view = currentView_.get();
  if (!view || !view->ui) return;
  // A remembered control wins even with the pointer in use or skipAutoselect set.
  if (SceneObject* remembered = view->m_PreviouslySelected.get()) {
    SetSelected(remembered);
  } else if (!isUsingMouse_ && !view->skipAutoselect) {
    SetSelected(FindFirstEnabledSelectable(&view->ui->sceneObject()));
  }
}

void StateViewManager::SetSelected(SceneObject* target) {
  EventSystem* es = EventSystem::current();
  if (!es) return;
  es->SetSelectedObject(target);
  // Only the standard module keeps a selection; with any other nothing stays selected.
  if (!dynamic_cast<StandardInputModule*>(es->currentInputModule())) es->SetSelectedObject(nullptr);
}

SceneObject* StateViewManager::FindFirstEnabledSelectable(SceneObject* root) {
  if (!root) return nullptr;
  std::vector<Selectable*> all;
  root->GetComponentsInChildren(all, true);
  for (Selectable* s : all) {
    if (s->isActiveAndEnabled() && s->IsInteractable()) return &s->sceneObject();
  }
  return nullptr;
}

void StateViewManager::CallCallback() {
  if (!newStateView) return;
  // Moved out and cleared before the call: the callback may request a view with a callback of its
  // own, and clearing afterwards would erase that one.
  Callback callback = std::move(newStateView);
  newStateView = nullptr;
  callback();
}

}  // namespace qs
