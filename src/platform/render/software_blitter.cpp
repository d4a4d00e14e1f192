#include "platform/render/software_blitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace qs {
namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;

// SDL's per-pixel arithmetic (SDL_blit_auto.c, ..._Modulate_Blend): tint and fade the source,
// premultiply it by its alpha, then add the destination times the rest.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, BlitTint t) {
  uint32_t sa = s >> 24, sr = (s >> 16) & 0xFFu, sg = (s >> 8) & 0xFFu, sb = s & 0xFFu;
  sr = sr * t.r / 255;
  sg = sg * t.g / 255;
  sb = sb * t.b / 255;
  sa = sa * t.a / 255;
  // SDL skips this for an opaque pixel; times 255 over 255 is the same there.
  sr = sr * sa / 255;
  sg = sg * sa / 255;
  sb = sb * sa / 255;
  const uint32_t rest = 255 - sa;
  const uint32_t dr = sr + rest * ((d >> 16) & 0xFFu) / 255;
  const uint32_t dg = sg + rest * ((d >> 8) & 0xFFu) / 255;
  const uint32_t db = sb + rest * (d & 0xFFu) / 255;
  return (dr << 16) | (dg << 8) | db;
}

inline uint32_t TintPixel(uint32_t s, BlitTint t) {
  const uint32_t r = ((s >> 16) & 0xFFu) * t.r / 255, g = ((s >> 8) & 0xFFu) * t.g / 255, b = (s & 0xFFu) * t.b / 255;
  return (r << 16) | (g << 8) | b;
}

// Where a copy's pixels come from: a run of neighbours (a stretched row is gathered into one).
struct Span {
  const uint32_t* p;
  uint32_t at(int i) const { return p[i]; }
#if defined(__SSE2__)
  __m128i four(int i) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)); }
#endif
};

#if defined(__SSE2__)
// floor(x / 255) in each 16-bit lane, exact for x <= 255 * 255.
inline __m128i Div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_add_epi16(_mm_srli_epi16(x, 8), _mm_set1_epi16(1))), 8);
}

// Two pixels in 16-bit lanes (B, G, R, A each): BlendPixel.
struct Lanes {
  __m128i tint;       // the modulation in the lanes of each channel
  __m128i colour;     // 0xFFFF in the colour lanes
  __m128i alphaOnes;  // 255 in the alpha lanes
  explicit Lanes(BlitTint t)
      : tint(_mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b)),
        colour(_mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
        alphaOnes(_mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0)) {}
};

inline __m128i BlendPair(__m128i s, __m128i d, const Lanes& k) {
  s = Div255(_mm_mullo_epi16(s, k.tint));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  s = Div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, k.colour), k.alphaOnes)));
  return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

inline __m128i Blend4(__m128i s, __m128i d, const Lanes& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = BlendPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), k);
  const __m128i hi = BlendPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), k);
  return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(kColourBits)));
}

inline __m128i Tint4(__m128i s, const Lanes& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k.tint));
  const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k.tint));
  return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(kColourBits)));
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// BlendRow's loop eight pixels wide, for a run of neighbours on a machine with AVX2 (chosen
// when the program runs; the SSE2 lanes are the same, twice over).
#define QS_BLEND_AVX2 1
__attribute__((target("avx2"))) int BlendEightsAvx2(const uint32_t* src, uint32_t* dst, int n, BlitTint t) {
  const __m256i tint = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
  const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
  const __m256i alphaOnes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  const __m256i one = _mm256_set1_epi16(1), full = _mm256_set1_epi16(255), zero = _mm256_setzero_si256();
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i colourBits = _mm256_set1_epi32(static_cast<int>(kColourBits));
  auto div255 = [&](__m256i x) __attribute__((target("avx2"))) {
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_add_epi16(_mm256_srli_epi16(x, 8), one)), 8);
  };
  auto tintPair = [&](__m256i x) __attribute__((target("avx2"))) { return div255(_mm256_mullo_epi16(x, tint)); };
  auto blendPair = [&](__m256i x, __m256i d) __attribute__((target("avx2"))) {
    x = tintPair(x);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xFF), 0xFF);
    x = div255(_mm256_mullo_epi16(x, _mm256_or_si256(_mm256_and_si256(a, colour), alphaOnes)));
    return _mm256_add_epi16(x, div255(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i a = _mm256_and_si256(s, alphaBits);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    __m256i lo, hi;
    if (t.a == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaBits)) == -1) {
      lo = tintPair(_mm256_unpacklo_epi8(s, zero));
      hi = tintPair(_mm256_unpackhi_epi8(s, zero));
    } else {
      const __m256i d = _mm256_loadu_si256(out);
      lo = blendPair(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
      hi = blendPair(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    }
    _mm256_storeu_si256(out, _mm256_and_si256(_mm256_packus_epi16(lo, hi), colourBits));
  }
  return i;
}

