// The UI ray caster of one canvas: which of its graphics lie under a screen point, topmost
// first. It walks the canvas's tree as the canvas draws it (nested canvases that sort
// themselves need a ray caster of their own) and leaves out graphics that are inactive, not
// ray-cast targets, under a fade group that does not block pointer hits, or outside a mask.
// A fade group that is not interactable still blocks: its controls ignore the press, and
// nothing behind it gets it. World-space canvases cast from their worldCamera (or the main
// camera) along its view.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/device/log_once.h"
#include "platform/scene/component.h"
#include "platform/ui/event_data.h"

namespace qs {

class Camera;
class Canvas;

class GraphicRaycaster : public Component {
 public:
  // The canvas on this object; null (logged once) without one.
  Canvas* canvas() const;
  // The camera a world-space canvas is seen through; null for screen-space canvases.
  Camera* eventCamera() const;
  // Appends the hits at a screen point (pixels, origin bottom-left), topmost first.
  void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const;
  // Later-enabled ray casters win ties of sorting between canvases, as later canvases draw on top.
  uint64_t sequence() const { return sequence_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t sequence_ = 0;
  mutable LogOnce noCanvas_;
};

}  // namespace qs
