#include "platform/render/sdl_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/device/log.h"
#include "platform/device/log_once.h"

namespace qs {

struct SdlCanvas::Slot {
  SdlCanvas* owner = nullptr;
  Uploaded up;
};

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Corners closer than this (in pixels) count as lying on one line.
constexpr float kAlignEpsilon = 1e-3f;

bool Same(float a, float b) { return std::fabs(a - b) <= kAlignEpsilon; }

// SDL's software geometry truncates each corner to a whole pixel (toward zero) and covers the
// pixels from there: the same edges keep copied sprites where geometry put them.
int PixelEdge(float v) { return static_cast<int>(v); }

// A texture coordinate as a whole texel edge; false when it falls between texels (an atlas
// cut a copy cannot reproduce).
bool TexelEdge(float uv, int size, int& out) {
  const float t = uv * static_cast<float>(size);
  out = static_cast<int>(std::lround(t));
  return std::fabs(t - static_cast<float>(out)) < 0.01f;
}

bool IsQuadAt(const std::vector<int>& idx, size_t i) {
  const int b = idx[i];
  return idx[i + 1] == b + 1 && idx[i + 2] == b + 2 && idx[i + 3] == b && idx[i + 4] == b + 2 && idx[i + 5] == b + 3;
}

bool TexturedInside(const DrawBatch& batch) {
  return std::all_of(batch.vertices.begin(), batch.vertices.end(), [](const DrawVertex& v) {
    return v.uv.x >= 0.0f && v.uv.y >= 0.0f && v.uv.x <= 1.0f && v.uv.y <= 1.0f;
  });
}

bool Opaque(const Image& img) {
  for (uint32_t p : img.pixels) {
    if ((p >> 24) != 0xFFu) return false;
  }
  return true;
}

// Sets a texture's colour and alpha modulation for a copy. The software renderer of SDL 2.26
// keeps a geometry call's vertex colour on the texture's surface while SDL believes the
// modulation unchanged, so it is first moved away and then set.
void SetModulation(SDL_Texture* tex, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  SDL_SetTextureColorMod(tex, r ^ 1u, g, b);
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a ^ 1u);
  SDL_SetTextureAlphaMod(tex, a);
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool ownsTextureSlots)
    : renderer_(renderer), ownsSlots_(ownsTextureSlots) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlCanvas::~SdlCanvas() {
  // Textures outlive the renderer (sprites are cached for the run): give their slots back.
  for (Texture* t : owned_) {
    auto* slot = static_cast<Slot*>(t->backendHandle);
    if (slot) {
      SDL_DestroyTexture(slot->up.sdl);
      delete slot;
    }
    t->backendHandle = nullptr;
    t->backendVersion = 0;
    t->SetRelease(nullptr);
  }
  for (auto& [t, p] : private_) SDL_DestroyTexture(p.up.sdl);
}

SdlCanvas::Uploaded SdlCanvas::Upload(const Texture& texture, SDL_Texture* existing) {
  const Image& img = texture.image();
  if (img.width <= 0 || img.height <= 0) {
    if (existing) SDL_DestroyTexture(existing);
    return {};
  }
  if (existing) {
    int w = 0, h = 0;
    SDL_QueryTexture(existing, nullptr, nullptr, &w, &h);
    if (w != img.width || h != img.height) {
      SDL_DestroyTexture(existing);
      existing = nullptr;
    }
  }
  SDL_Texture* tex = existing;
  if (!tex) {
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!tex) {
      Log::Error(std::string("Cannot make a texture: ") + SDL_GetError());
      return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(tex, nullptr, img.pixels.data(), img.width * 4);
  return {tex, Opaque(img)};
}

SdlCanvas::Uploaded SdlCanvas::Acquire(const TextureRef& texture) {
  Texture* t = texture.get();
  auto* slot = static_cast<Slot*>(t->backendHandle);
  if (ownsSlots_ && (slot == nullptr || slot->owner == this)) {
    if (!slot) {
      slot = new Slot{this, {}};
      t->backendHandle = slot;
      t->backendVersion = 0;
      owned_.insert(t);
      t->SetRelease([this, t, slot]() {
        SDL_DestroyTexture(slot->up.sdl);
        owned_.erase(t);
        delete slot;
      });
    }
    if (t->backendVersion != t->version() || !slot->up.sdl) {
      slot->up = Upload(*t, slot->up.sdl);
      t->backendVersion = t->version();
    }
    return slot->up;
  }
  // Another canvas holds the texture's slot (or this one is a one-off): a copy of our own.
  Private& p = private_[t];
  if (p.texture.expired() || p.texture.lock() != texture) {
    if (p.up.sdl) SDL_DestroyTexture(p.up.sdl);
    p = Private{texture, {}, 0};
  }
  if (p.version != t->version() || !p.up.sdl) {
    p.up = Upload(*t, p.up.sdl);
    p.version = t->version();
  }
  return p.up;
}

const std::vector<SDL_Vertex>& SdlCanvas::VerticesOf(const DrawBatch& batch, float scale) {
  if (scratchOf_ != &batch) {
    scratchOf_ = &batch;
    scratch_.resize(batch.vertices.size());
    for (size_t i = 0; i < batch.vertices.size(); ++i) {
      const DrawVertex& v = batch.vertices[i];
      scratch_[i] = SDL_Vertex{{v.position.x * scale, v.position.y * scale},
                               {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                               {v.uv.x, v.uv.y}};
    }
  }
  return scratch_;
}

void SdlCanvas::DrawGeometry(const DrawBatch& batch, SDL_Texture* tex, size_t first, size_t count, float scale) {
  if (count == 0) return;
  VerticesOf(batch, scale);
  // Geometry always blends: its vertex alpha fades even an opaque picture.
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(scratch_.size()),
                         batch.indices.data() + first, static_cast<int>(count)) != 0) {
    static LogOnce drawingFailed;
    drawingFailed.Error(std::string("Drawing failed: ") + SDL_GetError());
  }
}

