/*
 * Registers a canvas with the world renderer or the overlay pass and draws its UI tree into a draw
 * list. Attach picks the route from the root canvas's render mode and records which one it took;
 * Detach undoes what was recorded. Both routes end in DrawTree, where DrawNode walks the hierarchy
 * depth first, handing clip box and opacity down. For an overlay, UpdateScreenLayout has to size
 * the root first, since the drawing reads its world corners.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/loop/runtime.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Narrows the clip box to a mask's rectangle as it lands in pixels.
void ApplyMask(const Transform& t, UiDrawContext& ctx) {
  const auto* rect = dynamic_cast<const UiRect*>(&t);
  if (!rect) return;
  // Starts inverted, so the first corner sets both ends. The corners are projected before they are
  // compared because the overlay's y flip swaps top and bottom; a rotated mask clips to the
  // upright box around it.
  glm::vec2 mn(1e30f), mx(-1e30f);
  for (const glm::vec3& corner : rect->GetWorldCorners()) {
    glm::vec2 p(ctx.worldToPixels * glm::vec4(corner, 1.0f));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  // Nested masks intersect: a clip of 0..100 and a mask of 50..150 leave 50..100.
  if (ctx.clip) {
    mn = glm::max(mn, ctx.clipMin);
    mx = glm::min(mx, ctx.clipMax);
  }
  ctx.clip = true;
  ctx.clipMin = mn;
  // Without overlap the minimum would pass the maximum: clip 0..100 and mask 150..200 give 150 and
  // 100. Raising the maximum to 150 makes the box empty instead of inverted.
  ctx.clipMax = glm::max(mn, mx);
}

// The context is taken by value, so a clip set here reaches the children but not the siblings
// drawn afterwards.
void DrawNode(const Transform& t, UiDrawContext ctx, float alpha, bool isRoot) {
  const SceneObject& o = t.sceneObject();
  if (!o.activeSelf() || o.destroyRequested()) return;
  // The root is exempt because it is the canvas being drawn: an overriding nested canvas would
  // otherwise skip itself.
  if (!isRoot) {
    // A disabled nested canvas hides its part of the tree; one that sorts itself draws it.
    if (auto* nested = o.GetComponent<Canvas>(); nested && (!nested->enabled() || nested->overrideSorting())) return;
  }
  // Runs before the graphics below, so the mask also clips those on its own object.
  if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled()) ApplyMask(t, ctx);
  // The groups on this object act together, as CanvasGroup::EffectiveAlpha counts them.
  float own = 1.0f;
  bool ignoreParents = false;
  for (Component* c : o.components()) {
    if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->enabled()) {
      own *= std::clamp(g->alpha, 0.0f, 1.0f);
      ignoreParents = ignoreParents || g->ignoreParentGroups;
    }
  }
  // With 0.5 from above and 0.8 here the result is 0.4, or 0.8 if a group here ignores its
  // parents.
  alpha = (ignoreParents ? 1.0f : alpha) * own;
  if (alpha <= 0.0f) return;  // nothing below can show
  ctx.alpha = alpha;
  // The object's own graphics go into the list before its children's, which puts a parent behind
  // its children.
  for (Component* c : o.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) g->DrawUi(ctx);
  }
  for (const Transform* child : t.children()) DrawNode(*child, ctx, alpha, false);
}

}  // namespace

UiRect* Canvas::rectTransform() const {
  auto* rect = dynamic_cast<UiRect*>(&transform());
  if (!rect) noRect_.Error("Canvas on '" + sceneObject().name() + "' needs a UiRect transform; it is not drawn");
  return rect;
}

// A disabled canvas above still counts, so switching an outer canvas off does not turn the inner
// ones into roots.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* found = const_cast<Canvas*>(this);
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* c = t->sceneObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

RenderMode Canvas::effectiveRenderMode() const { return rootCanvas()->renderMode_; }

void Canvas::SetOverrideSorting(bool on) {
  if (on == overrideSorting_) return;
  // Attach reads overrideSorting_ through drawsItself, so the flag changes between the two calls.
  const bool live = isActiveAndEnabled();
  if (live) Detach();
  overrideSorting_ = on;
  if (live) Attach();
}

void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == renderMode_) return;
  bool live = isActiveAndEnabled();
  if (live) Detach();
  // The overlay scaled the root to screen pixels; world units start unscaled.
  if (renderMode_ == RenderMode::ScreenSpaceOverlay && isRootCanvas()) transform().SetLocalScale(glm::vec3(1));
  // Assigned after the scale check, which needs the mode being left, and before Attach, which
  // chooses by the new one.
  renderMode_ = mode;
  if (live) Attach();
}

void Canvas::UpdateScreenLayout(int screenWidth, int screenHeight) {
  if (renderMode_ != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
  UiRect* root = rectTransform();
  if (!root || screenWidth <= 0 || screenHeight <= 0) return;
  glm::vec2 screen(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  // With the default scaler a 540 x 960 screen gives 0.5: the rectangle becomes 1080 x 1920 units,
  // and centred at (270, 480) with scale 0.5 it covers exactly the screen's pixels.
  float s = scaler.ScaleFor(screen);
  scaleFactor_ = s;
  // Only what differs is written: each write dirties the world matrices of the whole tree.
  if (root->anchorMin() != glm::vec2(0) || root->anchorMax() != glm::vec2(0)) root->SetAnchors({0, 0}, {0, 0});
  if (root->pivot() != glm::vec2(0.5f)) root->SetPivot({0.5f, 0.5f});
  if (root->sizeDelta() != screen / s) root->SetSizeDelta(screen / s);
  glm::vec3 centre(screen * 0.5f, 0.0f);
  if (root->localPosition() != centre) root->SetLocalPosition(centre);
  if (root->localScale() != glm::vec3(s)) root->SetLocalScale(glm::vec3(s));
  if (root->localRotation() != glm::quat(1, 0, 0, 0)) root->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Canvas::DrawTree(DrawList& list, const glm::mat4& worldToPixels, float pixelScale) {
  UiRect* root = rectTransform();
  if (!root) return;
  UiDrawContext ctx{list, worldToPixels, pixelScale, 1.0f};
  const Transform* above = root->parent();
  // Starts at the parent because DrawNode multiplies in the groups on the root itself; starting at
  // the root would count them twice.
  float alpha = above ? CanvasGroup::EffectiveAlpha(above->sceneObject()) : 1.0f;
  DrawNode(*root, ctx, alpha, true);
}

Bounds Canvas::bounds() const {
  UiRect* root = rectTransform();
  // Without a rectangle the bounds shrink to a point at the object's position.
  if (!root) return {transform().position(), glm::vec3(0)};
  auto corners = root->GetWorldCorners();
  glm::vec3 mn = corners[0], mx = corners[0];
  for (auto& c : corners) {
    mn = glm::min(mn, c);
    mx = glm::max(mx, c);
  }
  return Bounds::FromMinMax(mn, mx);
}

void Canvas::Draw(DrawContext& ctx) {
  if (effectiveRenderMode() != RenderMode::WorldSpace || !drawsItself()) return;
  // A mirrored canvas has a negative scale, hence the absolute value. At 100 pixels per world unit
  // and a scale of 0.01, one UI unit is one pixel.
  float unitScale = std::abs(transform().lossyScale().y);
  scaleFactor_ = std::max(ctx.pixelsPerUnit * unitScale, 1e-4f);
  DrawTree(ctx.list, ctx.worldToPixels, scaleFactor_);
}

void Canvas::DrawOverlay(DrawList& list, int windowWidth, int windowHeight) {
  if (effectiveRenderMode() != RenderMode::ScreenSpaceOverlay || !drawsItself()) return;
  rootCanvas()->UpdateScreenLayout(windowWidth, windowHeight);
  // The layout stores the factor on the root only, so a nested canvas copies it before drawing.
  if (!isRootCanvas()) scaleFactor_ = rootCanvas()->scaleFactor();
  // Overlay world space is game-area pixels with y up; the list wants y down.
  glm::mat4 flip = glm::translate(glm::mat4(1.0f), glm::vec3(0, static_cast<float>(windowHeight), 0)) *
                   glm::scale(glm::mat4(1.0f), glm::vec3(1, -1, 1));
  // In a window 960 high, the flip sends y = 0 to 960 and y = 960 to 0.
  DrawTree(list, flip, scaleFactor_);
}

void Canvas::Attach() {
  // A nested canvas without its own sorting registers nowhere; DrawNode reaches it through the
  // canvas above.
  if (!drawsItself()) return;
  if (effectiveRenderMode() == RenderMode::WorldSpace) {
    Renderer::OnEnable();
    attachedAsWorld_ = true;
    return;
  }
  // Laid out at once, so positions are usable before the first LateUpdate.
  rootCanvas()->UpdateScreenLayout(Screen::width(), Screen::height());
  RenderSystem* system = Runtime::HasCurrent() ? Runtime::Current().GetSystem<RenderSystem>() : nullptr;
  if (system) {
    system->RegisterOverlay(this);
    // Kept so that Detach unregisters from this same system, without looking up the current
    // runtime again.
    overlayRegisteredWith_ = system;
    return;
  }
  static LogOnce noSystem;
  noSystem.Warning("A canvas was enabled in a runtime without a RenderSystem; it is laid out but not drawn");
}

// Goes by what Attach recorded, not by the present mode or parent, which may have changed since.
// With nothing recorded it does nothing.
void Canvas::Detach() {
  if (attachedAsWorld_) {
    attachedAsWorld_ = false;
    Renderer::OnDisable();
  }
  if (overlayRegisteredWith_) {
    overlayRegisteredWith_->UnregisterOverlay(this);
    overlayRegisteredWith_ = nullptr;
  }
}

void Canvas::OnEnable() { Attach(); }
void Canvas::OnDisable() { Detach(); }

void Canvas::LateUpdate() {
  // Layout follows the game area also on frames that are not drawn (headless, or before the
  // first draw), so positions read by game code and the pointer are current.
  if (renderMode_ == RenderMode::ScreenSpaceOverlay) UpdateScreenLayout(Screen::width(), Screen::height());
}

Canvas::~Canvas() {
  // Covers a canvas destroyed while still registered; after Detach the pointer is null and nothing
  // is unregistered twice.
  if (overlayRegisteredWith_) overlayRegisteredWith_->UnregisterOverlay(this);
}

}  // namespace qs
