// The base of everything a canvas draws (images, text labels): a colour, whether the pointer
// can hit it, and the drawing call the canvas makes while it walks its tree.
#pragma once

#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace qs {

class Canvas;
class UiRect;

// What a graphic needs to draw itself while its canvas walks the tree.
struct UiDrawContext {
  DrawList& list;
  glm::mat4 worldToPixels;  // the canvas's world space -> game-area pixels (top-left, y down)
  float pixelScale = 1;     // pixels per UI unit, the resolution text is rasterised at
  float alpha = 1;          // combined opacity of the fade groups above the graphic
};

class Graphic : public Component {
 public:
  Color color;                // tint, alpha included
  bool raycastTarget = true;  // the pointer can hit it (the event system's ray caster asks)

  // The object's UI rectangle; null (logged once per graphic) when it was not made as one.
  UiRect* rectTransform() const;
  // The outermost canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;

  virtual void DrawUi(const UiDrawContext& ctx) = 0;

 protected:
  // Adds triangles given in the object's local space; uvs run 0..1 from the texture's top-left.
  // snapToPixel moves them so the first point lands on a whole pixel (crisp text).
  void Emit(const UiDrawContext& ctx, const TextureRef& texture, std::span<const glm::vec2> localPoints,
            std::span<const glm::vec2> uvs, std::span<const int> indices, const Color& tint,
            bool snapToPixel = false) const;

 private:
  mutable bool reportedNoRect_ = false;
};

}  // namespace qs
