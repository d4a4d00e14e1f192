/*
 * Breaks text into lines measured with SDL_ttf and paints them into one image whose alpha is the
 * glyph coverage. Build splits at line breaks, wraps each paragraph if asked, and stores the lines
 * with the overall size; Render then reads those, so it needs the same style that Build was given.
 * No font is kept between calls: each public function asks FontLibrary for it and returns
 * something empty or 0 when there is none.
 */
#include "platform/ui/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/font_library.h"

namespace qs {
namespace {

// A failed measurement counts as width 0, the same as empty text.
int Measure(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// UTF-8 bytes after a character's first have the form 10xxxxxx: "ñ" is C3 B1, and B1 & C0 is 80.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void AddLine(TextLayout& layout, TTF_Font* font, std::string text) {
  // Measured before the text is moved into the layout.
  int w = Measure(font, text);
  layout.lines.push_back({std::move(text), w});
}

void WrapParagraph(TextLayout& layout, TTF_Font* font, std::string_view paragraph, int wrapWidth) {
  std::string current;
  bool haveCurrent = false;
  size_t pos = 0;
  // The <= lets an empty paragraph pass once, which leaves one empty line and so keeps blank lines
  // in the text.
  while (pos <= paragraph.size()) {
    size_t space = paragraph.find(' ', pos);
    if (space == std::string_view::npos) space = paragraph.size();
    std::string word(paragraph.substr(pos, space - pos));
    pos = space + 1;

    // haveCurrent differs from a non-empty current: a leading space makes an empty first word, and
    // the flag keeps that space in front of the next word.
    std::string candidate = haveCurrent ? current + " " + word : word;
    if (Measure(font, candidate) <= wrapWidth) {
      current = std::move(candidate);
      haveCurrent = true;
      continue;
    }
    // The finished line goes out without the space it was broken at.
    if (haveCurrent) AddLine(layout, font, std::move(current));
    current.clear();
    haveCurrent = true;
    if (Measure(font, word) <= wrapWidth) {
      current = std::move(word);
      continue;
    }
    // A word wider than the line is broken between characters (never inside one).
    for (size_t i = 0; i < word.size();) {
      size_t next = i + 1;
      while (next < word.size() && IsContinuationByte(word[next])) ++next;
      std::string grown = current + word.substr(i, next - i);
      // The emptiness test puts a character wider than the whole line on a line of its own rather
      // than adding an empty line first. What remains in current can still be joined by the next
      // word.
      if (!current.empty() && Measure(font, grown) > wrapWidth) {
        AddLine(layout, font, std::move(current));
        current = word.substr(i, next - i);
      } else {
        current = std::move(grown);
      }
      i = next;
    }
  }
  AddLine(layout, font, std::move(current));
}

}  // namespace

TextLayout TextLayout::Build(std::string_view text, const TextStyle& style, int wrapWidth) {
  TextLayout layout;
  if (text.empty()) return layout;
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  if (!font) return layout;
  layout.lineSkip = TTF_FontLineSkip(font);

  size_t pos = 0;
  // With <=, text ending in a line break gets a last empty line: "a\n" makes two lines.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(pos, end - pos);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (wrapWidth > 0) {
      WrapParagraph(layout, font, paragraph, wrapWidth);
    } else {
      AddLine(layout, font, std::string(paragraph));
    }
    pos = end + 1;
  }
  for (auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
  int n = static_cast<int>(layout.lines.size());
  // Three lines with a skip of 20 and a font height of 18 are 2 * 20 + 18 = 58 high.
  layout.height = (n - 1) * layout.lineSkip + TTF_FontHeight(font);
  return layout;
}

Image TextLayout::Render(const TextStyle& style, float alignX) const {
  if (lines.empty()) return {};
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  if (!font) return {};

  struct Piece {
    SDL_Surface* surface;
    int y;
  };
  std::vector<Piece> pieces;
  // Starts from the measured size and grows if a rendered surface turns out larger, so no glyph
  // edge is cut off.
  int w = width, h = height;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line has no surface but keeps its row, since y comes from the line's index.
    if (lines[i].text.empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    // The copy below reads 32-bit pixels with alpha in the top byte, so any other format is
    // converted first.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!converted) continue;
      s = converted;
    }
    int y = static_cast<int>(i) * lineSkip;
    pieces.push_back({s, y});
    w = std::max(w, s->w);
    h = std::max(h, y + s->h);
  }
  if (w <= 0 || h <= 0) {
    for (auto& p : pieces) SDL_FreeSurface(p.surface);
    return {};
  }

  // White everywhere, so filtering at the edges never pulls in a dark fringe.
  Image image(w, h, 0x00FFFFFFu);
  for (auto& p : pieces) {
    SDL_Surface* s = p.surface;
    int x0 = static_cast<int>(std::lround(alignX * static_cast<float>(w - s->w)));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      int dy = p.y + y;
      if (dy < 0 || dy >= h) continue;
      // Rows are stepped by pitch in bytes, as a surface may pad its rows.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        int dx = x0 + x;
        if (dx < 0 || dx >= w) continue;
        // Lines may touch (tall accents): keep the stronger coverage.
        uint32_t a = std::max(row[x] >> 24, image.at(dx, dy) >> 24);
        image.at(dx, dy) = (a << 24) | 0x00FFFFFFu;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return image;
}

int TextLayout::LineWidth(std::string_view text, const TextStyle& style) {
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  return font ? Measure(font, std::string(text)) : 0;
}

int TextLayout::LineHeight(const TextStyle& style) {
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  return font ? TTF_FontHeight(font) : 0;
}

int TextLayout::LineSkip(const TextStyle& style) {
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  return font ? TTF_FontLineSkip(font) : 0;
}

int TextLayout::CountMissingGlyphs(std::string_view text, const TextStyle& style) {
  TTF_Font* font = FontLibrary::Get(style.bold, style.pixelSize);
  if (!font || text.empty()) return 0;
  // Native-endian UTF-32 by an explicit name: glibc's iconv, which SDL defers to, does not
  // know the "UCS-4-INTERNAL" that SDL_iconv_utf8_ucs4 asks for and returns nothing.
  const char* utf32 = SDL_BYTEORDER == SDL_LIL_ENDIAN ? "UTF-32LE" : "UTF-32BE";
  std::string copy(text);
  // The size includes the terminating zero, so the converted text ends in the zero that stops the
  // loop below.
  auto* ucs4 = reinterpret_cast<Uint32*>(SDL_iconv_string(utf32, "UTF-8", copy.c_str(), copy.size() + 1));
  if (!ucs4) return 0;
  int missing = 0;
  for (const Uint32* c = ucs4; *c; ++c) {
    if (*c < 0x20) continue;  // line breaks and tabs are not drawn
    if (!TTF_GlyphIsProvided32(font, *c)) ++missing;
  }
  SDL_free(ucs4);
  return missing;
}

}  // namespace qs
