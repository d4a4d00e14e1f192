#include "platform/render/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/device/log.h"
#include "platform/device/log_once.h"

namespace qs {

struct SdlCanvas::Slot {
  SdlCanvas* owner = nullptr;
  SDL_Texture* sdl = nullptr;
};

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool ownsTextureSlots)
    : renderer_(renderer), ownsSlots_(ownsTextureSlots) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
  // Textures outlive the renderer (sprites are cached for the run): give their slots back.
  for (Texture* t : owned_) {
    auto* slot = static_cast<Slot*>(t->backendHandle);
    if (slot) {
      SDL_DestroyTexture(slot->sdl);
      delete slot;
    }
    t->backendHandle = nullptr;
    t->backendVersion = 0;
    t->SetRelease(nullptr);
  }
  for (auto& [t, p] : private_) SDL_DestroyTexture(p.sdl);
}

SDL_Texture* SdlCanvas::Upload(const Texture& texture, SDL_Texture* existing) {
  const Image& img = texture.image();
  if (img.width <= 0 || img.height <= 0) {
    if (existing) SDL_DestroyTexture(existing);
    return nullptr;
  }
  if (existing) {
    int w = 0, h = 0;
    SDL_QueryTexture(existing, nullptr, nullptr, &w, &h);
    if (w != img.width || h != img.height) {
      SDL_DestroyTexture(existing);
      existing = nullptr;
    }
  }
  SDL_Texture* tex = existing;
  if (!tex) {
    tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!tex) {
      Log::Error(std::string("Cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(tex, nullptr, img.pixels.data(), img.width * 4);
  return tex;
}

SDL_Texture* SdlCanvas::Acquire(const TextureRef& texture) {
  Texture* t = texture.get();
  auto* slot = static_cast<Slot*>(t->backendHandle);
  if (ownsSlots_ && (slot == nullptr || slot->owner == this)) {
    if (!slot) {
      slot = new Slot{this, nullptr};
      t->backendHandle = slot;
      t->backendVersion = 0;
      owned_.insert(t);
      t->SetRelease([this, t, slot]() {
        SDL_DestroyTexture(slot->sdl);
        owned_.erase(t);
        delete slot;
      });
    }
    if (t->backendVersion != t->version() || !slot->sdl) {
      slot->sdl = Upload(*t, slot->sdl);
      t->backendVersion = t->version();
    }
    return slot->sdl;
  }
  // Another canvas holds the texture's slot (or this one is a one-off): a copy of our own.
  Private& p = private_[t];
  if (p.texture.expired() || p.texture.lock() != texture) {
    if (p.sdl) SDL_DestroyTexture(p.sdl);
    p = Private{texture, nullptr, 0};
  }
  if (p.version != t->version() || !p.sdl) {
    p.sdl = Upload(*t, p.sdl);
    p.version = t->version();
  }
  return p.sdl;
}

void SdlCanvas::Draw(const DrawList& list, const Color& background, const PixelRect& area, float scale) {
  area_ = area;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the whole output, bars included
  if (area.width <= 0 || area.height <= 0) return;  // a minimised window
  UseArea(area);
  SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g), Channel(background.b), 255);
  SDL_RenderFillRect(renderer_, nullptr);  // the viewport: the game area

  for (const DrawBatch& batch : list.batches()) {
    if (batch.indices.empty()) continue;
    SDL_Texture* tex = nullptr;
    if (batch.texture) {
      tex = Acquire(batch.texture);
      if (!tex) continue;  // an empty picture draws nothing rather than a solid block
    }
    scratch_.resize(batch.vertices.size());
    for (size_t i = 0; i < batch.vertices.size(); ++i) {
      const DrawVertex& v = batch.vertices[i];
      scratch_[i] = SDL_Vertex{{v.position.x * scale, v.position.y * scale},
                               {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                               {v.uv.x, v.uv.y}};
    }
    if (SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(scratch_.size()), batch.indices.data(),
                           static_cast<int>(batch.indices.size())) != 0) {
      static LogOnce drawingFailed;
      drawingFailed.Error(std::string("Drawing failed: ") + SDL_GetError());
    }
  }
  // Copies of textures that have died since.
  for (auto it = private_.begin(); it != private_.end();) {
    if (it->second.texture.expired()) {
      SDL_DestroyTexture(it->second.sdl);
      it = private_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlCanvas::ForgetTextures() {
  for (Texture* t : owned_) {
    auto* slot = static_cast<Slot*>(t->backendHandle);
    if (slot && slot->sdl) SDL_DestroyTexture(slot->sdl);
    if (slot) slot->sdl = nullptr;
    t->backendVersion = 0;
  }
  for (auto& [t, p] : private_) SDL_DestroyTexture(p.sdl);
  private_.clear();
}

void SdlCanvas::UseArea(const PixelRect& area) {
  // The game area as SDL's logical size: its letterbox is ours (the scale comes out as exactly
  // 1 and the bars the same), and SDL then reports mouse and finger positions in game-area
  // pixels, which is what input needs.
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer_, &w, &h);
  if (w != area.width || h != area.height) SDL_RenderSetLogicalSize(renderer_, area.width, area.height);
}

bool SdlCanvas::ReadArea(Image& out) {
  if (area_.width <= 0 || area_.height <= 0) return false;
  out = Image(area_.width, area_.height);
  // No rectangle: SDL reads the viewport, which is the game area.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), area_.width * 4) != 0) {
    Log::Error(std::string("Cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  for (auto& p : out.pixels) p |= 0xFF000000u;  // the picture is opaque whatever the target keeps
  return true;
}

bool SdlCanvas::RenderToImage(const DrawList& list, const Color& background, int width, int height, int scale,
                              Image& out) {
  const int w = width * scale, h = height * scale;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    Log::Error(std::string("Cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
               " capture surface: " + SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (renderer) {
    {
      SdlCanvas canvas(renderer, false);
      canvas.Draw(list, background, PixelRect{0, 0, w, h}, static_cast<float>(scale));
      ok = canvas.ReadArea(out);
    }
    SDL_DestroyRenderer(renderer);
  } else {
    Log::Error(std::string("Cannot make a capture renderer: ") + SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace qs
