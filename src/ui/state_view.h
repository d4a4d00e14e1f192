// StateView: the base of every full-screen panel (menus, the score view, the pause view). A
// view is a state machine on the root of a UI subtree: `open` fades the subtree in (its open
// phase), `execute` runs it while it is on screen and ready for input, `close` fades it out,
// `stop` halts the machine. Views are hidden and shown only through the opacity and the two
// input flags of their fade group; a view without one stays visible and takes input always.
//
//   view.Show([] { Log::Info("open"); });   // from any state back to open
//   view.Hide(nullptr);                      // from any state to close
//
// Screens derive from it and override Open / Execute / Close, or put a companion (IOpenView,
// IExecuteView, ICloseView) on the view's object or below it to run a phase instead. A change
// requested during a phase takes effect when the phase ends; the phase's callback is then not
// called. Views are shown and hidden by one StateViewManager; while it switches, nobody else
// may Show or Hide the views it switches (the switch would wait for them for ever). Every
// view's state changes go into the trace under its object's name.
#pragma once

#include <functional>

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class CanvasGroup;
class StateViewManager;
class UiRect;

enum class StateViewState : int {
  open = 0,     // fading in / running its open phase
  execute = 1,  // on screen and ready for input
  close = 2,    // fading out / running its close phase
  stop = 3,     // closed; the machine halts
};

// Companions that run one phase of a view in its place: a component on the view's object or in
// its subtree that implements one of these.
struct IOpenView {
  virtual ~IOpenView() = default;
  virtual Routine Open() = 0;
};
struct IExecuteView {
  virtual ~IExecuteView() = default;
  virtual Routine Execute() = 0;
};
struct ICloseView {
  virtual ~ICloseView() = default;
  virtual Routine Close() = 0;
};

// A companion held by reference: none once its component is gone.
template <class I>
class CompanionRef {
 public:
  CompanionRef() = default;
  template <class C>
  CompanionRef(C* component) : CompanionRef(component, component) {}  // NOLINT: held like a plain pointer
  CompanionRef(Component* component, I* companion) : component_(component), companion_(companion) {}
  I* get() const { return component_ ? companion_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjRef<Component> component_;
  I* companion_ = nullptr;
};

class StateView : public FSM<StateViewState> {
 public:
  using state = StateViewState;

  // Authoring values (the defaults of ui, svm and the companions are filled in at set-up,
  // each only where it is empty).
  ObjRef<UiRect> ui;                         // root of the view's subtree (default: its own rectangle)
  ObjRef<StateViewManager> svm;              // the switcher (default: the nearest above the view)
  bool skipAutoselect = false;               // the manager never selects the first control by itself
  bool showStatic = false;                   // the manager's static view is shown with this one
  bool rememberPreviouslySelected = false;   // the selection at closing is restored at opening
  bool showMouse = true;                     // the system cursor is visible and free with this view
  bool showCursor = false;                   // the menu cursor is drawn with this view
  ObjRef<SceneObject> m_PreviouslySelected;  // selected when the view becomes current
  float animationTime = 1.0f;                // fade-in seconds; the fade-out takes half
  CompanionRef<IOpenView> iOpenView;
  CompanionRef<ICloseView> iCloseView;
  CompanionRef<IExecuteView> iExecuteView;
  std::function<void()> onViewOpened;  // once, when the open phase completes
  std::function<void()> onViewClosed;  // once, when the close phase completes
  ObjRef<CanvasGroup> canvasGroup;     // the fader (taken from ui at set-up); none: never faded
  bool viewReady = false;              // set while the execute phase runs

  // Active, enabled and in its execute phase: buttons react only then.
  bool isReady() const;
  // In open or execute (also a view that never ran: it holds open).
  bool isOpen() const;
  // Back to open with this callback for the end of the open phase (none is fine).
  void Show(std::function<void()> callback);
  // To close with this callback for the end of the close phase.
  void Hide(std::function<void()> callback);

  // The default open phase: a linear fade-in from 0 over animationTime (scaled time); without
  // a fade group it ends at once. Screens run their entrance and await this as one step.
  virtual Routine Open();
  // The default close phase: a fade from the current opacity to 0 over animationTime / 2,
  // then the input flags cleared.
  virtual Routine Close();

  void Awake() override;

 protected:
  // The set-up when the component is created: the defaults above, the fade group cleared to
  // hidden, and the view centred in its parent.
  virtual void SetUp();
  // The default execute phase ends at once (so it runs once a frame).
  virtual Routine Execute();

  std::optional<Routine> StateRoutine(state s) override;
  const char* StateName(state s) const override;
  const char* TraceName() const override;

 private:
  // State routines, named like their states.
  Routine open();
  Routine execute();
  Routine close();
  Routine stop();

  static const FSMTable<StateView, state> kStates;
};

}  // namespace qs
