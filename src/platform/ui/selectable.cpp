/*
 * Keeps a control's look in step with its state and finds the control that a move or a tab leads
 * to. Pointer and selection events set flags and call EvaluateAndTransition, which derives a
 * single state from them and tints the target graphic if that state isn't shown yet. A move picks
 * its target by the navigation mode, from an explicit reference or by FindSelectable's search over
 * positions, and then selects it through the event system. Enabled controls stand in a shared
 * registry, which both the directional and the tab search go through.
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_registry.h"

namespace qs {
namespace {

const Canvas* RootCanvasOf(const SceneObject& o) {
  const Canvas* found = nullptr;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    // Overwritten on the way up, so the topmost canvas wins and controls on nested canvases count
    // as being on the same one.
    if (auto* c = t->sceneObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

// Where an object stands in the scene tree: its root's place among the roots, then the
// sibling index at each level; comparing these gives hierarchy order.
std::vector<int> HierarchyPath(const SceneObject& o) {
  std::vector<int> path;
  const Transform* t = &o.transform();
  for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  const auto& roots = o.scene()->roots();
  // The loop stopped at the root, whose place among the scene's roots comes last; the reverse then
  // puts it first.
  path.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), t) - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

// The point on the rectangle's edge in a local direction (from its centre).
glm::vec2 PointOnRectEdge(const UiRect* rect, glm::vec2 dir) {
  if (!rect) return {0, 0};
  const LayoutRect r = rect->rect();
  // Dividing by the larger component stretches the direction to the edge: (0.5, 0.25) becomes (1,
  // 0.5), on the right edge halfway from the centre's height to the top. A zero direction gives
  // the centre.
  const float m = std::max(std::abs(dir.x), std::abs(dir.y));
  if (m > 0) dir /= m;
  return r.center() + dir * r.size() * 0.5f;
}

// Filters the candidates of both searches. Explicit targets don't pass through here; for those
// Navigate only checks that they are active.
bool Navigable(const Selectable* s) {
  return s->isActiveAndEnabled() && s->IsInteractable() && s->navigation.mode != Navigation::Mode::None;
}

}  // namespace

UiRect* Selectable::rectTransform() const { return dynamic_cast<UiRect*>(&transform()); }

void Selectable::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  EventSystem* es = EventSystem::current();
  // A control that is switched off gives up the selection; switching it on again doesn't bring
  // that back.
  if (!on && es && es->currentSelectedObject() == &sceneObject()) es->SetSelectedObject(nullptr);
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return interactable_ && groupsAllow_; }

SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority: a disabled control never looks pressed, and a selected
  // one doesn't show hover.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Gives up while another selection change is under way, so a handler called by that change can't
  // start a second one through here.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedObject(&sceneObject());
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != SelectableTransition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (state) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled()) return;
  const SelectionState state = currentSelectionState();
  // A state already shown is not faded to again; instant forces it, as OnEnable needs.
  if (shown_ && state == shownState_ && !instant) return;
  ShowState(state, instant);
}

void Selectable::ShowState(SelectionState state, bool instant) {
  shown_ = true;
  shownState_ = state;
  DoStateTransition(state, instant);
}

// Measures from the edge of this rectangle to the centres of the other navigable controls under
// the same root canvas. Null for a zero direction or when nothing fits.
Selectable* Selectable::FindSelectable(glm::vec3 direction) const {
  if (glm::dot(direction, direction) <= 0) return nullptr;
  direction = glm::normalize(direction);
  // The edge point is worked out in local space, so the world direction is turned back by the
  // control's rotation first.
  const glm::vec3 localDir = glm::inverse(transform().rotation()) * direction;
  const glm::vec3 from =
      transform().TransformPoint(glm::vec3(PointOnRectEdge(rectTransform(), glm::vec2(localDir)), 0));
  const Canvas* root = RootCanvasOf(sceneObject());
  const bool wrap = navigation.wrapAround && navigation.mode != Navigation::Mode::Explicit;

  float bestScore = -std::numeric_limits<float>::infinity();
  float bestFurthest = -std::numeric_limits<float>::infinity();
  Selectable* best = nullptr;
  Selectable* furthest = nullptr;
  for (Selectable* s : AllSelectables()) {
    if (s == this || !Navigable(s) || RootCanvasOf(s->sceneObject()) != root) continue;
    const glm::vec3 centre = s->transform().TransformPoint(glm::vec3(PointOnRectEdge(s->rectTransform(), {0, 0}), 0));
    const glm::vec3 v = centre - from;
    const float dot = glm::dot(direction, v);
    const float sq = glm::dot(v, v);
    if (wrap && dot < 0) {
      // Wrapping lands on the farthest one the other way, the most in line on a tie.
      const float side = std::sqrt(std::max(sq - dot * dot, 0.0f));
      // The small weight matters only between near equals: 100 behind and 50 to the side scores
      // 100 - 0.05 = 99.95.
      const float score = -dot - 1e-3f * side;
      if (score > bestFurthest) {
        bestFurthest = score;
        furthest = s;
      }
    }
    if (dot <= 0 || sq <= 0) continue;
    // Near and straight ahead beats far or off to the side.
    const float score = dot / sq;
    // A centre 100 straight ahead scores 100 / 10000 = 0.01, and one 50 ahead and 50 aside 50 /
    // 5000, the same. On a tie the first one found stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  // Wrapping counts only when nothing at all lies ahead.
  return best ? best : (wrap ? furthest : nullptr);
}

Selectable* Selectable::FindAlong(glm::vec3 localDirection, bool horizontal,
                                  const ObjRef<Selectable>& explicitTarget) const {
  using M = Navigation::Mode;
  if (navigation.mode == M::Explicit) return explicitTarget.get();
  // The horizontal mode answers only left and right, the vertical one only up and down; otherwise
  // the result is null.
  if (navigation.mode == M::Automatic || navigation.mode == (horizontal ? M::Horizontal : M::Vertical)) {
    // Turned by the control's own rotation, so left and up are meant as the rotated control sees
    // them.
    return FindSelectable(transform().rotation() * localDirection);
  }
  return nullptr;
}

Selectable* Selectable::FindSelectableOnLeft() const { return FindAlong({-1, 0, 0}, true, navigation.selectOnLeft); }
Selectable* Selectable::FindSelectableOnRight() const { return FindAlong({1, 0, 0}, true, navigation.selectOnRight); }
Selectable* Selectable::FindSelectableOnUp() const { return FindAlong({0, 1, 0}, false, navigation.selectOnUp); }
Selectable* Selectable::FindSelectableOnDown() const { return FindAlong({0, -1, 0}, false, navigation.selectOnDown); }

Selectable* Selectable::FindInTabOrder(SceneObject* from, bool forward) {
  Selectable* current = from ? from->GetComponent<Selectable>() : nullptr;
  const Canvas* root = from ? RootCanvasOf(*from) : nullptr;
  std::vector<std::pair<std::vector<int>, Selectable*>> order;
  for (Selectable* s : AllSelectables()) {
    // The current control stays in the list even when it isn't navigable, as the step needs a
    // place to start from.
    if (s != current && !Navigable(s)) continue;
    // Without a starting object the controls of every canvas take part.
    if (from && RootCanvasOf(s->sceneObject()) != root) continue;
    order.emplace_back(HierarchyPath(s->sceneObject()), s);
  }
  if (order.empty()) return nullptr;
  // Paths compare number by number and a shorter one goes before its extensions, so a parent
  // precedes its children: {0, 2}, {0, 2, 1}, {0, 3}.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto at = std::find_if(order.begin(), order.end(), [current](const auto& e) { return e.second == current; });
  // With no current control in the list, tabbing enters at the first one, or at the last when
  // going backwards.
  if (at == order.end()) return forward ? order.front().second : order.back().second;
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const std::ptrdiff_t i = at - order.begin();
  const Selectable* same = current;
  // Adding n keeps a step back from the first in range, as % can be negative: with three controls,
  // -1 % 3 + 3 = 2, the last.
  Selectable* next = order[static_cast<size_t>(((i + (forward ? 1 : -1)) % n + n) % n)].second;
  // A lone control comes round to itself, which counts as having no next one.
  return next == same ? nullptr : next;
}

std::vector<Selectable*> Selectable::AllSelectables() { return UiRegistry::selectables().InCurrentScene(); }

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
  // Without an active target the event stays unused and the selection where it is.
  if (!target || !target->isActiveAndEnabled()) return;
  e.Use();
  target->Select();
}

void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
    case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
    case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // A press selects it (keys then go on from here), unless it takes no part in navigation.
  if (IsInteractable() && navigation.mode != Navigation::Mode::None && e.eventSystem) {
    e.eventSystem->SetSelectedObject(&sceneObject(), e);
  }
  // Noted on a disabled control as well: it goes on looking disabled, but shows as pressed if it
  // becomes interactable before the release.
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

void Selectable::Awake() {
  // A graphic assigned beforehand is kept; otherwise the one on the same object is tinted.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UiRegistry::selectables().Add(this);
  // Groups and selection may have changed while the control was off, so both are read afresh
  // before the first state is shown.
  groupsAllow_ = CanvasGroup::EffectiveInteractable(sceneObject());
  EventSystem* es = EventSystem::current();
  hasSelection_ = es && es->currentSelectedObject() == &sceneObject();
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  UiRegistry::selectables().Remove(this);
  pointerInside_ = false;
  pointerDown_ = false;
  hasSelection_ = false;
  // Forgets the shown state along with the flags, so the next enable begins from nothing.
  shown_ = false;
  // Called directly, as EvaluateAndTransition ignores inactive controls; it puts the graphic back
  // to its normal tint at once.
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::Update() {
  // Fade groups change without telling anyone: look once a frame.
  const bool allow = CanvasGroup::EffectiveInteractable(sceneObject());
  if (allow != groupsAllow_) {
    groupsAllow_ = allow;
    EvaluateAndTransition();
  }
}

}  // namespace qs