bool SdlCanvas::PlanCopy(const DrawVertex* q, const DrawBatch& batch, float scale, Copy& out) const {
  const DrawVertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[3];
  // Edges along the axes, texture coordinates along the same edges, one colour.
  if (!Same(tl.position.y, tr.position.y) || !Same(bl.position.y, br.position.y) ||
      !Same(tl.position.x, bl.position.x) || !Same(tr.position.x, br.position.x)) {
    return false;
  }
  if (tl.uv.x != bl.uv.x || tr.uv.x != br.uv.x || tl.uv.y != tr.uv.y || bl.uv.y != br.uv.y) return false;
  if (!(tl.color == tr.color && tl.color == br.color && tl.color == bl.color)) return false;
  float x0 = tl.position.x * scale, x1 = tr.position.x * scale;
  float y0 = tl.position.y * scale, y1 = bl.position.y * scale;
  float u0 = tl.uv.x, u1 = tr.uv.x, v0 = tl.uv.y, v1 = bl.uv.y;
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(u0, u1);
  }
  if (y1 < y0) {
    std::swap(y0, y1);
    std::swap(v0, v1);
  }
  // A mirrored picture: the software renderer flips copies through a temporary surface each
  // time, which is no faster than geometry.
  if (u1 < u0 || v1 < v0) return false;
  const Color& c = tl.color;
  out.r = Channel(c.r);
  out.g = Channel(c.g);
  out.b = Channel(c.b);
  out.a = Channel(c.a);
  out.dst = SDL_Rect{PixelEdge(x0), PixelEdge(y0), PixelEdge(x1) - PixelEdge(x0), PixelEdge(y1) - PixelEdge(y0)};
  out.kind = Copy::Kind::Texture;
  // Covering no pixel centre: geometry draws nothing there either.
  if (out.dst.w <= 0 || out.dst.h <= 0 || out.a == 0) {
    out.kind = Copy::Kind::Nothing;
    return true;
  }
  const Texture* t = batch.texture.get();
  if (!t || (t->width() == 1 && t->height() == 1)) {
    // A solid quad (or a one-texel picture stretched): a rectangle fill of the tinted colour.
    out.kind = Copy::Kind::Fill;
    if (t) {
      const uint32_t px = t->image().pixels[0];
      auto mul = [](uint32_t texel, Uint8 tint) { return static_cast<Uint8>((texel * tint + 127) / 255); };
      out.a = mul(px >> 24, out.a);
      out.r = mul((px >> 16) & 0xFFu, out.r);
      out.g = mul((px >> 8) & 0xFFu, out.g);
      out.b = mul(px & 0xFFu, out.b);
      if (out.a == 0) out.kind = Copy::Kind::Nothing;
    }
    return true;
  }
  int sx1 = 0, sy1 = 0;
  if (!TexelEdge(u0, t->width(), out.src.x) || !TexelEdge(u1, t->width(), sx1) ||
      !TexelEdge(v0, t->height(), out.src.y) || !TexelEdge(v1, t->height(), sy1)) {
    return false;
  }
  out.src.w = sx1 - out.src.x;
  out.src.h = sy1 - out.src.y;
  if (out.src.w <= 0 || out.src.h <= 0) return false;
  // A picture rasterised for this size (within the pixel its raster was rounded up by) is copied
  // pixel for pixel: the unscaled blitters are several times faster, and no column is dropped.
  if (std::fabs(static_cast<float>(out.src.w) - (x1 - x0)) < 1.0f &&
      std::fabs(static_cast<float>(out.src.h) - (y1 - y0)) < 1.0f) {
    out.dst.w = out.src.w;
    out.dst.h = out.src.h;
  }
  return true;
}

