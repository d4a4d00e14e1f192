/*
 * Turns SVG art, loaded by name or passed as text, into shared sprites and keeps them in a cache
 * that belongs to the current runtime. Loading parses the text for size and pivot, while the
 * pixels come from a producer given to the texture to run later. Each SVG entry keeps its text and
 * the density its texture was made for, so a change of scale can swap the picture inside the
 * existing texture and sprites already handed out stay valid. Art that cannot be read or parsed
 * becomes a magenta placeholder, not null. JSON stores sprite names only, and reading one goes
 * through the same cache.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "platform/content/asset_store.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/art_parse_ahead.h"
#include "platform/render/svg_rasterizer.h"
#include "platform/tasks/worker_pool.h"

namespace qs {
namespace {

constexpr float kDefaultPixelsPerUnit = 4.0f;
constexpr int kMaxRasterSide = 4096;
constexpr float kPlaceholderSize = 16.0f;

// Placeholders and sprites made from images keep an empty svg and a rasterPpu of 0, which tells
// Rerasterize to leave them alone.
struct Entry {
  std::shared_ptr<Sprite> sprite;
  std::string svg;         // kept for re-rasterising; empty for sprites not made from SVG
  float rasterPpu = 0.0f;  // pixels per unit the texture was made for
};

// The runtime's sprites.
struct Cache {
  std::unordered_map<std::string, Entry> byName;
  std::vector<Entry> unnamedSvg;  // FromSvg without a name: still re-rasterised on scale changes
  float pixelsPerUnit = kDefaultPixelsPerUnit;
  // True lets a producer hold the parsed tree until it draws; false holds only the text and parses
  // it a second time.
  bool keepDocuments = true;
  std::shared_ptr<ArtParseAhead> ahead;
  SpriteRef white;
};

Cache& TheCache() { return Runtime::Current().Service<Cache>(); }

// Packs to 0xAARRGGBB. Channels are clamped first, so out-of-range values cannot spill into a
// neighbour; 0.5 becomes 127.5 and rounds to 128.
uint32_t Argb(const Color& c) {
  auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

int RasterSide(float worldSize, float ppu) {
  // The small subtraction absorbs float noise: 64.0001 still gives 64 pixels, where a plain ceil
  // would give 65.
  float px = std::ceil(worldSize * ppu - 1e-3f);
  // Must come before the cast, because converting NaN or infinity to int is undefined.
  if (!std::isfinite(px)) return 1;
  return std::clamp(static_cast<int>(px), 1, kMaxRasterSide);
}

// Makes document's picture at its world size for ppu when it is first drawn. A document that parsed
// but does not render shows as the magenta placeholder.
Texture::Producer RasterLater(SvgDocument document, int w, int h, const std::string& label) {
  return [document = std::move(document), w, h, label]() {
    std::string error;
    if (std::optional<Image> image = SvgRasterizer::Render(document, w, h, &error)) return std::move(*image);
    Log::Error("Sprite '" + label + "': cannot rasterise it at " + std::to_string(w) + "x" + std::to_string(h) + ": " +
               error);
    return Image(1, 1, Argb(Color::magenta));
  };
}

std::shared_ptr<Sprite> MakePlaceholder(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::make_shared<Texture>(Image(1, 1, Argb(Color::magenta)));
  s->size = glm::vec2(kPlaceholderSize);
  s->name = name;
  s->placeholder = true;
  return s;
}

// Parses svg again when its picture is first drawn (the text was checked when it was loaded).
Texture::Producer ParseAndRasterLater(std::string svg, int w, int h, const std::string& label) {
  return [svg = std::move(svg), w, h, label]() {
    std::string error;
    std::optional<SvgDocument> document = SvgRasterizer::Parse(svg, &error);
    // RasterLater only builds a producer; the trailing call runs it at once, so both paths share
    // its error handling.
    if (document) return RasterLater(std::move(*document), w, h, label)();
    Log::Error("Sprite '" + label + "': " + error);
    return Image(1, 1, Argb(Color::magenta));
  };
}

// Builds a sprite from SVG text and its parse; nullptr when the text is unusable. The parsed tree
// is kept for the first drawing only when keepDocument is set (and the tree is there).
std::shared_ptr<Sprite> FromDocument(std::optional<SvgDocument> document, const std::string& svg,
                                     const std::string& label, float ppu, bool keepDocument) {
  if (!document) return nullptr;
  if (!document->info.warning.empty()) Log::Warning("Sprite '" + label + "': " + document->info.warning);
  // A parse can give size and pivot without a tree; the producer then has to start from the text
  // again.
  keepDocument = keepDocument && document->handle;
  auto s = std::make_shared<Sprite>();
  // Size and pivot are copied out before the document may be moved into the producer below. A 32
  // by 16 unit sprite at 4 pixels per unit gets a 128 by 64 texture.
  s->size = document->info.size;
  s->pivot = document->info.pivot;
  const int w = RasterSide(s->size.x, ppu), h = RasterSide(s->size.y, ppu);
  s->texture = std::make_shared<Texture>(
      w, h, keepDocument ? RasterLater(std::move(*document), w, h, label) : ParseAndRasterLater(svg, w, h, label));
  return s;
}

std::shared_ptr<Sprite> BuildFromSvg(const std::string& svg, const std::string& label, float ppu, bool keepDocument,
                                     std::string* error) {
  return FromDocument(SvgRasterizer::Parse(svg, error), svg, label, ppu, keepDocument);
}

// Remakes a picture only when the density has moved by a quarter or more: one made for 4 is kept
// at 4.5 (ratio 1.125) and remade at 5 (1.25). A skipped change leaves rasterPpu alone, so small
// steps add up against the density really used instead of slipping by one at a time.
void Rerasterize(Entry& e, float ppu) {
  if (e.svg.empty() || !e.sprite || e.rasterPpu <= 0) return;
  float ratio = ppu / e.rasterPpu;
  if (ratio > 0.75f && ratio < 1.25f) return;
  // Parsed and rasterised when next drawn: a scale change before the first frame costs nothing.
  const int w = RasterSide(e.sprite->size.x, ppu), h = RasterSide(e.sprite->size.y, ppu);
  e.sprite->texture->Replace(w, h, ParseAndRasterLater(e.svg, w, h, e.sprite->name));
  e.rasterPpu = ppu;
}

}  // namespace

std::string Sprites::PathOf(const std::string& name) {
  return Paths::Join(Paths::Join(Paths::AssetsDir(), "art"), name + ".svg");
}

SpriteRef Sprites::Load(const std::string& name) {
  Cache& cache = TheCache();
  // Failures are cached as placeholders too, so a bad name is logged once and not tried again
  // until the cache is cleared.
  if (auto it = cache.byName.find(name); it != cache.byName.end()) return it->second.sprite;

  Entry entry;
  // Names come from data files: keep them inside the art folder.
  if (name.empty() || !AssetStore::IsValidName(name)) {
    Log::Error("Sprite name '" + name + "' is not a relative path inside the art folder");
  } else {
    const std::string path = PathOf(name);
    std::optional<std::string> text;
    std::optional<SvgDocument> document;
    std::string error;
    std::optional<ArtParseAhead::Result> ahead = cache.ahead ? cache.ahead->Take(name) : std::nullopt;
    // Remembers that parsing was already tried, so a failed parse from ahead keeps its own error
    // and is not repeated below.
    const bool parsed = ahead.has_value();
    if (ahead) {
      text = std::move(ahead->text);
      document = std::move(ahead->document);
      error = std::move(ahead->error);
    } else {
      text = ArtParseAhead::ReadFile(path);
    }
    if (!text) {
      Log::Error("Sprite '" + name + "': cannot read " + path);
    } else {
      if (!parsed) document = SvgRasterizer::Parse(*text, &error);
      entry.sprite = FromDocument(std::move(document), *text, name, cache.pixelsPerUnit, cache.keepDocuments);
      if (!entry.sprite) {
        Log::Error("Sprite '" + name + "': " + path + " is not usable SVG art: " + error);
      } else {
        // Moved only now, since FromDocument reads the text above.
        entry.svg = std::move(*text);
        entry.rasterPpu = cache.pixelsPerUnit;
      }
    }
  }
  if (!entry.sprite) entry.sprite = MakePlaceholder(name);
  entry.sprite->name = name;
  SpriteRef result = entry.sprite;
  cache.byName[name] = std::move(entry);
  return result;
}

SpriteRef Sprites::FromSvg(std::string_view svg, const std::string& name) {
  Cache& cache = TheCache();
  std::string text(svg);
  std::string error;
  const std::string label = name.empty() ? "(in memory)" : name;
  Entry entry;
  entry.sprite = BuildFromSvg(text, label, cache.pixelsPerUnit, cache.keepDocuments, &error);
  if (!entry.sprite) {
    Log::Error("Sprite '" + label + "': not usable SVG art: " + error);
    entry.sprite = MakePlaceholder(name);
  } else {
    entry.svg = std::move(text);
    entry.rasterPpu = cache.pixelsPerUnit;
  }
  entry.sprite->name = name;
  SpriteRef result = entry.sprite;
  if (!name.empty()) {
    // Replaces any earlier entry of this name. Holders of the old sprite keep it, but it no longer
    // follows scale changes.
    cache.byName[name] = std::move(entry);
  } else if (!entry.svg.empty()) {
    cache.unnamedSvg.push_back(std::move(entry));
  }
  return result;
}

SpriteRef Sprites::FromImage(Image image, glm::vec2 size, glm::vec2 pivot, const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::make_shared<Texture>(std::move(image));
  s->size = size;
  s->pivot = pivot;
  s->name = name;
  // With no SVG text, the picture keeps its resolution when the scale changes.
  if (!name.empty()) TheCache().byName[name] = Entry{s, {}, 0.0f};
  return s;
}

SpriteRef Sprites::Solid(const Color& color) { return FromImage(Image(1, 1, Argb(color)), glm::vec2(1.0f)); }

SpriteRef Sprites::White() {
  Cache& cache = TheCache();
  if (!cache.white) cache.white = Solid(Color::white);
  return cache.white;
}

SpriteRef Sprites::Placeholder(const std::string& name) { return MakePlaceholder(name); }

void Sprites::SetPixelsPerUnit(float ppu) {
  if (!std::isfinite(ppu) || ppu <= 0) return;
  Cache& cache = TheCache();
  cache.pixelsPerUnit = ppu;
  for (auto& [name, entry] : cache.byName) Rerasterize(entry, ppu);
  // Unnamed SVG sprites nobody holds any more are dropped here.
  auto& v = cache.unnamedSvg;
  // A count of 1 is the cache's own reference. Dropping these before the loop below avoids
  // remaking pictures that nobody can draw.
  v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return e.sprite.use_count() <= 1; }), v.end());
  for (auto& entry : v) Rerasterize(entry, ppu);
}

float Sprites::PixelsPerUnit() { return TheCache().pixelsPerUnit; }

// Affects later loads only; producers already built keep what they captured.
void Sprites::KeepParsedDocuments(bool keep) { TheCache().keepDocuments = keep; }

void Sprites::ParseAhead(size_t parallel, ArtParseAhead::Where where) {
  Cache& cache = TheCache();
  // Runs once until ClearCache resets it; a parallel of 0 turns it off.
  if (cache.ahead || parallel == 0) return;
  // Every SVG under the art folder, in a fixed order; a file that cannot be listed is simply not
  // parsed ahead (its Load reads it as before).
  const std::filesystem::path root = Paths::Join(Paths::AssetsDir(), "art");
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".svg") continue;
    // The path below art without its extension, with forward slashes on every platform:
    // art/ui/heart.svg gives "ui/heart", the form Load looks up.
    std::string name = it->path().lexically_relative(root).replace_extension().generic_string();
    // Cached names are skipped because Load would return them without ever taking the parsed
    // result.
    if (AssetStore::IsValidName(name) && !cache.byName.count(name)) files.emplace_back(name, PathOf(name));
  }
  std::sort(files.begin(), files.end());
  cache.ahead = ArtParseAhead::Start(std::move(files), parallel, cache.keepDocuments, where);
}

void Sprites::MakeAhead() {
  auto post = [](std::function<void()> work) { return WorkerPool::Shared().Post(std::move(work)); };
  Cache& cache = TheCache();
  for (auto& [name, entry] : cache.byName) {
    // Textures whose picture already exists are passed over, so calling this again after more
    // loads is fine.
    if (entry.sprite && !entry.sprite->texture->made()) entry.sprite->texture->MakeAhead(post);
  }
  for (auto& entry : cache.unnamedSvg) {
    if (entry.sprite && !entry.sprite->texture->made()) entry.sprite->texture->MakeAhead(post);
  }
}

// Sprites held elsewhere live on through their own references but stop following scale changes.
// The density and the keepDocuments setting survive, and ParseAhead may start again.
void Sprites::ClearCache() {
  Cache& cache = TheCache();
  cache.byName.clear();
  cache.unnamedSvg.clear();
  cache.ahead.reset();
  cache.white.reset();
}

// A sprite without a name has nothing to be loaded by, so it is written as null. Placeholders made
// by Load carry the requested name, so a missing file does not lose the reference on saving.
void JsonTraits<SpriteRef>::Write(OrderedJson& j, const SpriteRef& v) {
  if (!v || v->name.empty()) {
    j = nullptr;
    return;
  }
  j = v->name;
}

bool JsonTraits<SpriteRef>::Read(const OrderedJson& j, SpriteRef& v, std::string& error) {
  if (j.is_null()) {
    v = nullptr;
    return true;
  }
  if (!j.is_string()) {
    error = json_detail::Expected("a sprite name or null", j);
    return false;
  }
  // An unknown or invalid name is not a read error: Load logs it and returns a placeholder.
  v = Sprites::Load(j.get<std::string>());
  return true;
}

}  // namespace qs
