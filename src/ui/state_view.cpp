/*
 * Runs a panel through its phases by starting one phase routine at a time and awaiting it. Show
 * and Hide store a callback and change the state; the matching lower-case routine then runs a
 * companion's phase, or the view's own virtual one without a companion, moves the state on and
 * calls back. SetUp must come first, as it fills in the references and the fade group that the
 * phases work on.
 */
#include "ui/state_view.h"

#include <vector>

#include "core/tweening_extension_methods.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_rect.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

// The first active component on the object or below it that implements I (asked while the
// tree may still be waking: enabled on an active object is what counts).
template <class I>
CompanionRef<I> FindCompanion(SceneObject& root) {
  std::vector<Component*> all;
  root.GetComponentsInChildren(all);
  for (Component* c : all) {
    if (!c->enabled()) continue;
    if (auto* i = dynamic_cast<I*>(c)) return CompanionRef<I>(c, i);
  }
  return {};
}

}  // namespace

const FSMTable<StateView, StateView::state> StateView::kStates = {
    {state::open, "open", &StateView::open},
    {state::execute, "execute", &StateView::execute},
    {state::close, "close", &StateView::close},
    {state::stop, "stop", &StateView::stop},
};

std::optional<Routine> StateView::StateRoutine(state s) { return kStates.Make(this, s); }
const char* StateView::StateName(state s) const { return kStates.NameOf(s); }
const char* StateView::TraceName() const { return sceneObject().name().c_str(); }

bool StateView::isReady() const { return isActiveAndEnabled() && viewReady; }

bool StateView::isOpen() const { return currentState() == state::open || currentState() == state::execute; }

void StateView::Show(std::function<void()> callback) {
  onViewOpened = std::move(callback);
  // Cleared here rather than when the new phase begins, so isReady turns false while the old phase
  // is still running out.
  viewReady = false;
  ChangeState(state::open);
}

void StateView::Hide(std::function<void()> callback) {
  onViewClosed = std::move(callback);
  viewReady = false;
  ChangeState(state::close);
}

void StateView::Awake() { SetUp(); }

void StateView::SetUp() {
  if (!ui) ui = dynamic_cast<UiRect*>(&transform());
  if (!svm) svm = GetComponentInParent<StateViewManager>();
  if (!iOpenView) iOpenView = FindCompanion<IOpenView>(sceneObject());
  if (!iCloseView) iCloseView = FindCompanion<ICloseView>(sceneObject());
  if (!iExecuteView) iExecuteView = FindCompanion<IExecuteView>(sceneObject());
  // Taken afresh at set-up even if it was already filled in, unlike the references above; null
  // when there is no ui.
  canvasGroup = ui ? ui->sceneObject().GetComponent<CanvasGroup>() : nullptr;
  if (CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0;
    g->interactable = false;
    g->blocksRaycasts = false;
  }
  // Laid out anywhere while authored, a view sits centred in its parent when it runs.
  if (UiRect* r = ui.get()) r->SetAnchoredPosition({0, 0});
}

Routine StateView::Open() {
  CanvasGroup* g = canvasGroup.get();
  if (!g) co_return;
  g->interactable = true;
  g->blocksRaycasts = true;
  // The fade spans frames in which the group may be destroyed, so the lambda holds a reference it
  // can test rather than the raw pointer.
  ObjRef<CanvasGroup> group(g);
  Routine fade = TweeningExtensionMethods::Tween01(
      this,
      [group](float t) {
        if (group) group->alpha = t;
      },
      animationTime);
  co_await fade;
}

Routine StateView::Close() {
  CanvasGroup* g = canvasGroup.get();
  if (!g) co_return;
  ObjRef<CanvasGroup> group(g);
  // The fade scales down whatever opacity the group has now, without jumping to 1 first: from 0.4,
  // halfway gives 0.2.
  const float from = g->alpha;
  Routine fade = TweeningExtensionMethods::Tween01(
      this,
      [group, from](float t) {
        if (group) group->alpha = from + (0.0f - from) * t;
      },
      animationTime * 0.5f);
  co_await fade;
  if (group) {
    group->interactable = false;
    group->blocksRaycasts = false;
  }
}

Routine StateView::Execute() { co_return; }

Routine StateView::open() {
  transform().SetAsLastSibling();  // drawn above its siblings
  if (CanvasGroup* g = canvasGroup.get()) {
    g->interactable = true;
    g->blocksRaycasts = true;
  }
  while (currentState() == state::open) {
    // Looked up on each pass, so a companion that is gone gives way to the view's own Open.
    IOpenView* companion = iOpenView.get();
    RoutineHandle phase = StartRoutine(companion ? companion->Open() : Open());
    co_await phase;
    if (currentState() != state::open) co_return;  // changed meanwhile: no callback
    // The state moves on before the callback runs, so a Hide or Show made inside the callback is
    // not overwritten.
    SetCurrentState(state::execute);
    if (onViewOpened) onViewOpened();
  }
}

Routine StateView::execute() {
  while (currentState() == state::execute) {
    // Set on every pass, since the phase is started again for as long as the state stays execute.
    viewReady = true;
    IExecuteView* companion = iExecuteView.get();
    RoutineHandle phase = StartRoutine(companion ? companion->Execute() : Execute());
    // A phase that ended at once still lasts until the next frame.
    co_await phase;
  }
}

Routine StateView::close() {
  if (CanvasGroup* g = canvasGroup.get()) {
    // Input goes off before the phase starts, so a closing panel takes no clicks even when a
    // companion runs the fade.
    g->interactable = false;
    g->blocksRaycasts = false;
  }
  while (currentState() == state::close) {
    ICloseView* companion = iCloseView.get();
    RoutineHandle phase = StartRoutine(companion ? companion->Close() : Close());
    co_await phase;
    if (currentState() != state::close) co_return;  // shown again meanwhile: no callback
    SetCurrentState(state::stop);
    if (onViewClosed) onViewClosed();
  }
}

Routine StateView::stop() {
  StopFSM();
  co_return;
}

}  // namespace qs