SdlCanvas::Pair SdlCanvas::PlanAsSdlGeometry(const std::vector<SDL_Vertex>& v, const int (&prev)[3], const int (&k)[3],
                                             const Texture* t, Copy& out) const {
  // SDL_SW_RenderGeometryRaw takes two triangles with two corners in common for a quad, and
  // picks the corners of the second that lie top-left (A) and bottom-right (B) as it does.
  int common = 0;
  for (int p : prev) common += p == k[0] || p == k[1] || p == k[2];
  if (common != 2) return Pair::Triangles;
  auto x = [&](int i) { return v[static_cast<size_t>(i)].position.x; };
  auto y = [&](int i) { return v[static_cast<size_t>(i)].position.y; };
  int A = 0, B = 0;
  if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1])) {
    A = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
  } else {
    A = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
  }
  if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1])) {
    B = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
  } else {
    B = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
  }
  auto third = [&](const int* tri) {
    return tri[0] != A && tri[0] != B ? tri[0] : tri[1] != A && tri[1] != B ? tri[1] : tri[2];
  };
  const int C = third(k), C2 = third(prev);
  auto rightAngle = [&](int c) { return (x(A) == x(c) && y(B) == y(c)) || (y(A) == y(c) && x(B) == x(c)); };
  if (!rightAngle(C) || !rightAngle(C2)) return Pair::Triangles;
  auto colour = [&](int i) {
    const SDL_Color& c = v[static_cast<size_t>(i)].color;
    return std::array<Uint8, 4>{c.r, c.g, c.b, c.a};
  };
  if (colour(A) != colour(B) || colour(A) != colour(C) || colour(A) != colour(C2)) return Pair::Triangles;
  const SDL_Color c = v[static_cast<size_t>(k[0])].color;
  out.r = c.r;
  out.g = c.g;
  out.b = c.b;
  out.a = c.a;
  const SDL_FRect d{x(A), y(A), x(B) - x(A), y(B) - y(A)};
  SDL_Rect s{};
  if (t) {
    const SDL_FPoint uvA = v[static_cast<size_t>(A)].tex_coord, uvB = v[static_cast<size_t>(B)].tex_coord;
    const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    s.x = static_cast<int>(uvA.x * tw);
    s.y = static_cast<int>(uvA.y * th);
    s.w = static_cast<int>(uvB.x * tw - static_cast<float>(s.x));
    s.h = static_cast<int>(uvB.y * th - static_cast<float>(s.y));
  }
  out.kind = Copy::Kind::Nothing;
  if (t && s.w != 0 && s.h != 0) {
    if (s.w < 0 || s.h < 0) return Pair::SdlsOwn;  // a mirrored copy
    // SDL_RenderCopyF: nothing when the source misses the picture or the destination the
    // viewport; the destination's edges and sizes truncated each.
    SDL_Rect inside{0, 0, t->width(), t->height()};
    const SDL_FRect viewport{0, 0, static_cast<float>(area_.width), static_cast<float>(area_.height)};
    if (!SDL_IntersectRect(&s, &inside, &inside) || !SDL_HasIntersectionF(&d, &viewport)) return Pair::Rectangle;
    out.kind = Copy::Kind::Texture;
    out.src = inside;
    out.dst = SDL_Rect{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
  } else if (d.w != 0.0f && d.h != 0.0f) {
    // A rectangle fill in the vertex colour (for a picture too, when its part is thinner than a
    // texel), blended, at least a pixel wide.
    out.kind = Copy::Kind::Fill;
    out.dst = SDL_Rect{static_cast<int>(d.x), static_cast<int>(d.y), std::max(static_cast<int>(d.w), 1),
                       std::max(static_cast<int>(d.h), 1)};
  }
  return Pair::Rectangle;
}

