// The transform of UI objects: a rectangle placed by anchors in its parent's rectangle, a
// pivot and an anchored position, with the usual local scale and rotation on top.
#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/transform.h"

namespace qs {

class Camera;

// An axis-aligned rectangle in a UI object's local space (x, y is the bottom-left corner).
struct LayoutRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a point on the border of two neighbours hits both.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  bool operator==(const LayoutRect&) const = default;
};

// Anchors and pivot are fractions (0..1) of the parent's rectangle and of this one. The
// anchored position is the pivot's offset from the anchor reference point; sizeDelta is the
// size beyond the anchors' span (the whole size when both anchors coincide).
//
// The local position stays the stored truth, so code that moves a UI object through the
// plain Transform interface keeps working; when a rectangle changes size, its UI children
// are moved so that their anchored positions hold, as anchors promise.
class UiRect : public Transform {
 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;

  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  // Stretches over the whole parent (anchors 0..1, no size delta, centred).
  void StretchToParent();

  // This rectangle in local space (the pivot at the origin).
  LayoutRect rect() const { return RectIn(parentRect()); }
  // The parent's rectangle in the parent's local space; an empty rectangle at the origin when
  // the parent is not a UI object.
  LayoutRect parentRect() const;

  // Corners in order bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetLocalCorners() const;
  // In world space: screen pixels (origin bottom-left) under an overlay canvas, world units
  // under a world-space canvas.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // In the outermost canvas's own space, UI units from the canvas's pivot (the world corners
  // when there is no canvas above).
  std::array<glm::vec3, 4> GetCanvasCorners() const;

  // Whether a screen point (game-area pixels, origin bottom-left, y up) falls inside the
  // rectangle. Without a camera the world is the screen (overlay canvases); with one, the
  // point is cast along the camera's view onto the rectangle's plane.
  bool ContainsScreenPoint(glm::vec2 screenPoint, const Camera* camera = nullptr) const;
  // The screen point on the rectangle's plane in its local space (as ContainsScreenPoint casts
  // it); false when the plane is seen edge-on.
  bool ScreenPointToLocal(glm::vec2 screenPoint, const Camera* camera, glm::vec2& local) const;
  // The world point under a screen point on the rectangle's plane.
  bool ScreenPointToWorld(glm::vec2 screenPoint, const Camera* camera, glm::vec3& world) const;
  bool ContainsWorldPoint(const glm::vec3& worldPoint) const;

 private:
  LayoutRect RectIn(const LayoutRect& parent) const;
  glm::vec2 AnchorReference(const LayoutRect& parent) const;
  // Applies a change of anchors, pivot or size, keeping the anchored position.
  template <class F>
  void ChangeShape(F&& change);
  void ParentRectChanged(const LayoutRect& before, const LayoutRect& after);
  void MoveChildren(const LayoutRect& before, const LayoutRect& after);

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace qs
