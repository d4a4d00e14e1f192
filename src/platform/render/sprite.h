// Sprites: a picture (texture and the part of it used) with a pivot and a size in world units,
// shared by pointer. Sprites::Load reads SVG art by name from <assets>/art; data assets name
// sprites in JSON by that name. The cache belongs to the current runtime. Main thread only,
// like the rest of the scene.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/content/json_fields.h"
#include "platform/render/art_parse_ahead.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace qs {

struct Sprite {
  TextureRef texture;
  glm::vec2 uvMin{0.0f};  // texture coordinates of the used part; (0,0) is the image's top-left
  glm::vec2 uvMax{1.0f};
  glm::vec2 pivot{0.5f};     // 0..1 from the sprite's bottom-left
  glm::vec2 size{1.0f};      // world units
  std::string name;          // resource name ("containers/box_heavy"); empty for code-made sprites
  bool placeholder = false;  // stands in for art that could not be loaded
};

using SpriteRef = std::shared_ptr<const Sprite>;

class Sprites {
 public:
  // <assets>/art/<name>.svg, rasterised at its world size x PixelsPerUnit(), cached by name.
  // Never null: a missing or bad file logs an error and gives a magenta placeholder.
  static SpriteRef Load(const std::string& name);
  // The same from SVG text in memory (generated art, tests); cached under name when one is given.
  static SpriteRef FromSvg(std::string_view svg, const std::string& name = {});
  // A sprite of a picture made in code; cached under name when one is given.
  static SpriteRef FromImage(Image image, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f),
                             const std::string& name = {});
  // One world unit square of a single colour (pivot in the centre).
  static SpriteRef Solid(const Color& color);
  static SpriteRef White();
  // The magenta stand-in for art that is missing.
  static SpriteRef Placeholder(const std::string& name);

  // Drawable pixels per world unit that SVG art is rasterised for (the renderer keeps it at the
  // main camera's). A change of more than a quarter re-rasterises the loaded SVG sprites.
  static void SetPixelsPerUnit(float pixelsPerUnit);
  static float PixelsPerUnit();
  // Whether SVG sprites loaded from now on keep their parsed tree until first drawn (each text
  // parsed once; the default), or only their text, parsed again if they are ever drawn: a run
  // that draws nothing (headless, no screenshot) saves the trees' memory, 4 MB for a shift.
  static void KeepParsedDocuments(bool keep);
  // Reads and parses every SVG of the art folder on up to `parallel` workers of the shared pool,
  // or helper processes while this process is one thread (see ArtParseAhead), so that the Loads
  // of a scene being built find their art parsed (a Load that comes first parses its own file).
  // Errors are still logged by each Load, in the order of the Loads.
  static void ParseAhead(size_t parallel, ArtParseAhead::Where where = ArtParseAhead::Where::Auto);
  // Hands every loaded picture not made yet to the shared worker pool, at the current scale: a
  // window has its art ready before it is first shown instead of rasterising it mid-play.
  static void MakeAhead();

  static std::string PathOf(const std::string& name);
  // Forgets every sprite the current runtime cached; sprites handed out stay valid.
  static void ClearCache();
};

// Data assets store a sprite as its resource name (null for none).
template <>
struct JsonTraits<SpriteRef> {
  static void Write(OrderedJson& j, const SpriteRef& v);
  static bool Read(const OrderedJson& j, SpriteRef& v, std::string& error);
};

}  // namespace qs
