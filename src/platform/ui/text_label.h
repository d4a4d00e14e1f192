// A UI text label: UTF-8 text in DejaVu Sans at a size in UI units, aligned and word-wrapped
// inside its UI rectangle, with an optional shadow or outline. The text is rasterised once
// per change of text, size, style or pixel scale; colour is a tint and costs nothing.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/device/log_once.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_rect.h"

namespace qs {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class TextEffect { None, Shadow, Outline };

class TextLabel : public Graphic {
 public:
  std::string text;
  float fontSize = 14;  // UI units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;  // wrap at the rectangle's width; otherwise lines run past it
  bool bold = false;
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 0.5f};
  glm::vec2 effectDistance{1.0f, -1.0f};  // UI units; the outline uses it in all four diagonals

  // The size of text in UI units for a font size, at a resolution of pixelScale pixels per
  // unit (sizes come from whole pixels). wrapWidth <= 0: no wrapping.
  static glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth = 0,
                               float pixelScale = 1);
  // The width of the text on one line (explicit breaks kept), and its height when wrapped at
  // the rectangle's width (if wordWrap), in UI units.
  float preferredWidth() const;
  float preferredHeight() const;

  // Text fields: the box of a caret standing before byte `offset` of `shown` (text that this
  // label shows on lines broken only at line breaks), in the label's local space, one line
  // high; and the byte offset of the character boundary nearest to a local point.
  LayoutRect CaretBox(std::string_view shown, size_t offset) const;
  size_t OffsetAt(std::string_view shown, glm::vec2 local) const;

  // The rasterised text (white, straight alpha); null before the first draw.
  const TextureRef& texture() const { return texture_; }
  // How many times the text has been rasterised.
  int renderCount() const { return renderCount_; }

  void DrawUi(const UiDrawContext& ctx) override;

 private:
  struct Key {
    std::string text;
    TextStyle style;
    int wrapPixels = 0;
    float alignX = 0;
    bool operator==(const Key&) const = default;
  };
  float MeasureScale() const;
  // Where the lines of unwrapped text stand: their byte ranges, widths and the block's place.
  struct Lines;
  Lines LayOut(std::string_view shown) const;
  void Rasterise(const Key& key);

  TextureRef texture_;
  Key rendered_;
  bool hasRendered_ = false;
  int renderCount_ = 0;
  float lastPixelScale_ = 0;
  mutable LogOnce missingGlyphs_;
};

}  // namespace qs
