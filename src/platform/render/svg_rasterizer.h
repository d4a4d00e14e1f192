// SVG art to pictures with librsvg: reads the root's world size (width/height, 1 SVG user unit
// = 1 world unit, or the viewBox when they are missing) and its optional data-pivot="x y", and
// rasterises the document into a straight-alpha Image.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/texture.h"

namespace qs {

struct SvgInfo {
  glm::vec2 size{0.0f};   // world units
  glm::vec2 pivot{0.5f};  // 0..1 from the bottom-left
  std::string warning;    // a part that was ignored (a bad data-pivot), else empty
};

// A parsed document: its size and pivot, and the parsed tree a picture is rendered from at any
// size without parsing the text again.
struct SvgDocument {
  SvgInfo info;
  std::shared_ptr<void> handle;  // librsvg's handle
};

class SvgRasterizer {
 public:
  // The world sizes (each side) and pivots (each coordinate, in picture sizes from the
  // bottom-left) that Inspect accepts. Art outside them is a typo or a hostile file, never a
  // picture of ours (they run from a 1-unit rain drop to a 336-unit crane leg): used as it
  // stands it would put infinities into sprite bounds and the physics bodies placed from them.
  static constexpr double kMinSize = 0.01;
  static constexpr double kMaxSize = 10000.0;
  static constexpr double kMaxPivotDistance = 10.0;

  // The root's size and pivot; nullopt with the reason in *error for text that is not a usable SVG
  // or whose size or pivot is out of range. A data-pivot that is not two numbers only warns.
  static std::optional<SvgInfo> Inspect(std::string_view svg, std::string* error);
  // The whole document fitted to pixelWidth x pixelHeight; nullopt with the reason on failure.
  static std::optional<Image> Rasterize(std::string_view svg, int pixelWidth, int pixelHeight, std::string* error);
  // Inspect, keeping the parsed document for Render: each text is parsed once (librsvg parses on
  // every handle it makes).
  static std::optional<SvgDocument> Parse(std::string_view svg, std::string* error);
  static std::optional<Image> Render(const SvgDocument& document, int pixelWidth, int pixelHeight, std::string* error);
};

}  // namespace qs