void SdlCanvas::DrawGeometryStraight(const DrawBatch& batch, const Uploaded& tex, size_t first, size_t count,
                                     float scale) {
  const std::vector<SDL_Vertex>& v = VerticesOf(batch, scale);
  const Texture* t = batch.texture.get();
  const int* idx = batch.indices.data() + first;
  // SDL's own drawing of a few triangles (each a call of its own: SDL pairs nothing across calls).
  auto bySdl = [&](const int* indices, int n) {
    if (tex.sdl) SDL_SetTextureBlendMode(tex.sdl, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, tex.sdl, v.data(), static_cast<int>(v.size()), indices, n) != 0) {
      static LogOnce drawingFailed;
      drawingFailed.Error(std::string("Drawing failed: ") + SDL_GetError());
    }
  };
  auto triangle = [&](const int (&tri)[3]) {
    const SDL_Color& c0 = v[static_cast<size_t>(tri[0])].color;
    auto same = [&](int i) {
      const SDL_Color& c = v[static_cast<size_t>(i)].color;
      return c.r == c0.r && c.g == c0.g && c.b == c0.b && c.a == c0.a;
    };
    if (!t || !same(tri[1]) || !same(tri[2])) {
      bySdl(tri, 3);  // solid or shaded per corner: SDL's
      return;
    }
    // As SW_QueueGeometry takes the corners: whole pixels and whole texels, each truncated.
    BlitPoint s[3], d[3];
    for (int i = 0; i < 3; ++i) {
      const SDL_Vertex& p = v[static_cast<size_t>(tri[i])];
      s[i] = BlitPoint{static_cast<int>(p.tex_coord.x * static_cast<float>(t->width())),
                       static_cast<int>(p.tex_coord.y * static_cast<float>(t->height()))};
      d[i] = BlitPoint{static_cast<int>(p.position.x), static_cast<int>(p.position.y)};
    }
    SDL_RenderFlush(renderer_);
    blitter_.Triangle(t->image(), s, d, BlitTint{c0.r, c0.g, c0.b, c0.a});
  };
  // SDL_SW_RenderGeometryRaw's walk: each triangle waits for the next, the two drawn as one
  // rectangle when they form one, else the first drawn as a triangle.
  int prev[3] = {-1, -1, -1};
  Copy rect;
  for (size_t i = 0; i + 3 <= count; i += 3) {
    const int k[3] = {idx[i], idx[i + 1], idx[i + 2]};
    if (prev[0] == -1) {
      std::copy(k, k + 3, prev);
      continue;
    }
    const Pair pair = PlanAsSdlGeometry(v, prev, k, t, rect);
    if (pair == Pair::Triangles) {
      triangle(prev);
      std::copy(k, k + 3, prev);
      continue;
    }
    if (pair == Pair::Rectangle) {
      RunCopy(rect, tex, t, true);  // geometry always blends
    } else {
      const int both[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
      bySdl(both, 6);
    }
    prev[0] = -1;
  }
  if (prev[0] != -1) triangle(prev);
}

bool SdlCanvas::StartStraightDrawing() {
  if (!frame_ || geometryOnly_ || frame_->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(frame_)) {
    return false;
  }
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f) return false;  // SDL would scale every rectangle first
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (viewport.w != area_.width || viewport.h != area_.height) return false;
  blitter_.Target(static_cast<uint32_t*>(frame_->pixels), frame_->w, frame_->h, frame_->pitch / 4,
                  PixelRect{viewport.x, viewport.y, viewport.w, viewport.h});
  return true;
}

