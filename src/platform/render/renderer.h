// The base of everything drawn in the world (sprites, meshes, particles, world-space UI).
// Enabled renderers register with the RenderSystem, which sorts them by sorting layer, then
// sorting order, then depth: a larger z is farther from the camera and drawn first.
#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/bounds.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace qs {

class Camera;
class RenderSystem;

// Sorting layers by name, in drawing order (the first is drawn first). "Default" always exists.
class SortingLayers {
 public:
  static void Define(const std::vector<std::string>& namesInOrder);
  static int IdOf(const std::string& name);  // unknown names give Default's id (and an error)
  static int OrderOf(int id);                // position in drawing order
  static const std::string& NameOf(int id);
  static const std::vector<std::string>& Names();
};

struct DrawContext {
  DrawList& list;
  const Camera& camera;
  glm::mat4 worldToPixels;  // world units -> window pixels (top-left origin)
  float pixelsPerUnit;      // window pixels per world unit
};

class Renderer : public Component {
 public:
  int sortingLayerID = 0;
  int sortingOrder = 0;
  void SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayers::IdOf(name); }
  const std::string& sortingLayerName() const { return SortingLayers::NameOf(sortingLayerID); }

  // World-space box of what is drawn.
  virtual Bounds bounds() const = 0;
  virtual void Draw(DrawContext& ctx) = 0;
  // Depth used for sorting within one layer and order.
  virtual float sortDepth() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Renderer() override;

  // RenderSystem bookkeeping: the system this renderer is registered with, if any, and its
  // place in that system's list.
  RenderSystem* registeredWith = nullptr;
  size_t registeredSlot = 0;
};

// Screen-space drawing (overlay canvases) drawn after the world, by overlay order.
class OverlayRenderer {
 public:
  virtual ~OverlayRenderer() = default;
  virtual int overlayOrder() const = 0;
  virtual void DrawOverlay(DrawList& list, int windowWidth, int windowHeight) = 0;
};

}  // namespace qs
