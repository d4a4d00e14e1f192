// The root of a UI tree. A screen-space overlay canvas fills the game area, scaled from the
// reference resolution, and is drawn after the world by sortingOrder; a world-space canvas
// is an ordinary renderer in the world's sort, its rectangle in world units (labels that
// float in the scene). Both draw their tree in hierarchy order, skipping inactive objects.
// A canvas inside another is drawn as part of it, unless it overrides the sorting: then it is
// drawn on its own at its own sortingOrder, in its root's space (a list that opens over
// everything). Ray casters follow the same split.
#pragma once

#include <glm/mat4x4.hpp>

#include "platform/device/log_once.h"
#include "platform/render/renderer.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas_scaler.h"

namespace qs {

class Camera;
class RenderSystem;
class UiRect;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Renderer, public OverlayRenderer {
 public:
  CanvasScaler scaler;         // overlay canvases only
  ObjRef<Camera> worldCamera;  // world-space canvases: the camera the pointer is cast through

  RenderMode renderMode() const { return renderMode_; }
  // Leaving the overlay resets the scale it gave the root to 1 (size and place are the caller's).
  void SetRenderMode(RenderMode mode);
  // The mode that counts: a nested canvas lives in its root canvas's space.
  RenderMode effectiveRenderMode() const;

  // A nested canvas drawn on its own at its own sortingOrder (and sorting layer, in the world).
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on);

  // The canvas's own rectangle; null (logged once) when its object was not made as a UI object.
  UiRect* rectTransform() const;
  // A canvas under another canvas is drawn as part of that one and drives nothing itself.
  bool isRootCanvas() const;
  // The outermost canvas above (or this one).
  Canvas* rootCanvas() const;
  // Drawn as a pass of its own: a root canvas, or a nested one that overrides the sorting.
  bool drawsItself() const { return overrideSorting_ || isRootCanvas(); }
  // Pixels per UI unit: the scaler's factor for an overlay, the last drawn scale in the world.
  float scaleFactor() const { return scaleFactor_; }

  // Lays an overlay canvas over a game area of this size (pixels): its rectangle becomes the
  // screen divided by the scale factor, its world space the screen's pixels (origin bottom-
  // left). Runs every frame from the screen size and before every overlay draw.
  void UpdateScreenLayout(int screenWidth, int screenHeight);

  // Draws the tree into a list: worldToPixels maps the canvas's world space to game-area
  // pixels (top-left, y down); pixelScale is the text resolution in pixels per UI unit.
  void DrawTree(DrawList& list, const glm::mat4& worldToPixels, float pixelScale);

  // Renderer (world space).
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;
  // OverlayRenderer (screen space).
  int overlayOrder() const override { return sortingOrder; }
  void DrawOverlay(DrawList& list, int windowWidth, int windowHeight) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  ~Canvas() override;

 private:
  void Attach();
  void Detach();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  RenderSystem* overlayRegisteredWith_ = nullptr;
  bool attachedAsWorld_ = false;
  mutable LogOnce noRect_;
};

}  // namespace qs
