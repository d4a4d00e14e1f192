// SvgRasterizer in the browser, which has no librsvg: the art was rasterised when the page was
// built (web/prerasterize.py) at the game-area heights the page draws at, with each picture's
// world size and pivot in /raster/manifest.json, keyed by a hash of the SVG's bytes. Inspect
// answers from the manifest; Rasterize loads the PNG made for that size, or resizes the
// nearest larger one. SVG text the build did not see (made in code) has no picture here.
#include "platform/render/svg_rasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/render/image_resample.h"

namespace qs {
namespace {

constexpr const char* kRasterDir = "/raster";

struct Raster {
  int width = 0;
  int height = 0;
  std::string file;
};

struct Picture {
  std::string name;
  SvgInfo info;
  std::vector<Raster> rasters;
};

struct Manifest {
  bool loaded = false;
  std::unordered_map<std::string, Picture> byHash;
};

// FNV-1a, 64 bits, as web/prerasterize.py computes it.
std::string HashOf(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = digits[h & 0xF];
  return out;
}

void Read(Manifest& m) {
  const std::string path = std::string(kRasterDir) + "/manifest.json";
  std::optional<std::string> text = Files::ReadAllText(path);
  if (!text) {
    Log::Error("The page's pictures are missing: cannot read " + path);
    return;
  }
  try {
    const nlohmann::json j = nlohmann::json::parse(*text);
    for (const auto& [hash, p] : j.at("pictures").items()) {
      Picture picture;
      picture.name = p.at("name").get<std::string>();
      picture.info.size = {p.at("size").at(0).get<float>(), p.at("size").at(1).get<float>()};
      picture.info.pivot = {p.at("pivot").at(0).get<float>(), p.at("pivot").at(1).get<float>()};
      for (const auto& r : p.at("rasters")) {
        picture.rasters.push_back(
            {r.at("width").get<int>(), r.at("height").get<int>(), r.at("file").get<std::string>()});
      }
      m.byHash[hash] = std::move(picture);
    }
  } catch (const nlohmann::json::exception& e) {
    Log::Error("The page's pictures are unusable: " + path + ": " + e.what());
    m.byHash.clear();
  }
}

const Picture* Find(std::string_view svg, std::string* error) {
  static Manifest manifest;
  if (!manifest.loaded) {
    manifest.loaded = true;
    Read(manifest);
  }
  auto it = manifest.byHash.find(HashOf(svg));
  if (it == manifest.byHash.end()) {
    if (error) *error = "no picture was made for it when the page was built (only the art under assets/art is)";
    return nullptr;
  }
  return &it->second;
}

// The raster made for exactly this size, else the smallest one larger each way, else the largest.
const Raster* Choose(const Picture& p, int width, int height) {
  const Raster* best = nullptr;
  for (const Raster& r : p.rasters) {
    if (r.width == width && r.height == height) return &r;
  }
  for (const Raster& r : p.rasters) {
    if (r.width >= width && r.height >= height && (!best || r.width < best->width)) best = &r;
  }
  if (best) return best;
  for (const Raster& r : p.rasters) {
    if (!best || r.width > best->width) best = &r;
  }
  return best;
}

std::optional<Image> LoadPng(const std::string& path, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = "cannot read " + path + ": " + IMG_GetError();
    return std::nullopt;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    if (error) *error = "cannot convert " + path + ": " + SDL_GetError();
    return std::nullopt;
  }
  Image image(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) image.at(x, y) = row[x];
  }
  SDL_FreeSurface(argb);
  return image;
}

}  // namespace

std::optional<SvgInfo> SvgRasterizer::Inspect(std::string_view svg, std::string* error) {
  const Picture* p = Find(svg, error);
  if (!p) return std::nullopt;
  return p->info;
}

std::optional<Image> SvgRasterizer::Rasterize(std::string_view svg, int pw, int ph, std::string* error) {
  if (pw <= 0 || ph <= 0) {
    if (error) *error = "empty raster size";
    return std::nullopt;
  }
  const Picture* p = Find(svg, error);
  if (!p) return std::nullopt;
  const Raster* r = Choose(*p, pw, ph);
  if (!r) {
    if (error) *error = "no picture was made for " + p->name;
    return std::nullopt;
  }
  std::optional<Image> image = LoadPng(std::string(kRasterDir) + "/" + r->file, error);
  if (!image) return std::nullopt;
  if (image->width == pw && image->height == ph) return image;
  return ResampleImage(*image, pw, ph);
}

// The manifest already holds what parsing would give: the document is the text, looked up again
// when its picture is wanted.
std::optional<SvgDocument> SvgRasterizer::Parse(std::string_view svg, std::string* error) {
  std::optional<SvgInfo> info = Inspect(svg, error);
  if (!info) return std::nullopt;
  return SvgDocument{std::move(*info), std::make_shared<std::string>(svg)};
}

std::optional<Image> SvgRasterizer::Render(const SvgDocument& document, int pw, int ph, std::string* error) {
  if (!document.handle) {
    if (error) *error = "no document";
    return std::nullopt;
  }
  return Rasterize(*static_cast<const std::string*>(document.handle.get()), pw, ph, error);
}

}  // namespace qs
