// Drawing a DrawList onto an SDL_Renderer, shared by the window and the offscreen backends.
// Every batch goes through SDL_RenderGeometry with the tint in the vertex colours (one draw
// path: SDL 2.26's software renderer lets a geometry tint stick to a texture's later copies).
// Textures are uploaded on first use and again when their version changes.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/texture.h"

namespace qs {

class SdlCanvas {
 public:
  // owned: textures keep their SDL copy in Texture::backendHandle (one canvas per program);
  // a canvas that is not owned (a one-off capture) keeps its copies to itself.
  SdlCanvas(SDL_Renderer* renderer, bool ownsTextureSlots);
  ~SdlCanvas();
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // Clears the whole output to black, fills the game area with the background and draws the
  // list (game-area pixels, enlarged by scale) inside it.
  void Draw(const DrawList& list, const Color& background, const PixelRect& area, float scale = 1.0f);
  // Makes area (of the renderer's output) the place drawing goes, in its own pixels.
  void UseArea(const PixelRect& area);
  // Drops every uploaded copy (the device lost them); each is uploaded again when next drawn.
  void ForgetTextures();
  // The game area's pixels as drawn (opaque 0xFFRRGGBB), before the frame is presented.
  bool ReadArea(Image& out);

  // Draws a list into a new offscreen picture of width x height game pixels times scale.
  static bool RenderToImage(const DrawList& list, const Color& background, int width, int height, int scale,
                            Image& out);

 private:
  struct Slot;
  struct Private {
    std::weak_ptr<Texture> texture;
    SDL_Texture* sdl = nullptr;
    uint64_t version = 0;
  };
  SDL_Texture* Acquire(const TextureRef& texture);
  SDL_Texture* Upload(const Texture& texture, SDL_Texture* existing);

  SDL_Renderer* renderer_;
  bool ownsSlots_;
  PixelRect area_;
  std::unordered_set<Texture*> owned_;
  std::unordered_map<Texture*, Private> private_;
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace qs
