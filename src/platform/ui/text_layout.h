// Text broken into lines for one font face and size: greedy word wrap inside a width (long
// words broken between characters), explicit line breaks kept, sizes in pixels. Renders as a
// white picture with straight alpha, so a label's colour is only a vertex tint.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture.h"

namespace qs {

struct TextStyle {
  int pixelSize = 14;
  bool bold = false;
  bool operator==(const TextStyle&) const = default;
};

struct TextLayout {
  struct Line {
    std::string text;
    int width = 0;  // pixels
  };
  std::vector<Line> lines;
  int width = 0;     // widest line
  int height = 0;    // from the first line's top to the last line's bottom
  int lineSkip = 0;  // distance between line tops

  // wrapWidth <= 0 keeps every paragraph on one line. Without a usable font the layout is
  // empty (the font library has logged why).
  static TextLayout Build(std::string_view text, const TextStyle& style, int wrapWidth);

  // The lines drawn white on transparent, each placed by alignX (0 left, 0.5 centre, 1 right)
  // within the widest line. Empty text gives an empty image.
  Image Render(const TextStyle& style, float alignX) const;

  // The width of text kept on one line and the height of one line, in pixels (0 without a font).
  static int LineWidth(std::string_view text, const TextStyle& style);
  static int LineHeight(const TextStyle& style);
  static int LineSkip(const TextStyle& style);

  // How many characters of the text the face has no glyph for (shown as boxes or nothing).
  static int CountMissingGlyphs(std::string_view text, const TextStyle& style);
};

}  // namespace qs
