/*
 * Resizes an image by handling each axis on its own first: Spans works out, once per destination
 * column and row, which source pixels it covers and with what weight. ResampleImage then
 * multiplies a column weight by a row weight for each source pixel in the covered block. Colour is
 * summed multiplied by alpha and divided by the summed alpha at the end.
 */
#include "platform/render/image_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qs {
namespace {

// For one axis: which source pixels each destination pixel covers, and by how much.
struct Span {
  int first = 0;
  std::vector<double> weights;  // of source pixels first, first + 1, ...; summing to 1
};

// Going from 3 pixels to 2, the scale is 1.5: the first span covers 0 to 1.5 with raw weights 1
// and 0.5, which are normalised to 2/3 and 1/3.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * scale, end = (i + 1) * scale;
    Span& span = spans[static_cast<size_t>(i)];
    span.first = std::min(from - 1, static_cast<int>(std::floor(begin)));
    double total = 0;
    for (int s = span.first; s < from && s < end; ++s) {
      const double w = std::min<double>(end, s + 1) - std::max<double>(begin, s);
      if (w <= 0) break;
      span.weights.push_back(w);
      total += w;
    }
    for (double& w : span.weights) w /= total;
  }
  return spans;
}

}  // namespace

Image ResampleImage(const Image& source, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  Image out(width, height);
  if (source.width <= 0 || source.height <= 0) return out;
  if (source.width == width && source.height == height) return source;
  const std::vector<Span> xs = Spans(source.width, width), ys = Spans(source.height, height);
  for (int y = 0; y < height; ++y) {
    const Span& sy = ys[static_cast<size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const Span& sx = xs[static_cast<size_t>(x)];
      double a = 0, r = 0, g = 0, b = 0;
      for (size_t j = 0; j < sy.weights.size(); ++j) {
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const uint32_t p = source.at(sx.first + static_cast<int>(i), sy.first + static_cast<int>(j));
          const double w = sx.weights[i] * sy.weights[j];
          // An opaque red and a fully transparent green pixel of weight 0.5 each give a = 127.5
          // and r = 255 * 127.5, so the result is pure red at alpha 128.
          const double pa = static_cast<double>(p >> 24) * w;
          a += pa;
          r += static_cast<double>((p >> 16) & 0xFF) * pa;
          g += static_cast<double>((p >> 8) & 0xFF) * pa;
          b += static_cast<double>(p & 0xFF) * pa;
        }
      }
      if (a <= 0) continue;  // stays transparent black
      auto channel = [a](double premultiplied) {
        return static_cast<uint32_t>(std::clamp(std::lround(premultiplied / a), 0L, 255L));
      };
      const auto alpha = static_cast<uint32_t>(std::clamp(std::lround(a), 0L, 255L));
      out.at(x, y) = (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
  }
  return out;
}

}  // namespace qs
