/*
 * Turns a label's text into a white texture, draws it as tinted quads, and answers size and caret
 * questions about the same text. DrawUi describes the wanted picture in a key and rasterises again
 * only when that key differs from the last one. Text is laid out in whole pixels and divided by
 * the pixel scale to get UI units; measuring reuses the scale of the last draw so that it agrees
 * with the picture. LayOut repeats DrawUi's placement for unwrapped text, and the caret functions
 * build on it, so the two must change together.
 */
#include "platform/ui/text_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Zero, negative, infinite and NaN scales all become 1, because callers divide by the result.
float UsableScale(float scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.0f; }

// 14 units at scale 1.5 give 21 pixels. The negated test also catches NaN, and the upper clamp
// comes before the cast because converting an out-of-range float to int is undefined.
int PixelSize(float fontSize, float scale) {
  float px = std::round(fontSize * scale);
  if (!(px >= 1)) return 1;
  return static_cast<int>(std::min(px, static_cast<float>(FontLibrary::kMaxPixelSize)));
}

// 0 tells TextLayout not to wrap, so a tiny positive width must still give at least 1. The small
// addition keeps a product such as 99.9995 at 100 instead of losing a pixel.
int WrapPixels(float width, float scale) {
  if (!(width > 0)) return 0;
  return std::max(1, static_cast<int>(std::floor(width * scale + 1e-3f)));
}

// Both functions rely on the enum running row by row: MiddleRight is 5, so 5 % 3 = 2 gives x 1,
// and 5 / 3 = 1 gives y 0.5. Y points up, so the upper row is 1.
float AlignX(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) % 3); }
float AlignY(TextAnchor a) { return 1.0f - 0.5f * static_cast<float>(static_cast<int>(a) / 3); }

}  // namespace

glm::vec2 TextLabel::MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth, float pixelScale) {
  float scale = UsableScale(pixelScale);
  TextLayout layout = TextLayout::Build(text, {PixelSize(fontSize, scale), bold}, WrapPixels(wrapWidth, scale));
  return glm::vec2(static_cast<float>(layout.width), static_cast<float>(layout.height)) / scale;
}

// Before the first draw there is no remembered scale, so the canvas factor stands in, or 1 without
// a canvas.
float TextLabel::MeasureScale() const {
  if (lastPixelScale_ > 0) return lastPixelScale_;
  if (Canvas* c = canvas()) return UsableScale(c->scaleFactor());
  return 1.0f;
}

float TextLabel::preferredWidth() const { return MeasureText(text, fontSize, bold, 0, MeasureScale()).x; }

float TextLabel::preferredHeight() const {
  float wrap = 0;
  if (wordWrap) {
    if (auto* rt = dynamic_cast<UiRect*>(&transform())) wrap = rt->rect().width;
  }
  return MeasureText(text, fontSize, bold, wrap, MeasureScale()).y;
}

struct TextLabel::Lines {
  struct Line {
    size_t begin = 0, end = 0;  // bytes of the text, without the line break
    float left = 0;             // x of its first character, local units
  };
  std::vector<Line> lines;
  TextStyle style;
  float scale = 1;
  float top = 0;         // y of the first line's top
  float lineHeight = 0;  // one line
  float lineSkip = 0;    // from one line's top to the next
};

TextLabel::Lines TextLabel::LayOut(std::string_view shown) const {
  Lines out;
  out.scale = MeasureScale();
  out.style = {PixelSize(fontSize, out.scale), bold};
  out.lineHeight = static_cast<float>(TextLayout::LineHeight(out.style)) / out.scale;
  out.lineSkip = static_cast<float>(TextLayout::LineSkip(out.style)) / out.scale;
  std::vector<float> widths;
  // Always yields at least one line, even for empty text. A final break opens an empty line:
  // "ab\n" gives the ranges 0-2 and 3-3, so a caret can stand after it.
  for (size_t pos = 0;;) {
    size_t end = shown.find('\n', pos);
    if (end == std::string_view::npos) end = shown.size();
    out.lines.push_back({pos, end, 0});
    widths.push_back(static_cast<float>(TextLayout::LineWidth(shown.substr(pos, end - pos), out.style)) / out.scale);
    if (end == shown.size()) break;
    pos = end + 1;
  }
  const float blockWidth = *std::max_element(widths.begin(), widths.end());
  const float blockHeight = static_cast<float>(out.lines.size() - 1) * out.lineSkip + out.lineHeight;
  LayoutRect r;
  if (auto* rt = dynamic_cast<UiRect*>(&transform())) r = rt->rect();
  // As DrawUi places the picture: the block by the alignment, each line inside the block.
  const float ax = AlignX(alignment);
  const float originX = r.x + ax * (r.width - blockWidth);
  out.top = r.y + AlignY(alignment) * (r.height - blockHeight) + blockHeight;
  for (size_t i = 0; i < out.lines.size(); ++i) out.lines[i].left = originX + ax * (blockWidth - widths[i]);
  return out;
}

