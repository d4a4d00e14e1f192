/*
 * Parses SVG text into a librsvg handle, works out the picture's world size and pivot, and draws
 * the handle through Cairo into an Image. Inspect and Parse share the same checks, so they accept
 * the same art; Parse also keeps the handle, which Render later draws without the text. Rasterize
 * opens a handle of its own and checks neither the size nor the pivot. Failures come back as
 * nullopt, with the reason in *error when the caller passed one.
 */
#include "platform/render/svg_rasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <system_error>

namespace qs {
namespace {

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

// The caller owns the handle. On failure the GError is freed here after its message is copied, so
// nothing of GLib's outlives the call.
HandlePtr OpenHandle(std::string_view svg, std::string* error) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (!h) {
    if (error) *error = err ? err->message : "not an SVG document";
    if (err) g_error_free(err);
    return nullptr;
  }
  rsvg_handle_set_dpi(h, 96.0);  // so px (and unitless) lengths are user units
  return HandlePtr(h);
}

// librsvg does not expose custom attributes, so the root tag is read with GLib's markup parser,
// which stops after the first element.
struct RootScan {
  bool sawRoot = false;
  bool hasPivot = false;
  std::string pivot;
};

// Reports an error on purpose after reading the attributes: that is how a GMarkup callback ends
// the parse, so the rest of the document is not scanned a second time.
void OnStartElement(GMarkupParseContext*, const gchar*, const gchar** names, const gchar** values, gpointer data,
                    GError** error) {
  auto* scan = static_cast<RootScan*>(data);
  scan->sawRoot = true;
  for (int i = 0; names[i]; ++i) {
    if (std::strcmp(names[i], "data-pivot") == 0) {
      scan->hasPivot = true;
      scan->pivot = values[i];
    }
  }
  g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "root read");
}

// The parse is expected to end in the callback's error, so err is freed without being looked at.
// Text with no readable root leaves hasPivot false, and the pivot then keeps its default.
RootScan ScanRoot(std::string_view svg) {
  RootScan scan;
  GMarkupParser parser{};
  parser.start_element = &OnStartElement;
  GMarkupParseContext* ctx = g_markup_parse_context_new(&parser, G_MARKUP_IGNORE_QUALIFIED, &scan, nullptr);
  GError* err = nullptr;
  g_markup_parse_context_parse(ctx, svg.data(), static_cast<gssize>(svg.size()), &err);
  if (err) g_error_free(err);
  g_markup_parse_context_free(ctx);
  return scan;
}

// Infinity, NaN, zero and negative lengths all fail, which sends InfoOf on to the viewBox.
bool Usable(double v) { return std::isfinite(v) && v > 0; }

bool SizeInRange(double v) { return std::isfinite(v) && v >= SvgRasterizer::kMinSize && v <= SvgRasterizer::kMaxSize; }

std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

enum class PivotRead { Ok, NotNumbers, OutOfRange };

// "x y" or "x,y": two numbers, each at most kMaxPivotDistance picture sizes from the bottom-left
// (a pivot may sit beside its picture, for a part turning about a point next to it).
PivotRead ReadPivot(const std::string& attribute, glm::vec2& pivot) {
  std::string text = attribute;
  for (char& c : text) {
    if (c == ',') c = ' ';
  }
  std::istringstream words(text);
  std::string word;
  double values[2] = {0, 0};
  int count = 0;
  bool outOfRange = false;
  const double limit = SvgRasterizer::kMaxPivotDistance;
  while (words >> word) {
    // A third word makes the whole attribute unreadable; it also keeps values from being written
    // past its end.
    if (count == 2) return PivotRead::NotNumbers;
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over. A lone "+"
    // leaves nothing to read and is caught by begin == end.
    const char* begin = word.data() + (word.front() == '+' ? 1 : 0);
    const char* end = word.data() + word.size();
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ptr != end || begin == end) return PivotRead::NotNumbers;
    // from_chars also reads "inf" and "nan", hence the isfinite test. The range failure is only
    // noted and reading goes on, because a later word that is no number takes precedence: "20 x"
    // gives NotNumbers, a warning, while "20 0" gives OutOfRange, which refuses the art.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v) || std::abs(v) > limit) {
      outOfRange = true;
    } else if (ec != std::errc()) {
      return PivotRead::NotNumbers;
    }
    values[count++] = v;
  }
  if (count != 2) return PivotRead::NotNumbers;
  if (outOfRange) return PivotRead::OutOfRange;
  pivot = {static_cast<float>(values[0]), static_cast<float>(values[1])};
  return PivotRead::Ok;
}

}  // namespace