bool avx2Allowed = true;

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && avx2Allowed;
}
#endif

template <typename Source>
void BlendRow(const Source& src, uint32_t* dst, int n, BlitTint t) {
  int i = 0;
#if defined(QS_BLEND_AVX2)
  if constexpr (std::is_same_v<Source, Span>) {
    if (HasAvx2()) i = BlendEightsAvx2(src.p, dst, n, t);
  }
#endif
#if defined(__SSE2__)
  const Lanes k(t);
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i s = src.four(i);
    const __m128i a = _mm_and_si128(s, alphaBits);
    // Four clear pixels leave the frame as it is; four opaque ones unfaded cover it.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
    auto* out = reinterpret_cast<__m128i*>(dst + i);
    if (t.a == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBits)) == 0xFFFF) {
      _mm_storeu_si128(out, Tint4(s, k));
    } else {
      _mm_storeu_si128(out, Blend4(s, _mm_loadu_si128(out), k));
    }
  }
#endif
  for (; i < n; ++i) {
    const uint32_t s = src.at(i);
    if ((s >> 24) != 0) dst[i] = BlendPixel(s, dst[i], t);
  }
}

template <typename Source>
void TintRow(const Source& src, uint32_t* dst, int n, BlitTint t) {
  int i = 0;
#if defined(__SSE2__)
  const Lanes k(t);
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Tint4(src.four(i), k));
#endif
  for (; i < n; ++i) dst[i] = TintPixel(src.at(i), t);
}

template <typename Source>
void CopyRow(const Source& src, uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = src.at(i) & kColourBits;
}

template <typename Source>
void RunRow(const Source& src, uint32_t* dst, int n, BlitTint t, bool blend) {
  if (blend) {
    BlendRow(src, dst, n, t);
  } else if ((t.r & t.g & t.b) != 255) {
    TintRow(src, dst, n, t);
  } else {
    CopyRow(src, dst, n);
  }
}

// The pixels of a full-size destination rectangle of length dstLength that SDL's nearest
// stretch takes from a source run of srcLength starting at srcStart, for the destination
// positions [first, last): the centre of each, stepped in 16.16 fixed point as SDL steps.
void NearestSteps(int srcStart, int srcLength, int dstLength, int first, int last, std::vector<int>& out) {
  const uint32_t step = (static_cast<uint32_t>(srcLength) << 16) / static_cast<uint32_t>(dstLength);
  uint32_t pos = step / 2 + static_cast<uint32_t>(first) * step;
  out.resize(static_cast<size_t>(std::max(0, last - first)));
  for (int i = first; i < last; ++i, pos += step) out[static_cast<size_t>(i - first)] = srcStart + static_cast<int>(pos >> 16);
}

bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  out = PixelRect{x0, y0, x1 - x0, y1 - y0};
  return x1 > x0 && y1 > y0;
}

// Twice the signed area of a, b, c (SDL_triangle.c's cross_product), in half pixels.
int64_t Cross(const BlitPoint& a, const BlitPoint& b, int64_t cx, int64_t cy) {
  return (int64_t{b.x} - a.x) * (cy - a.y) - (int64_t{b.y} - a.y) * (cx - a.x);
}

bool TopLeft(const BlitPoint& a, const BlitPoint& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// n / d rounded down, and what is left (0 <= rest < d, d > 0).
struct Quotient {
  int64_t q = 0, rest = 0;
};
Quotient FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d, rest = n % d;
  if (rest < 0) {
    --q;
    rest += d;
  }
  return {q, rest};
}

