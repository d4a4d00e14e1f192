// Draws a sprite in the world as one quad under its object's transform (position, rotation,
// scale), tinted by color, mirrored by flipX / flipY about the pivot.
#pragma once

#include <array>

#include <glm/vec3.hpp>

#include "platform/render/color.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace qs {

enum class SpriteDrawMode { Simple };

class SpriteRenderer : public Renderer {
 public:
  SpriteRef sprite;
  Color color = Color::white;
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  // The quad's world corners: top-left, top-right, bottom-right, bottom-left of the picture as
  // it appears before mirroring. Empty sprite: all at the object's position.
  std::array<glm::vec3, 4> WorldCorners() const;
};

}  // namespace qs