namespace {

std::optional<SvgInfo> InfoOf(RsvgHandle* handle, std::string_view svg, std::string* error) {
  constexpr double kMinSize = SvgRasterizer::kMinSize, kMaxSize = SvgRasterizer::kMaxSize;
  constexpr double kMaxPivotDistance = SvgRasterizer::kMaxPivotDistance;
  SvgInfo info;
  gdouble w = 0, hgt = 0;
  // Lengths that give no pixel size by themselves, such as percentages, fall back to the viewBox:
  // width and height of 100% with viewBox "0 0 40 20" make a picture of 40 x 20 units.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &hgt) || !Usable(w) || !Usable(hgt)) {
    gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
    RsvgLength lw{}, lh{};
    RsvgRectangle vb{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
    if (!hasViewBox || !Usable(vb.width) || !Usable(vb.height)) {
      if (error) *error = "the root has no usable width and height or viewBox";
      return std::nullopt;
    }
    w = vb.width;
    hgt = vb.height;
  }
  // Checked after the fallback, so sizes from either source meet the same limits.
  if (!SizeInRange(w) || !SizeInRange(hgt)) {
    if (error) {
      *error = "its size " + Number(w) + " x " + Number(hgt) + " is outside " + Number(kMinSize) + " to " +
               Number(kMaxSize) + " world units";
    }
    return std::nullopt;
  }
  info.size = {static_cast<float>(w), static_cast<float>(hgt)};

  RootScan scan = ScanRoot(svg);
  if (scan.hasPivot) {
    // ReadPivot writes info.pivot only on Ok; in the NotNumbers case it still holds the centre.
    switch (ReadPivot(scan.pivot, info.pivot)) {
      case PivotRead::Ok: break;
      case PivotRead::NotNumbers:
        // Not fatal: the picture is fine, only its pivot falls back to the centre.
        info.warning = "data-pivot \"" + scan.pivot + "\" is not two numbers; using the centre";
        break;
      case PivotRead::OutOfRange:
        if (error) {
          *error = "data-pivot \"" + scan.pivot + "\" is not within " + Number(kMaxPivotDistance) +
                   " picture sizes of the picture";
        }
        return std::nullopt;
    }
  }
  return info;
}

// Draws the handle into a pw x ph viewport and copies the pixels out. The surface is destroyed on
// every return after it is made.
std::optional<Image> RenderHandle(RsvgHandle* handle, int pw, int ph, std::string* error) {
  if (pw <= 0 || ph <= 0) {
    if (error) *error = "empty raster size";
    return std::nullopt;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  // Cairo reports failure through the surface's status rather than a null pointer, so even a
  // failed surface has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot make a " + std::to_string(pw) + "x" + std::to_string(ph) + " surface";
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
  GError* err = nullptr;
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  // Cairo may still hold pending drawing; the flush must come before the pixels are read directly.
  cairo_surface_flush(surface);
  if (!ok) {
    if (error) *error = err ? err->message : "rendering failed";
    if (err) g_error_free(err);
    cairo_surface_destroy(surface);
    return std::nullopt;
  }

  // Cairo's ARGB32 is our 0xAARRGGBB but premultiplied; blended SDL textures want straight alpha.
  Image image(pw, ph);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < ph; ++y) {
    // Rows are stride bytes apart, which may be more than pw * 4, so each row's start is computed
    // in bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < pw; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // A clear pixel has no colour to recover, and dividing by its alpha would be a division by
      // zero.
      if (a == 0) {
        image.at(x, y) = 0;
        continue;
      }
      if (a < 255) {
        // Divides by alpha, rounding to nearest through a / 2: alpha 128 with stored red 64 gives
        // (64 * 255 + 64) / 128 = 128. The min keeps a channel from spilling into its neighbour
        // when the stored value exceeds alpha. Opaque pixels skip this, as both forms are equal
        // there.
        uint32_t r = std::min<uint32_t>(255, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
        uint32_t g = std::min<uint32_t>(255, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
        uint32_t b = std::min<uint32_t>(255, ((p & 0xFF) * 255 + a / 2) / a);
        p = (a << 24) | (r << 16) | (g << 8) | b;
      }
      image.at(x, y) = p;
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace

std::optional<SvgInfo> SvgRasterizer::Inspect(std::string_view svg, std::string* error) {
  HandlePtr h = OpenHandle(svg, error);
  if (!h) return std::nullopt;
  return InfoOf(h.get(), svg, error);
}

std::optional<Image> SvgRasterizer::Rasterize(std::string_view svg, int pw, int ph, std::string* error) {
  // RenderHandle tests this too; asking first saves parsing text for a picture that cannot be
  // made.
  if (pw <= 0 || ph <= 0) {
    if (error) *error = "empty raster size";
    return std::nullopt;
  }
  HandlePtr h = OpenHandle(svg, error);
  if (!h) return std::nullopt;
  return RenderHandle(h.get(), pw, ph, error);
}

std::optional<SvgDocument> SvgRasterizer::Parse(std::string_view svg, std::string* error) {
  HandlePtr h = OpenHandle(svg, error);
  if (!h) return std::nullopt;
  std::optional<SvgInfo> info = InfoOf(h.get(), svg, error);
  if (!info) return std::nullopt;
  // Ownership moves from the unique_ptr to a shared_ptr<void> whose deleter drops the reference,
  // so copies of the document share one tree and the header needs no librsvg types.
  return SvgDocument{std::move(*info), std::shared_ptr<void>(h.release(), [](void* p) { g_object_unref(p); })};
}

std::optional<Image> SvgRasterizer::Render(const SvgDocument& document, int pw, int ph, std::string* error) {
  if (!document.handle) {
    if (error) *error = "no document";
    return std::nullopt;
  }
  return RenderHandle(static_cast<RsvgHandle*>(document.handle.get()), pw, ph, error);
}

}  // namespace qs
