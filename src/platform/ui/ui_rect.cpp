/*
 * Works out UI rectangles from anchors, pivot and size delta, and moves UI children when a
 * rectangle changes. No rectangle is cached: rect() climbs through the UI parents at each call,
 * and the anchored position is derived from the local one. Shape setters go through ChangeShape,
 * which hands the rectangles before and after to MoveChildren; that and ParentRectChanged call
 * each other down the tree. The screen tests first find the point on the rectangle's plane, then
 * compare in local space.
 */
#include "platform/ui/ui_rect.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace qs {

LayoutRect UiRect::parentRect() const {
  if (auto* p = dynamic_cast<const UiRect*>(parent())) return p->rect();
  return {};
}

glm::vec2 UiRect::AnchorReference(const LayoutRect& parent) const {
  // The pivot-weighted point between the anchors: with coinciding anchors, the anchor itself.
  glm::vec2 lo = parent.min() + anchorMin_ * parent.size();
  // With a parent spanning x from -100 to 100, anchors 0 and 1 and a pivot of 0.25, the reference
  // is -100 + 200 * 0.25 = -50.
  glm::vec2 hi = parent.min() + anchorMax_ * parent.size();
  return lo + (hi - lo) * pivot_;
}

LayoutRect UiRect::RectIn(const LayoutRect& parent) const {
  // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give a width of 180; a pivot of
  // 0.5 then puts x at -90.
  glm::vec2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
  glm::vec2 origin = -pivot_ * size;
  return {origin.x, origin.y, size.x, size.y};
}

glm::vec2 UiRect::anchoredPosition() const { return glm::vec2(localPosition()) - AnchorReference(parentRect()); }

void UiRect::SetAnchoredPosition(glm::vec2 v) {
  glm::vec2 p = AnchorReference(parentRect()) + v;
  SetLocalPosition({p.x, p.y, localPosition().z});
}

template <class F>
void UiRect::ChangeShape(F&& change) {
  // The old rectangle and the held offset must be read before change() runs, because both depend
  // on the fields it overwrites.
  LayoutRect parent = parentRect();
  LayoutRect before = RectIn(parent);
  glm::vec2 held = glm::vec2(localPosition()) - AnchorReference(parent);
  change();
  glm::vec2 p = AnchorReference(parent) + held;
  SetLocalPosition({p.x, p.y, localPosition().z});
  MoveChildren(before, RectIn(parent));
}

void UiRect::SetAnchorMin(glm::vec2 v) {
  ChangeShape([&] { anchorMin_ = v; });
}
void UiRect::SetAnchorMax(glm::vec2 v) {
  ChangeShape([&] { anchorMax_ = v; });
}
void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
  ChangeShape([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void UiRect::SetPivot(glm::vec2 v) {
  ChangeShape([&] { pivot_ = v; });
}
void UiRect::SetSizeDelta(glm::vec2 v) {
  ChangeShape([&] { sizeDelta_ = v; });
}

void UiRect::StretchToParent() {
  ChangeShape([&] {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = {0, 0};
  });
  // ChangeShape has kept the old anchored position, so it is cleared separately.
  SetAnchoredPosition({0, 0});
}

void UiRect::ParentRectChanged(const LayoutRect& parentBefore, const LayoutRect& parentAfter) {
  LayoutRect before = RectIn(parentBefore);
  glm::vec2 held = glm::vec2(localPosition()) - AnchorReference(parentBefore);
  glm::vec2 p = AnchorReference(parentAfter) + held;
  SetLocalPosition({p.x, p.y, localPosition().z});
  MoveChildren(before, RectIn(parentAfter));
}

void UiRect::MoveChildren(const LayoutRect& before, const LayoutRect& after) {
  // A child whose anchors coincide keeps its size when the parent grows, so its rectangle is equal
  // before and after and the descent ends there.
  if (before == after) return;
  for (Transform* child : children()) {
    if (auto* ui = dynamic_cast<UiRect*>(child)) ui->ParentRectChanged(before, after);
  }
}

std::array<glm::vec3, 4> UiRect::GetLocalCorners() const {
  LayoutRect r = rect();
  return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMax(), 0),
          glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> UiRect::GetWorldCorners() const {
  std::array<glm::vec3, 4> c = GetLocalCorners();
  for (auto& p : c) p = TransformPoint(p);
  return c;
}

std::array<glm::vec3, 4> UiRect::GetCanvasCorners() const {
  std::array<glm::vec3, 4> c = GetWorldCorners();
  const Transform* canvasRoot = nullptr;
  // The climb goes on past the first canvas found, so the last match is the outermost one.
  for (const Transform* t = this; t; t = t->parent()) {
    if (t->sceneObject().GetComponent<Canvas>()) canvasRoot = t;
  }
  if (canvasRoot) {
    for (auto& p : c) p = canvasRoot->InverseTransformPoint(p);
  }
  return c;
}

bool UiRect::ContainsWorldPoint(const glm::vec3& worldPoint) const {
  glm::vec3 local = InverseTransformPoint(worldPoint);
  return rect().Contains(glm::vec2(local));
}

bool UiRect::ScreenPointToWorld(glm::vec2 screenPoint, const Camera* camera, glm::vec3& world) const {
  if (!camera) {
    world = glm::vec3(screenPoint, position().z);
    return true;
  }
  // Cast along the camera's view (+z) onto the rectangle's plane.
  glm::vec3 origin = camera->ScreenToWorldPoint(glm::vec3(screenPoint, 0.0f));
  glm::vec3 normal = forward();
  // The ray runs along +z, so its dot product with the normal is just normal.z. It is the divisor
  // below, and near zero there is no usable crossing; world is then left unwritten.
  float facing = normal.z;
  if (std::abs(facing) < 1e-6f) return false;  // seen edge-on
  float t = glm::dot(position() - origin, normal) / facing;
  world = origin + glm::vec3(0, 0, t);
  return true;
}

bool UiRect::ScreenPointToLocal(glm::vec2 screenPoint, const Camera* camera, glm::vec2& local) const {
  glm::vec3 world;
  if (!ScreenPointToWorld(screenPoint, camera, world)) return false;
  local = glm::vec2(InverseTransformPoint(world));
  return true;
}

bool UiRect::ContainsScreenPoint(glm::vec2 screenPoint, const Camera* camera) const {
  glm::vec2 local;
  // The order matters: local is set only when the projection succeeds.
  return ScreenPointToLocal(screenPoint, camera, local) && rect().Contains(local);
}

}  // namespace qs
