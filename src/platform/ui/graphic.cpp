#include "platform/ui/graphic.h"

#include <vector>

#include <glm/common.hpp>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace qs {

UiRect* Graphic::rectTransform() const {
  auto* rect = dynamic_cast<UiRect*>(&transform());
  if (!rect && !reportedNoRect_) {
    reportedNoRect_ = true;
    Log::Error("UI graphic on '" + sceneObject().name() + "' needs a UiRect transform; it is not drawn");
  }
  return rect;
}

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->sceneObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

void Graphic::Emit(const UiDrawContext& ctx, const TextureRef& texture, std::span<const glm::vec2> localPoints,
                   std::span<const glm::vec2> uvs, std::span<const int> indices, const Color& tint,
                   bool snapToPixel) const {
  if (indices.empty() || localPoints.empty()) return;
  glm::mat4 m = ctx.worldToPixels * transform().localToWorldMatrix();
  std::vector<DrawVertex> verts;
  verts.reserve(localPoints.size());
  for (size_t i = 0; i < localPoints.size(); ++i) {
    glm::vec4 p = m * glm::vec4(localPoints[i], 0.0f, 1.0f);
    verts.push_back(DrawVertex{glm::vec2(p), uvs[i], tint});
  }
  if (snapToPixel) {
    glm::vec2 shift = glm::round(verts[0].position) - verts[0].position;
    for (auto& v : verts) v.position += shift;
  }
  ctx.list.AddTriangles(texture, verts, indices);
}

}  // namespace qs
