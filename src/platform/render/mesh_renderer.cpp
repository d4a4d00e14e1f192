/*
 * Turns a local triangle list into pixel-space vertices for the frame's draw list, and computes
 * the world-space box around the same vertices. Both start from the object's local-to-world
 * matrix. The arrays are public and may be changed between calls, so Draw checks them each time.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/vec4.hpp>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

void MeshRenderer::SetRectangle(glm::vec2 size) {
  const glm::vec2 h = size * 0.5f;
  vertices = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}};
  uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  triangles = {0, 1, 2, 0, 2, 3};
  // Draw would otherwise still apply old per-vertex colours if there happened to be four of them.
  colors.clear();
}

Bounds MeshRenderer::bounds() const {
  const glm::mat4& m = transform().localToWorldMatrix();
  if (vertices.empty()) return Bounds{transform().position(), glm::vec3(0.0f)};
  glm::vec3 mn(m * glm::vec4(vertices[0], 0.0f, 1.0f));
  glm::vec3 mx = mn;
  for (const auto& v : vertices) {
    glm::vec3 p(m * glm::vec4(v, 0.0f, 1.0f));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Bounds::FromMinMax(mn, mx);
}

void MeshRenderer::Draw(DrawContext& ctx) {
  if (vertices.empty() || triangles.empty()) return;
  const int n = static_cast<int>(vertices.size());
  // One bad index drops the whole mesh, before anything reaches the list.
  for (int i : triangles) {
    if (i < 0 || i >= n) {
      badIndex_.Error("MeshRenderer on '" + sceneObject().name() + "': triangle index out of range; not drawn");
      return;
    }
  }
  const glm::mat4 m = ctx.worldToPixels * transform().localToWorldMatrix();
  // A colour or uv array whose length differs from the vertices is ignored as a whole, which keeps
  // the indexing below in range.
  const bool perVertex = colors.size() == vertices.size();
  const bool hasUv = uvs.size() == vertices.size();
  std::vector<DrawVertex> out;
  out.reserve(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    glm::vec4 p = m * glm::vec4(vertices[i], 0.0f, 1.0f);
    out.push_back(DrawVertex{{p.x, p.y}, hasUv ? uvs[i] : glm::vec2(0.0f), perVertex ? colors[i] * color : color});
  }
  TextureRef texture = sprite ? sprite->texture : nullptr;
  ctx.list.AddTriangles(texture, out, triangles);
}

}  // namespace qs