// A texel coordinate stepped along a row as SDL computes it anew at each pixel: (n / area),
// where n grows by a fixed amount per pixel; exact wherever n is not negative, which holds
// inside the triangle (SDL truncates there, and truncating equals rounding down).
struct TexelStep {
  Quotient at, step;
  int64_t area;
  TexelStep(int64_t n, int64_t perPixel, int64_t a) : at(FloorDiv(n, a)), step(FloorDiv(perPixel, a)), area(a) {}
  void Next() {
    at.q += step.q;
    at.rest += step.rest;
    if (at.rest >= area) {
      ++at.q;
      at.rest -= area;
    }
  }
};

}  // namespace

void SoftwareBlitter::AllowAvx2(bool on) {
#if defined(QS_BLEND_AVX2)
  avx2Allowed = on;
#else
  (void)on;
#endif
}

void SoftwareBlitter::Target(uint32_t* pixels, int width, int height, int pitch, const PixelRect& viewport) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  pitch_ = pitch;
  if (!Intersect(viewport, PixelRect{0, 0, width, height}, clip_)) clip_ = {};
}

void SoftwareBlitter::Run(const Image& picture, const PixelRect& to, BlitTint tint, bool blend, bool contiguous) {
  for (int j = 0; j < to.height; ++j) {
    const uint32_t* srcRow = picture.pixels.data() + static_cast<size_t>(rows_[static_cast<size_t>(j)]) * picture.width;
    uint32_t* dstRow = pixels_ + static_cast<size_t>(to.y + j) * pitch_ + to.x;
    if (contiguous) {
      RunRow(Span{srcRow + columns_[0]}, dstRow, to.width, tint, blend);
    } else {
      // A stretched row gathered first: then blended as a run, the widest way there is. Rows
      // stretched from the same source row share the gathering.
      if (j == 0 || rows_[static_cast<size_t>(j)] != rows_[static_cast<size_t>(j - 1)]) {
        texels_.resize(static_cast<size_t>(to.width));
        for (int i = 0; i < to.width; ++i) texels_[static_cast<size_t>(i)] = srcRow[columns_[static_cast<size_t>(i)]];
      }
      RunRow(Span{texels_.data()}, dstRow, to.width, tint, blend);
    }
  }
}

