#include "platform/ui/text_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

float UsableScale(float scale) { return scale > 0 && std::isfinite(scale) ? scale : 1.0f; }

int PixelSize(float fontSize, float scale) {
  float px = std::round(fontSize * scale);
  if (!(px >= 1)) return 1;
  return static_cast<int>(std::min(px, static_cast<float>(FontLibrary::kMaxPixelSize)));
}

int WrapPixels(float width, float scale) {
  if (!(width > 0)) return 0;
  return std::max(1, static_cast<int>(std::floor(width * scale + 1e-3f)));
}

float AlignX(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) % 3); }
float AlignY(TextAnchor a) { return 1.0f - 0.5f * static_cast<float>(static_cast<int>(a) / 3); }

}  // namespace

glm::vec2 TextLabel::MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth,
                                 float pixelScale) {
  float scale = UsableScale(pixelScale);
  TextLayout layout = TextLayout::Build(text, {PixelSize(fontSize, scale), bold}, WrapPixels(wrapWidth, scale));
  return glm::vec2(static_cast<float>(layout.width), static_cast<float>(layout.height)) / scale;
}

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

void TextLabel::Rasterise(const Key& key) {
  TextLayout layout = TextLayout::Build(key.text, key.style, key.wrapPixels);
  Image image = layout.Render(key.style, key.alignX);
  if (texture_) {
    texture_->Replace(std::move(image));
  } else {
    texture_ = std::make_shared<Texture>(std::move(image));
  }
  rendered_ = key;
  hasRendered_ = true;
  ++renderCount_;
  if (!reportedMissing_ && TextLayout::CountMissingGlyphs(key.text, key.style) > 0) {
    reportedMissing_ = true;
    Log::Warning("Text label '" + sceneObject().name() + "' has characters the font can't draw: " + key.text);
  }
}

void TextLabel::DrawUi(const UiDrawContext& ctx) {
  UiRect* rt = rectTransform();
  if (!rt) return;
  float scale = UsableScale(ctx.pixelScale);
  lastPixelScale_ = scale;
  LayoutRect r = rt->rect();
  Key key{text, {PixelSize(fontSize, scale), bold}, wordWrap ? WrapPixels(r.width, scale) : 0, AlignX(alignment)};
  if (!hasRendered_ || !(key == rendered_)) Rasterise(key);
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;

  Color main = drawnColor();
  main.a *= ctx.alpha;
  if (main.a <= 0) return;
  glm::vec2 size = glm::vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height())) / scale;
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
    fx.a *= main.a;
    if (effect == TextEffect::Shadow) {
      quad(effectDistance, fx);
    } else {
      for (glm::vec2 sign : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
        quad(effectDistance * sign, fx);
      }
    }
  }
  quad({0, 0}, main);
}

}  // namespace qs