// An offset equal to a line's end stays on that line: in "ab\ncd", 2 is after the b and 3 is
// before the c. Offsets past the text are pulled back to its end.
LayoutRect TextLabel::CaretBox(std::string_view shown, size_t offset) const {
  const Lines l = LayOut(shown);
  offset = std::min(offset, shown.size());
  size_t i = 0;
  while (i + 1 < l.lines.size() && offset > l.lines[i].end) ++i;
  const Lines::Line& line = l.lines[i];
  const float x =
      line.left +
      static_cast<float>(TextLayout::LineWidth(shown.substr(line.begin, offset - line.begin), l.style)) / l.scale;
  const float top = l.top - static_cast<float>(i) * l.lineSkip;
  return {x, top - l.lineHeight, 0, l.lineHeight};
}

// Points above the text pick the first line and points below it the last. Without a usable font
// the skip is 0, which also picks the first line and avoids the division.
size_t TextLabel::OffsetAt(std::string_view shown, glm::vec2 local) const {
  const Lines l = LayOut(shown);
  const float fromTop = l.top - local.y;
  const size_t last = l.lines.size() - 1;
  const size_t i = fromTop <= 0 || l.lineSkip <= 0 ? 0 : std::min(last, static_cast<size_t>(fromTop / l.lineSkip));
  const Lines::Line& line = l.lines[i];
  size_t best = line.begin;
  float bestDistance = std::abs(local.x - line.left);
  // Tries the boundary after each whole UTF-8 character, measuring from the line's start as
  // CaretBox does, so both agree on x. On a tie the earlier boundary wins.
  for (size_t b = line.begin; b < line.end;) {
    size_t next = b + 1;
    while (next < line.end && (static_cast<unsigned char>(shown[next]) & 0xC0) == 0x80) ++next;
    const float x =
        line.left +
        static_cast<float>(TextLayout::LineWidth(shown.substr(line.begin, next - line.begin), l.style)) / l.scale;
    if (std::abs(local.x - x) < bestDistance) {
      bestDistance = std::abs(local.x - x);
      best = next;
    }
    b = next;
  }
  return best;
}

void TextLabel::Rasterise(const Key& key) {
  TextLayout layout = TextLayout::Build(key.text, key.style, key.wrapPixels);
  Image image = layout.Render(key.style, key.alignX);
  if (texture_) {
    // The texture object stays the same, so references handed out by texture() show the new text.
    texture_->Replace(std::move(image));
  } else {
    texture_ = std::make_shared<Texture>(std::move(image));
  }
  // Remembered even when the image came out empty, so the same key is not rasterised again on
  // every draw.
  rendered_ = key;
  hasRendered_ = true;
  ++renderCount_;
  if (!missingGlyphs_.said() && TextLayout::CountMissingGlyphs(key.text, key.style) > 0) {
    missingGlyphs_.Warning("Text label '" + sceneObject().name() + "' has characters the font can't draw: " + key.text);
  }
}

void TextLabel::DrawUi(const UiDrawContext& ctx) {
  UiRect* rt = rectTransform();
  if (!rt) return;
  float scale = UsableScale(ctx.pixelScale);
  lastPixelScale_ = scale;
  LayoutRect r = rt->rect();
  // The rectangle's width enters the key only when wrapping, and then in whole pixels, so other
  // resizes keep the texture.
  Key key{text, {PixelSize(fontSize, scale), bold}, wordWrap ? WrapPixels(r.width, scale) : 0, AlignX(alignment)};
  if (!hasRendered_ || !(key == rendered_)) Rasterise(key);
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;

  Color main = drawnColor();
  main.a *= ctx.alpha;
  if (main.a <= 0) return;
  glm::vec2 size = glm::vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height())) / scale;
  // Text larger than the rectangle makes the difference negative, so it overhangs according to the
  // alignment: centred text sticks out equally on both sides.
  glm::vec2 origin(r.x + key.alignX * (r.width - size.x), r.y + AlignY(alignment) * (r.height - size.y));

  static constexpr std::array<glm::vec2, 4> kUvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
  static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
  auto quad = [&](glm::vec2 offset, const Color& tint) {
    glm::vec2 at = origin + offset;
    // Top-left first, as the texture's rows run top down.
    std::array<glm::vec2, 4> pts{glm::vec2(at.x, at.y + size.y), at + size, glm::vec2(at.x + size.x, at.y), at};
    Emit(ctx, texture_, pts, kUvs, kIndices, tint, true);
  };

  if (effect != TextEffect::None) {
    Color fx = effectColor;
    // The effect fades with the label: effect alpha 0.5 on a label at 0.8 draws at 0.4.
    fx.a *= main.a;
    if (effect == TextEffect::Shadow) {
      quad(effectDistance, fx);
    } else {
      for (glm::vec2 sign : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
        quad(effectDistance * sign, fx);
      }
    }
  }
  // Drawn last so that the text lies over its shadow or outline.
  quad({0, 0}, main);
}

}  // namespace qs
