/*
 * Gathers textured triangles into batches, in the order they are added. AddQuad and AddTriangles
 * get a batch from BatchFor, append their vertices, tint just those and add indices shifted to
 * match. Clear empties the used batches but keeps them for the next fill, with used_ marking how
 * many are live.
 */
#include "platform/render/draw_list.h"

namespace qs {

void DrawList::Tint(DrawBatch& b, int from) const {
  if (tint_ == Color::white) return;
  for (size_t i = static_cast<size_t>(from); i < b.vertices.size(); ++i) {
    Color& c = b.vertices[i].color;
    c = Color(c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a);
  }
}

// Only the last batch is compared, so textures A, B, A make three batches.
DrawBatch& DrawList::BatchFor(const TextureRef& texture) {
  // Consecutive draws of one texture share a batch; order between textures is kept.
  if (used_ > 0 && batches_[used_ - 1].texture == texture) return batches_[used_ - 1];
  if (used_ == batches_.size()) batches_.emplace_back();
  DrawBatch& b = batches_[used_++];
  b.texture = texture;
  return b;
}

void DrawList::Clear() {
  for (size_t i = 0; i < used_; ++i) {
    batches_[i].texture.reset();  // a list kept for reuse holds no picture alive
    batches_[i].vertices.clear();
    batches_[i].indices.clear();
  }
  used_ = 0;
}

void DrawList::AddQuad(const TextureRef& texture, const std::array<DrawVertex, 4>& c) {
  DrawBatch& b = BatchFor(texture);
  int base = static_cast<int>(b.vertices.size());
  b.vertices.insert(b.vertices.end(), c.begin(), c.end());
  Tint(b, base);
  // Two triangles share the corner 0 to 2 diagonal; with four vertices already present the indices
  // are 4, 5, 6, 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
}

void DrawList::AddTriangles(const TextureRef& texture, std::span<const DrawVertex> vertices,
                            std::span<const int> indices) {
  DrawBatch& b = BatchFor(texture);
  int base = static_cast<int>(b.vertices.size());
  b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.end());
  Tint(b, base);
  for (int i : indices) b.indices.push_back(base + i);
}

size_t DrawList::triangleCount() const {
  size_t n = 0;
  for (const DrawBatch& b : batches()) n += b.indices.size() / 3;
  return n;
}

}  // namespace qs