void SdlCanvas::RunCopy(const Copy& c, const Uploaded& tex, const Texture* picture, bool blend) {
  if (straight_ && c.kind != Copy::Kind::Nothing) {
    SDL_RenderFlush(renderer_);  // what SDL has queued lies under this copy
    const BlitTint tint{c.r, c.g, c.b, c.a};
    const PixelRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    if (c.kind == Copy::Kind::Fill) {
      blitter_.Fill(dst, tint, blend);
    } else {
      blitter_.Copy(picture->image(), PixelRect{c.src.x, c.src.y, c.src.w, c.src.h}, dst, tint, blend);
    }
    return;
  }
  int failed = 0;
  if (c.kind == Copy::Kind::Fill) {
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    failed = SDL_RenderFillRect(renderer_, &c.dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  } else if (c.kind == Copy::Kind::Texture) {
    SetModulation(tex.sdl, c.r, c.g, c.b, c.a);
    SDL_SetTextureBlendMode(tex.sdl, tex.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    failed = SDL_RenderCopy(renderer_, tex.sdl, &c.src, &c.dst);
  }
  if (failed != 0) {
    static LogOnce copyFailed;
    copyFailed.Error(std::string("Drawing failed: ") + SDL_GetError());
  }
}

void SdlCanvas::DrawBatchOf(const DrawBatch& batch, float scale) {
  Uploaded tex;
  if (batch.texture) {
    tex = Acquire(batch.texture);
    if (!tex.sdl) return;  // an empty picture draws nothing rather than a solid block
  }
  const std::vector<int>& idx = batch.indices;
  if (geometryOnly_) {
    DrawGeometry(batch, tex.sdl, 0, idx.size(), scale);
    return;
  }
  // Drawing straight into the frame, geometry is drawn here too, as SDL would draw it (SDL
  // refuses a whole call with a texture coordinate outside the picture: that stays SDL's).
  const bool geometryHere = straight_ && (!batch.texture || TexturedInside(batch));
  auto geometry = [&](size_t from, size_t n) {
    if (n == 0) return;
    if (geometryHere) {
      DrawGeometryStraight(batch, tex, from, n, scale);
    } else {
      DrawGeometry(batch, tex.sdl, from, n, scale);
    }
  };
  // Triangles that are not plain quads go to geometry in runs, in order with the copies.
  size_t runStart = 0;
  size_t i = 0;
  Copy copy;
  while (i + 3 <= idx.size()) {
    if (i + 6 <= idx.size() && IsQuadAt(idx, i) && idx[i] >= 0 &&
        static_cast<size_t>(idx[i]) + 4 <= batch.vertices.size()) {
      if (PlanCopy(&batch.vertices[static_cast<size_t>(idx[i])], batch, scale, copy)) {
        geometry(runStart, i - runStart);
        RunCopy(copy, tex, batch.texture.get(),
                copy.kind == Copy::Kind::Fill ? copy.a != 255 : !(tex.opaque && copy.a == 255));
        i += 6;
        runStart = i;
        continue;
      }
    }
    i += 3;
  }
  geometry(runStart, idx.size() - runStart);
}

void SdlCanvas::Draw(const DrawList& list, const Color& background, const PixelRect& area, float scale) {
  area_ = area;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const bool whole = area.x == 0 && area.y == 0 && area.width == outW && area.height == outH;
  const Uint8 br = Channel(background.r), bg = Channel(background.g), bb = Channel(background.b);
  // The whole output, bars included (in the background's colour when there are no bars).
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, br, bg, bb, 255);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  }
  SDL_RenderClear(renderer_);
  if (area.width <= 0 || area.height <= 0) return;  // a minimised window
  UseArea(area);
  if (!whole) {
    // The game area (the viewport), opaque: a plain fill, no blending.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, br, bg, bb, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }

  straight_ = StartStraightDrawing();
  for (const DrawBatch& batch : list.batches()) {
    if (!batch.indices.empty()) DrawBatchOf(batch, scale);
  }
  scratchOf_ = nullptr;
  straight_ = false;
  // Copies of textures that have died since.
  for (auto it = private_.begin(); it != private_.end();) {
    if (it->second.texture.expired()) {
      SDL_DestroyTexture(it->second.up.sdl);
      it = private_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlCanvas::ForgetTextures() {
  for (Texture* t : owned_) {
    auto* slot = static_cast<Slot*>(t->backendHandle);
    if (slot && slot->up.sdl) SDL_DestroyTexture(slot->up.sdl);
    if (slot) slot->up = {};
    t->backendVersion = 0;
  }
  for (auto& [t, p] : private_) SDL_DestroyTexture(p.up.sdl);
  private_.clear();
}

void SdlCanvas::UseArea(const PixelRect& area) {
  // The game area as SDL's logical size: its letterbox is ours (the scale comes out as exactly
  // 1 and the bars the same), and SDL then reports mouse and finger positions in game-area
  // pixels, which is what input needs.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w != area.width || h != area.height) SDL_RenderSetLogicalSize(renderer_, area.width, area.height);
}

bool SdlCanvas::ReadArea(Image& out) {
  if (area_.width <= 0 || area_.height <= 0) return false;
  out = Image(area_.width, area_.height);
  // No rectangle: SDL reads the viewport, which is the game area.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), area_.width * 4) != 0) {
    Log::Error(std::string("Cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  for (auto& p : out.pixels) p |= 0xFF000000u;  // the picture is opaque whatever the target keeps
  return true;
}

bool SdlCanvas::RenderToImage(const DrawList& list, const Color& background, int width, int height, int scale,
                              Image& out) {
  const int w = width * scale, h = height * scale;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    Log::Error(std::string("Cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
               " capture surface: " + SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (renderer) {
    {
      SdlCanvas canvas(renderer, false);
      canvas.DrawStraightOnto(surface);
      canvas.Draw(list, background, PixelRect{0, 0, w, h}, static_cast<float>(scale));
      ok = canvas.ReadArea(out);
    }
    SDL_DestroyRenderer(renderer);
  } else {
    Log::Error(std::string("Cannot make a capture renderer: ") + SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace qs
