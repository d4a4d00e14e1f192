// What one frame draws: textured, tinted triangles in window pixels (origin top-left, y
// down), in drawing order. Sprites, particles and UI all add to it; a backend draws it.
#pragma once

#include <array>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace qs {

struct DrawVertex {
  glm::vec2 position;  // window pixels
  glm::vec2 uv;        // 0..1 over the texture
  Color color;         // multiplied with the texture, alpha included
};

struct DrawBatch {
  TextureRef texture;  // null: untextured (solid colour)
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;  // triangles
};

class DrawList {
 public:
  // Corners in order: top-left, top-right, bottom-right, bottom-left.
  void AddQuad(const TextureRef& texture, const std::array<DrawVertex, 4>& corners);
  void AddTriangles(const TextureRef& texture, std::span<const DrawVertex> vertices, std::span<const int> indices);
  std::span<const DrawBatch> batches() const { return {batches_.data(), used_}; }
  size_t triangleCount() const;
  // Empties the list; the batches' buffers are kept for the next frame's drawing.
  void Clear();
  // Multiplied into the colour of every vertex added from now on (white: none), the way a
  // light of that colour would fall on what is drawn.
  void SetTint(const Color& tint) { tint_ = tint; }

 private:
  DrawBatch& BatchFor(const TextureRef& texture);
  void Tint(DrawBatch& batch, int fromVertex) const;
  std::vector<DrawBatch> batches_;  // the first used_ are this frame's
  size_t used_ = 0;
  Color tint_ = Color::white;
};

}  // namespace qs
