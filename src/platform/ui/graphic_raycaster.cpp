/*
 * Finds the graphics of one canvas that lie under a screen point and appends them as results,
 * topmost first. Raycast settles the camera, then Visit goes through the transform tree once,
 * numbering the drawn graphics and keeping those that pass its tests. Sorting by that number in
 * descending order puts the last drawn first. A caster is in the registry's list from OnEnable to
 * OnDisable.
 */
#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/device/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_registry.h"

namespace qs {
namespace {

struct Walk {
  glm::vec2 point;
  const Camera* camera;
  std::vector<std::pair<int, Graphic*>> hits;  // drawing position, graphic
  int drawIndex = 0;
};

// The same walk as the canvas's drawing: hierarchy order, inactive objects and nested canvases
// that are disabled or sort themselves left out.
void Visit(const Transform& t, Walk& walk, bool isRoot) {
  const SceneObject& o = t.sceneObject();
  // Returning here leaves out the whole subtree, so the children of an inactive object are not
  // visited either.
  if (!o.activeSelf() || o.destroyRequested()) return;
  if (!isRoot) {
    if (auto* nested = o.GetComponent<Canvas>(); nested && (!nested->enabled() || nested->overrideSorting())) return;
  }
  for (Component* c : o.components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (!g || !g->isActiveAndEnabled()) continue;
    // Counted before the hit tests, so a graphic that takes no hits still holds its place: with a
    // panel at 0, a plain label at 1 and a button at 2, hits on panel and button get depths 0 and
    // 2.
    const int index = walk.drawIndex++;
    if (!g->raycastTarget) continue;
    auto* rect = dynamic_cast<const UiRect*>(&t);
    if (!rect || !rect->ContainsScreenPoint(walk.point, walk.camera)) continue;
    if (!RectMask::PassesMasks(o, walk.point, walk.camera)) continue;
    if (!CanvasGroup::EffectiveBlocksRaycasts(o)) continue;
    walk.hits.emplace_back(index, g);
  }
  for (const Transform* child : t.children()) Visit(*child, walk, false);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
  Canvas* c = GetComponent<Canvas>();
  if (!c) noCanvas_.Error("GraphicRaycaster on '" + sceneObject().name() + "' needs a Canvas on the same object");
  return c;
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  if (!c || c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  // The camera is read from the root, so a nested canvas is seen through its root's camera. The
  // result can still be null, which Raycast checks for.
  Canvas* root = c->rootCanvas();
  if (Camera* cam = root->worldCamera.get()) return cam;
  return Camera::main();
}

void GraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled() || !c->drawsItself()) return;
  const bool overlay = c->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay;
  const Camera* camera = overlay ? nullptr : eventCamera();
  if (!overlay && !camera) return;  // a world-space canvas with nothing to see it through

  Walk walk{screenPoint, camera, {}, 0};
  Visit(c->transform(), walk, true);
  std::sort(walk.hits.begin(), walk.hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  const int layer = SortingLayers::OrderOf(c->sortingLayerID);
  for (const auto& [depth, g] : walk.hits) {
    RaycastResult r;
    r.object = &g->sceneObject();
    r.graphic = g;
    r.module = const_cast<GraphicRaycaster*>(this);
    r.overlay = overlay;
    r.sortingLayer = overlay ? 0 : layer;
    r.sortingOrder = c->sortingOrder;
    r.depth = depth;
    r.screenPosition = screenPoint;
    // The static_cast holds because Visit keeps a graphic only after a dynamic_cast of the same
    // transform to UiRect.
    auto* rect = static_cast<const UiRect*>(&g->transform());
    glm::vec3 world;
    if (rect->ScreenPointToWorld(screenPoint, camera, world)) r.worldPosition = world;
    if (camera) r.distance = world.z - camera->transform().position().z;
    out.push_back(r);
  }
}

void GraphicRaycaster::OnEnable() {
  // Taken anew on each enabling, so switching a caster off and on changes its place in ties.
  sequence_ = UiRegistry::NextSequence();
  UiRegistry::raycasters().Add(this);
}

void GraphicRaycaster::OnDisable() { UiRegistry::raycasters().Remove(this); }

}  // namespace qs