void SoftwareBlitter::Copy(const Image& picture, const PixelRect& from, const PixelRect& to, BlitTint tint,
                           bool blend) {
  if (!pixels_ || clip_.width <= 0 || picture.width <= 0 || picture.height <= 0) return;
  // As SDL_RenderCopy: the source cut to the picture; nothing when the destination misses the
  // viewport; then the destination moved into the frame.
  PixelRect src;
  if (!Intersect(from, PixelRect{0, 0, picture.width, picture.height}, src)) return;
  PixelRect seen;
  if (!Intersect(to, PixelRect{0, 0, clip_.width, clip_.height}, seen)) return;
  PixelRect dst{to.x + clip_.x, to.y + clip_.y, to.width, to.height};

  if (src.width == dst.width && src.height == dst.height) {
    // SDL_UpperBlit: the overlap with the clip rectangle, the source moved along.
    PixelRect part;
    if (!Intersect(dst, clip_, part)) return;
    columns_.assign(1, src.x + part.x - dst.x);
    rows_.resize(static_cast<size_t>(part.height));
    for (int j = 0; j < part.height; ++j) rows_[static_cast<size_t>(j)] = src.y + part.y - dst.y + j;
    Run(picture, part, tint, blend, true);
    return;
  }
  if (dst.x < 0 || dst.y < 0 || dst.x + dst.width > width_ || dst.y + dst.height > height_) {
    // Reaching out of the frame, SDL stretches the whole rectangle into a picture of its own and
    // copies the part inside the clip rectangle: the steps are those of the whole rectangle.
    PixelRect part;
    if (!Intersect(dst, clip_, part)) return;
    NearestSteps(src.x, src.width, dst.width, part.x - dst.x, part.x - dst.x + part.width, columns_);
    NearestSteps(src.y, src.height, dst.height, part.y - dst.y, part.y - dst.y + part.height, rows_);
    Run(picture, part, tint, blend, false);
    return;
  }
  // Inside the frame, SDL_BlitScaled clips both rectangles in fractions of a pixel, rounds them,
  // and steps over what remains.
  const double scaleW = static_cast<double>(dst.width) / src.width, scaleH = static_cast<double>(dst.height) / src.height;
  double sx0 = src.x, sy0 = src.y, sx1 = src.x + src.width, sy1 = src.y + src.height;
  double dx0 = dst.x - clip_.x, dy0 = dst.y - clip_.y, dx1 = dx0 + dst.width, dy1 = dy0 + dst.height;
  if (dx0 < 0) {
    sx0 -= dx0 / scaleW;
    dx0 = 0;
  }
  if (dx1 > clip_.width) {
    sx1 -= (dx1 - clip_.width) / scaleW;
    dx1 = clip_.width;
  }
  if (dy0 < 0) {
    sy0 -= dy0 / scaleH;
    dy0 = 0;
  }
  if (dy1 > clip_.height) {
    sy1 -= (dy1 - clip_.height) / scaleH;
    dy1 = clip_.height;
  }
  auto whole = [](double v) { return static_cast<int>(std::round(v)); };
  PixelRect finalSrc{whole(sx0), whole(sy0), whole(sx1 - sx0), whole(sy1 - sy0)};
  PixelRect finalDst{whole(dx0 + clip_.x), whole(dy0 + clip_.y), whole(dx1 - dx0), whole(dy1 - dy0)};
  if (!Intersect(finalSrc, PixelRect{0, 0, picture.width, picture.height}, finalSrc)) return;
  if (!Intersect(finalDst, clip_, finalDst)) return;
  NearestSteps(finalSrc.x, finalSrc.width, finalDst.width, 0, finalDst.width, columns_);
  NearestSteps(finalSrc.y, finalSrc.height, finalDst.height, 0, finalDst.height, rows_);
  Run(picture, finalDst, tint, blend, false);
}

