// Draws simple shapes in the world: a triangle list in local units under the object's
// transform, one colour (or one per vertex), optionally textured by a sprite's picture.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/device/log_once.h"
#include "platform/render/color.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace qs {

class MeshRenderer : public Renderer {
 public:
  std::vector<glm::vec2> vertices;  // local units
  std::vector<int> triangles;       // three indices per triangle
  std::vector<Color> colors;        // per vertex; empty: color everywhere
  std::vector<glm::vec2> uvs;       // per vertex, for sprite; empty: (0,0)
  Color color = Color::white;
  SpriteRef sprite;  // null: solid colour

  // A width x height rectangle centred on the object.
  void SetRectangle(glm::vec2 size);

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

 private:
  LogOnce badIndex_;
};

}  // namespace qs
