/*
 * Turns a sprite into one quad for the frame's draw list. WorldCorners combines the sprite's size
 * and pivot, the flips and the object's matrix into four points; bounds boxes them and Draw
 * projects them to pixels, so both follow the same geometry.
 */
#include "platform/render/sprite_renderer.h"

#include <glm/vec4.hpp>

#include "platform/scene/transform.h"

namespace qs {

std::array<glm::vec3, 4> SpriteRenderer::WorldCorners() const {
  const Transform& t = transform();
  if (!sprite) {
    glm::vec3 p = t.position();
    return {p, p, p, p};
  }
  // Local corners relative to the pivot; mirroring negates the axis, which flips about it.
  const glm::vec2 size = sprite->size;
  // With width 4 and pivot.x 0.25, left is -1 and right 3; flipX makes them 1 and -3, so "left"
  // still carries the picture's left edge.
  float left = -sprite->pivot.x * size.x;
  float right = left + size.x;
  float bottom = -sprite->pivot.y * size.y;
  float top = bottom + size.y;
  if (flipX) {
    left = -left;
    right = -right;
  }
  if (flipY) {
    top = -top;
    bottom = -bottom;
  }
  const glm::mat4& m = t.localToWorldMatrix();
  auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {world(left, top), world(right, top), world(right, bottom), world(left, bottom)};
}

Bounds SpriteRenderer::bounds() const {
  auto c = WorldCorners();
  glm::vec3 mn = c[0], mx = c[0];
  for (const auto& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Bounds::FromMinMax(mn, mx);
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!sprite || !sprite->texture || color.a <= 0.0f) return;
  auto c = WorldCorners();
  const glm::vec2 uv0 = sprite->uvMin;
  const glm::vec2 uv1 = sprite->uvMax;
  // Same order as the corners, so a flip needs no change here.
  const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  std::array<DrawVertex, 4> v;
  for (int i = 0; i < 4; ++i) {
    glm::vec4 p = ctx.worldToPixels * glm::vec4(c[static_cast<size_t>(i)], 1.0f);
    v[static_cast<size_t>(i)] = DrawVertex{{p.x, p.y}, uvs[i], color};
  }
  ctx.list.AddQuad(sprite->texture, v);
}

}  // namespace qs
