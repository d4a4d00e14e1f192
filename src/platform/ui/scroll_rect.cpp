/*
 * Drags, the wheel, normalized positions and ScrollIntoView each work out an anchored position for
 * the content and hand it to SetContentPosition, the one place that moves it. That method places
 * the content, measures it in the viewport's space, pulls it back by what ClampOffset returns and
 * reports a change through onValueChanged. A drag remembers where pointer and content began and
 * works each step out from there, so clamped or rounded steps don't add up.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// The camera a pointer over this object is cast through (null on screen-space canvases).
const Camera* CameraFor(const Component& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    // A raycaster whose canvas doesn't draw itself is passed over, and the search goes on among
    // the parents.
    if (auto* r = t->sceneObject().GetComponent<GraphicRaycaster>(); r && r->canvas() && r->canvas()->drawsItself()) {
      return r->eventCamera();
    }
  }
  return nullptr;
}

LayoutRect BoundsIn(const UiRect& space, const UiRect& rect) {
  // Starts inside out, so the first corner sets both ends. The result is upright in the given
  // space: a rotated rectangle yields the box around it.
  glm::vec2 mn(1e30f), mx(-1e30f);
  for (const glm::vec3& corner : rect.GetWorldCorners()) {
    const glm::vec2 p(space.InverseTransformPoint(corner));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

}  // namespace

UiRect* ScrollRect::View() const {
  if (UiRect* v = viewport.get()) return v;
  return dynamic_cast<UiRect*>(&transform());
}

LayoutRect ScrollRect::ContentBounds() const {
  UiRect* view = View();
  UiRect* c = content.get();
  if (!view || !c) return {};
  return BoundsIn(*view, *c);
}

// The shift that closes a gap at an edge, zero on an axis that doesn't scroll. With a view from 0
// to 100 and content from -150 to 50, the right edge falls short and x becomes 100 - 50 = 50.
glm::vec2 ScrollRect::ClampOffset(const LayoutRect& view, const LayoutRect& bounds) const {
  glm::vec2 offset(0, 0);
  if (horizontal) {
    if (bounds.width <= view.width || bounds.xMin() > view.xMin()) {
      offset.x = view.xMin() - bounds.xMin();  // pinned to the left
    } else if (bounds.xMax() < view.xMax()) {
      offset.x = view.xMax() - bounds.xMax();
    }
  }
  if (vertical) {
    if (bounds.height <= view.height || bounds.yMax() < view.yMax()) {
      offset.y = view.yMax() - bounds.yMax();  // pinned to the top
    } else if (bounds.yMin() > view.yMin()) {
      offset.y = view.yMin() - bounds.yMin();
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 anchored) {
  UiRect* c = content.get();
  UiRect* view = View();
  if (!c || !view) return;
  const glm::vec2 before = c->anchoredPosition();
  const glm::vec2 current = c->anchoredPosition();
  if (!horizontal) anchored.x = current.x;
  if (!vertical) anchored.y = current.y;
  // Has to come before the clamp, as ContentBounds measures the content where it now stands.
  c->SetAnchoredPosition(anchored);
  // The offset is in the viewport's space; the content's parent is normally the viewport.
  const glm::vec2 offset = ClampOffset(view->rect(), ContentBounds());
  if (offset != glm::vec2(0)) {
    // Subtracting the transformed origin leaves a pure displacement, without the viewport's own
    // position.
    const glm::vec3 worldOffset = view->TransformPoint(glm::vec3(offset, 0)) - view->TransformPoint(glm::vec3(0));
    const Transform* parent = c->parent();
    const glm::vec3 local =
        parent ? parent->InverseTransformPoint(c->position() + worldOffset) : c->position() + worldOffset;
    c->SetLocalPosition({local.x, local.y, c->localPosition().z});
  }
  // Compared after the clamp, so a push against an edge that leaves the content in place reports
  // nothing.
  if (c->anchoredPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

glm::vec2 ScrollRect::normalizedPosition() const {
  UiRect* view = View();
  if (!view || !content) return {0, 1};
  const LayoutRect v = view->rect();
  const LayoutRect b = ContentBounds();
  glm::vec2 n(0, 1);
  if (b.width > v.width) n.x = std::clamp((v.xMin() - b.xMin()) / (b.width - v.width), 0.0f, 1.0f);
  // The hidden part below, over all that doesn't fit. A view from 0 to 100 with content from -200
  // to 100 gives (0 + 200) / (300 - 100) = 1, the top.
  if (b.height > v.height) n.y = std::clamp((v.yMin() - b.yMin()) / (b.height - v.height), 0.0f, 1.0f);
  return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  UiRect* view = View();
  UiRect* c = content.get();
  if (!view || !c) return;
  const LayoutRect v = view->rect();
  const LayoutRect b = ContentBounds();
  const glm::vec2 now = normalizedPosition();
  glm::vec2 shift(0, 0);  // how far the content moves, in the viewport's space
  // The content moves against the position, hence now minus wanted: going from 0 to 0.5 with 200
  // units to spare shifts it by -100.
  if (b.width > v.width) shift.x = (now.x - std::clamp(position.x, 0.0f, 1.0f)) * (b.width - v.width);
  if (b.height > v.height) shift.y = (now.y - std::clamp(position.y, 0.0f, 1.0f)) * (b.height - v.height);
  SetContentPosition(c->anchoredPosition() + shift);
}

void ScrollRect::ScrollIntoView(const UiRect& child) {
  UiRect* view = View();
  UiRect* c = content.get();
  if (!view || !c) return;
  const LayoutRect v = view->rect();
  const LayoutRect b = BoundsIn(*view, child);
  glm::vec2 shift(0, 0);
  if (b.yMin() < v.yMin()) shift.y = v.yMin() - b.yMin();
  // Runs after the bottom check and overrides it, so a child taller than the view shows its top.
  if (b.yMax() > v.yMax() || b.height > v.height) shift.y = v.yMax() - b.yMax();
  if (b.xMin() < v.xMin()) shift.x = v.xMin() - b.xMin();
  // A child wider than the view is not aligned by its right edge, which would push its left end
  // out.
  if (b.xMax() > v.xMax() && b.width <= v.width) shift.x = v.xMax() - b.xMax();
  if (shift != glm::vec2(0)) SetContentPosition(c->anchoredPosition() + shift);
}

// A new press starts without a drag; only OnBeginDrag turns it on, once both start points are
// known.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !content) return;
  UiRect* view = View();
  // From where the press began, not where the drag was recognised: the content stays under
  // the finger.
  if (!view || !view->ScreenPointToLocal(e.pressPosition, CameraFor(*this), pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  // Also ignores a drag that OnBeginDrag turned down, whose start points would be those of an
  // earlier one.
  if (!dragging_ || e.button != PointerButton::Left) return;
  glm::vec2 local;
  UiRect* view = View();
  if (!view || !view->ScreenPointToLocal(e.position, CameraFor(*this), local)) return;
  SetContentPosition(contentStart_ + (local - pointerStart_));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  glm::vec2 d = e.scrollDelta;
  // A plain wheel scrolls whichever way the content can go.
  if (vertical && !horizontal) d = {0, d.y != 0 ? d.y : -d.x};
  if (horizontal && !vertical) d = {d.x != 0 ? d.x : -d.y, 0};
  // Wheel up shows what lies above (the content goes down), wheel right what lies right.
  SetContentPosition(content->anchoredPosition() - d * scrollSensitivity);
  e.Use();
}

}  // namespace qs
