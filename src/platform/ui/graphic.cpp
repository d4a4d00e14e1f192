/*
 * Carries a graphic's triangles from local space into the canvas's draw list and runs the fades of
 * its tint. Emit turns points into pixels, may shift them onto the pixel grid, and under a mask
 * sends them through a clipper that cuts each triangle against the four sides of the box. Colour
 * and alpha fade separately, each with its own duration and clock, yet both write into the one
 * fadeColor_: starting a fade captures the present tint, and Update advances both.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace qs {

UiRect* Graphic::rectTransform() const {
  auto* rect = dynamic_cast<UiRect*>(&transform());
  if (!rect) noRect_.Error("UI graphic on '" + sceneObject().name() + "' needs a UiRect transform; it is not drawn");
  return rect;
}

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // The walk goes on to the root and overwrites earlier finds, so with nested canvases the
  // outermost wins.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->sceneObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

namespace {

// One corner of a polygon being clipped: everything a vertex carries, interpolated together.
DrawVertex Mix(const DrawVertex& a, const DrawVertex& b, float t) {
  return DrawVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                    Color::LerpUnclamped(a.color, b.color, t)};
}

// Sutherland-Hodgman against one edge: keeps the side where inside(v) >= 0.
template <class F>
void ClipEdge(std::vector<DrawVertex>& poly, F&& inside) {
  std::vector<DrawVertex> out;
  out.reserve(poly.size() + 2);
  for (size_t i = 0; i < poly.size(); ++i) {
    const DrawVertex& a = poly[i];
    const DrawVertex& b = poly[(i + 1) % poly.size()];
    const float da = inside(a), db = inside(b);
    if (da >= 0) out.push_back(a);
    // The edge from a to b crosses the border, so da and db lie on different sides and their
    // difference is never zero. With da = 3 and db = -1 the new corner sits at t = 3/4.
    if ((da >= 0) != (db >= 0)) out.push_back(Mix(a, b, da / (da - db)));
  }
  poly = std::move(out);
}

// Adds the triangles cut down to the clip box (masks), as fans of the clipped polygons.
void AddClipped(const UiDrawContext& ctx, const TextureRef& texture, const std::vector<DrawVertex>& verts,
                std::span<const int> indices) {
  // Shapes wholly inside, border included, keep their shared vertices and skip the clipping.
  bool allInside = true;
  for (const DrawVertex& v : verts) {
    if (v.position.x < ctx.clipMin.x || v.position.x > ctx.clipMax.x || v.position.y < ctx.clipMin.y ||
        v.position.y > ctx.clipMax.y) {
      allInside = false;
      break;
    }
  }
  if (allInside) {
    ctx.list.AddTriangles(texture, verts, indices);
    return;
  }
  std::vector<DrawVertex> outVerts;
  std::vector<int> outIndices;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::vector<DrawVertex> poly{verts[static_cast<size_t>(indices[i])], verts[static_cast<size_t>(indices[i + 1])],
                                 verts[static_cast<size_t>(indices[i + 2])]};
    ClipEdge(poly, [&](const DrawVertex& v) { return v.position.x - ctx.clipMin.x; });
    ClipEdge(poly, [&](const DrawVertex& v) { return ctx.clipMax.x - v.position.x; });
    ClipEdge(poly, [&](const DrawVertex& v) { return v.position.y - ctx.clipMin.y; });
    ClipEdge(poly, [&](const DrawVertex& v) { return ctx.clipMax.y - v.position.y; });
    // A triangle entirely outside the box has lost all its corners by now.
    if (poly.size() < 3) continue;
    const int base = static_cast<int>(outVerts.size());
    outVerts.insert(outVerts.end(), poly.begin(), poly.end());
    // Cutting a triangle with straight edges leaves it convex, so a fan from its first corner
    // covers it exactly: base 10 with five corners gives 10-11-12, 10-12-13 and 10-13-14.
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
      outIndices.insert(outIndices.end(), {base, base + k, base + k + 1});
    }
  }
  if (!outIndices.empty()) ctx.list.AddTriangles(texture, outVerts, outIndices);
}

}  // namespace

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (useRGB) StartFade(rgbFade_, target, duration, ignoreTimeScale);
  if (useAlpha) StartFade(alphaFade_, target, duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Only the alpha of this target is used, so a running colour fade carries on undisturbed.
  StartFade(alphaFade_, fadeColor_.WithAlpha(alpha), duration, ignoreTimeScale);
}

void Graphic::StartFade(Fade& fade, const Color& target, float duration, bool ignoreTimeScale) {
  // Starting from the present tint avoids a jump when a fade is interrupted: one stopped at alpha
  // 0.4 continues from 0.4.
  fade.from = fadeColor_;
  fade.to = target;
  fade.duration = duration;
  fade.elapsed = 0;
  fade.unscaled = ignoreTimeScale;
  fade.active = true;
  StepFade(fade, 0.0f, &fade == &rgbFade_);  // a zero duration lands at once
}

void Graphic::StepFade(Fade& fade, float dt, bool rgb) {
  if (!fade.active) return;
  fade.elapsed += dt;
  // A duration of zero or less counts as finished, which also avoids dividing by zero; 0.05 s into
  // a 0.2 s fade gives t = 0.25.
  const float t = fade.duration > 0 ? std::min(fade.elapsed / fade.duration, 1.0f) : 1.0f;
  const Color c = Color::Lerp(fade.from, fade.to, t);
  // Each fade writes only its own channels, otherwise the two would overwrite each other's
  // progress.
  if (rgb) {
    fadeColor_.r = c.r;
    fadeColor_.g = c.g;
    fadeColor_.b = c.b;
  } else {
    fadeColor_.a = c.a;
  }
  if (t >= 1.0f) fade.active = false;
}

void Graphic::Update() {
  if (!fading()) return;
  StepFade(rgbFade_, rgbFade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime(), true);
  StepFade(alphaFade_, alphaFade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime(), false);
}

void Graphic::Emit(const UiDrawContext& ctx, const TextureRef& texture, std::span<const glm::vec2> localPoints,
                   std::span<const glm::vec2> uvs, std::span<const int> indices, const Color& tint,
                   bool snapToPixel) const {
  // Past this check, uvs must hold an entry for each point, and the indices must refer to these
  // points.
  if (indices.empty() || localPoints.empty()) return;
  glm::mat4 m = ctx.worldToPixels * transform().localToWorldMatrix();
  std::vector<DrawVertex> verts;
  verts.reserve(localPoints.size());
  for (size_t i = 0; i < localPoints.size(); ++i) {
    glm::vec4 p = m * glm::vec4(localPoints[i], 0.0f, 1.0f);
    verts.push_back(DrawVertex{glm::vec2(p), uvs[i], tint});
  }
  if (snapToPixel) {
    // One shift for all the points keeps the shape undistorted: a first point at (10.3, 20.6)
    // moves everything by (-0.3, 0.4). It comes before clipping, so the mask cuts the final
    // positions.
    glm::vec2 shift = glm::round(verts[0].position) - verts[0].position;
    for (auto& v : verts) v.position += shift;
  }
  if (ctx.clip) {
    AddClipped(ctx, texture, verts, indices);
    return;
  }
  ctx.list.AddTriangles(texture, verts, indices);
}

}  // namespace qs
