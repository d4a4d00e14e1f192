/*
 * Turns an image's sprite, colour and fill settings into a tinted mesh. DrawUi gets a mesh whose
 * points are fractions of the picture, then maps each one twice: into the rectangle from drawnRect
 * for its position, and into the sprite's uv range for its texture coordinate.
 */
#include "platform/ui/ui_image.h"

#include <vector>

namespace qs {

LayoutRect UiImage::drawnRect() const {
  UiRect* rt = rectTransform();
  if (!rt) return {};
  LayoutRect r = rt->rect();
  if (!preserveAspect || !sprite || sprite->size.x <= 0 || sprite->size.y <= 0 || r.width <= 0 || r.height <= 0) {
    return r;
  }
  float spriteRatio = sprite->size.x / sprite->size.y;
  glm::vec2 pivot = rt->pivot();
  // Too wide for the sprite: a 200 by 100 rectangle with a square sprite becomes 100 wide, and a
  // pivot of 0.5 moves x right by 50.
  if (r.width / r.height > spriteRatio) {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void UiImage::DrawUi(const UiDrawContext& ctx) {
  if (!rectTransform()) return;
  Color tint = drawnColor();
  tint.a *= ctx.alpha;
  if (tint.a <= 0.0f) return;

  // A simple image is drawn as a full fill, so both types share the mapping below.
  FillMesh mesh = type == Type::Filled ? BuildFillMesh(fillMethod, fillOrigin, fillAmount, fillClockwise)
                                       : BuildFillMesh(FillMethod::Horizontal, 0, 1.0f, true);
  if (mesh.empty()) return;

  LayoutRect r = drawnRect();
  glm::vec2 uvMin = sprite ? sprite->uvMin : glm::vec2(0);
  glm::vec2 uvMax = sprite ? sprite->uvMax : glm::vec2(1);
  std::vector<glm::vec2> points, uvs;
  points.reserve(mesh.points.size());
  uvs.reserve(mesh.points.size());
  for (glm::vec2 p : mesh.points) {
    points.push_back(r.min() + p * r.size());
    // Texture rows run top down, the rectangle's y up.
    uvs.push_back({uvMin.x + p.x * (uvMax.x - uvMin.x), uvMax.y - p.y * (uvMax.y - uvMin.y)});
  }
  Emit(ctx, sprite ? sprite->texture : TextureRef(), points, uvs, mesh.indices, tint);
}

}  // namespace qs