void SoftwareBlitter::Triangle(const Image& picture, const BlitPoint (&sIn)[3], const BlitPoint (&dIn)[3],
                               BlitTint tint) {
  if (!pixels_ || clip_.width <= 0 || picture.width <= 0 || picture.height <= 0) return;
  // SDL works in half pixels (one fraction bit), the viewport's corner added.
  BlitPoint d[3], s[3] = {sIn[0], sIn[1], sIn[2]};
  for (int i = 0; i < 3; ++i) d[i] = BlitPoint{(dIn[i].x + clip_.x) * 2, (dIn[i].y + clip_.y) * 2};
  int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return;
  const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
  const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
  PixelRect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
  // Texel coordinates reach their largest value inclusive: SDL pulls that edge in by one.
  {
    const int sMaxX = std::max({s[0].x, s[1].x, s[2].x}), sMinX = std::min({s[0].x, s[1].x, s[2].x});
    const int sMaxY = std::max({s[0].y, s[1].y, s[2].y}), sMinY = std::min({s[0].y, s[1].y, s[2].y});
    for (BlitPoint& p : s) {
      if (sMaxX > sMinX && p.x == sMaxX) --p.x;
      if (sMaxY > sMinY && p.y == sMaxY) --p.y;
    }
  }
  if (!Intersect(box, PixelRect{0, 0, width_, height_}, box) || !Intersect(box, clip_, box)) return;
  const bool clockwise = area > 0;
  const int64_t sign = clockwise ? 1 : -1;
  area = area < 0 ? -area : area;
  const int64_t stepX0 = sign * (int64_t{d[1].y} - d[2].y) * 2, stepX1 = sign * (int64_t{d[2].y} - d[0].y) * 2,
                stepX2 = sign * (int64_t{d[0].y} - d[1].y) * 2;
  const int64_t stepY0 = sign * (int64_t{d[2].x} - d[1].x) * 2, stepY1 = sign * (int64_t{d[0].x} - d[2].x) * 2,
                stepY2 = sign * (int64_t{d[1].x} - d[0].x) * 2;
  const int64_t px = int64_t{box.x} * 2 + 1, py = int64_t{box.y} * 2 + 1;  // the first pixel's centre
  int64_t row0 = sign * Cross(d[1], d[2], px, py), row1 = sign * Cross(d[2], d[0], px, py),
          row2 = sign * Cross(d[0], d[1], px, py);
  const int64_t bias0 = TopLeft(d[1], d[2], clockwise) ? 0 : -1, bias1 = TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                bias2 = TopLeft(d[0], d[1], clockwise) ? 0 : -1;
  const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
  const int64_t perPixelX = stepX0 * s20x + stepX1 * s21x, perPixelY = stepX0 * s20y + stepX1 * s21y;
  texels_.resize(static_cast<size_t>(std::max(box.width, 0)));
  for (int j = 0; j < box.height; ++j, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
    int64_t w0 = row0, w1 = row1, w2 = row2;
    int x = 0;
    // Up to the first pixel inside (the inside of a row is one run: the triangle is convex).
    while (x < box.width && !(w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0)) {
      ++x;
      w0 += stepX0;
      w1 += stepX1;
      w2 += stepX2;
    }
    if (x == box.width) continue;
    TexelStep u(w0 * s20x + w1 * s21x + s[2].x * area, perPixelX, area);
    TexelStep v(w0 * s20y + w1 * s21y + s[2].y * area, perPixelY, area);
    const int first = x;
    size_t n = 0;
    while (x < box.width && w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
      // Kept inside the picture where SDL would read past it (a triangle of one texel column).
      const int tx = static_cast<int>(std::clamp<int64_t>(u.at.q, 0, picture.width - 1));
      const int ty = static_cast<int>(std::clamp<int64_t>(v.at.q, 0, picture.height - 1));
      texels_[n++] = picture.pixels[static_cast<size_t>(ty) * picture.width + tx];
      u.Next();
      v.Next();
      ++x;
      w0 += stepX0;
      w1 += stepX1;
      w2 += stepX2;
    }
    uint32_t* dst = pixels_ + static_cast<size_t>(box.y + j) * pitch_ + box.x + first;
    BlendRow(Span{texels_.data()}, dst, static_cast<int>(n), tint);
  }
}

void SoftwareBlitter::Fill(const PixelRect& rect, BlitTint tint, bool blend) {
  if (!pixels_) return;
  PixelRect part;
  if (!Intersect(PixelRect{rect.x + clip_.x, rect.y + clip_.y, rect.width, rect.height}, clip_, part)) return;
  if (!blend) {
    const uint32_t colour = (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
    for (int j = 0; j < part.height; ++j) {
      uint32_t* row = pixels_ + static_cast<size_t>(part.y + j) * pitch_ + part.x;
      std::fill(row, row + part.width, colour);
    }
    return;
  }
  // SDL_BlendFillRect: the colour premultiplied by its alpha, the frame times the rest.
  const uint32_t a = tint.a, rest = 255 - a;
  const uint32_t r = tint.r * a / 255, g = tint.g * a / 255, b = tint.b * a / 255;
  for (int j = 0; j < part.height; ++j) {
    uint32_t* row = pixels_ + static_cast<size_t>(part.y + j) * pitch_ + part.x;
    int i = 0;
#if defined(__SSE2__)
    const __m128i add = _mm_set_epi16(0, static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 0,
                                      static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
    const __m128i times = _mm_set1_epi16(static_cast<short>(rest));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= part.width; i += 4) {
      auto* p = reinterpret_cast<__m128i*>(row + i);
      const __m128i d = _mm_loadu_si128(p);
      const __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), times)), add);
      const __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), times)), add);
      _mm_storeu_si128(p, _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(kColourBits))));
    }
#endif
    for (; i < part.width; ++i) {
      const uint32_t d = row[i];
      row[i] = ((rest * ((d >> 16) & 0xFFu) / 255 + r) << 16) | ((rest * ((d >> 8) & 0xFFu) / 255 + g) << 8) |
               (rest * (d & 0xFFu) / 255 + b);
    }
  }
}

}  // namespace qs
