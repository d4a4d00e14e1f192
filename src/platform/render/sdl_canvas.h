// Drawing a DrawList onto an SDL_Renderer, shared by the window and the offscreen backends.
// An axis-aligned, evenly tinted quad (most sprites, UI images, text) goes through
// SDL_RenderCopy, whose blitters are many times faster than SDL_RenderGeometry in the software
// renderer; a single-texel or untextured one is a rectangle fill; everything else (rotated,
// sheared, mirrored, shaded per corner) is geometry with the tint in the vertex colours.
// SDL 2.26's software renderer lets a geometry tint stick to a texture's later copies, so each
// copy sets the texture's modulation afresh (see SetModulation).
// Given the frame a software renderer draws on (DrawStraightOnto: the offscreen backend), the
// copies and fills go straight into its pixels through SoftwareBlitter, several times faster
// than SDL's per-pixel modulating blitters and with the same result; so does geometry, walked as
// SDL walks it (its rectangles, and its evenly tinted textured triangles), the rest left to SDL.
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
#include "platform/render/software_blitter.h"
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
  // Every quad through SDL_RenderGeometry, as before the copy path existed: the reference that
  // tests and benchmarks hold the copy path against.
  void SetGeometryOnly(bool on) { geometryOnly_ = on; }
  // The surface the (software) renderer draws on: copies and fills are then blitted straight
  // into it (when it is RGB888 and drawn unscaled); nullptr leaves every copy to SDL.
  void DrawStraightOnto(SDL_Surface* frame) { frame_ = frame; }
  // Drops every uploaded copy (the device lost them); each is uploaded again when next drawn.
  void ForgetTextures();
  // The game area's pixels as drawn (opaque 0xFFRRGGBB), before the frame is presented.
  bool ReadArea(Image& out);

  // Draws a list into a new offscreen picture of width x height game pixels times scale.
  static bool RenderToImage(const DrawList& list, const Color& background, int width, int height, int scale,
                            Image& out);

 private:
  struct Slot;
  // An uploaded copy and whether every pixel of it is opaque (copied without blending then).
  struct Uploaded {
    SDL_Texture* sdl = nullptr;
    bool opaque = false;
  };
  struct Private {
    std::weak_ptr<Texture> texture;
    Uploaded up;
    uint64_t version = 0;
  };
  Uploaded Acquire(const TextureRef& texture);
  Uploaded Upload(const Texture& texture, SDL_Texture* existing);
  void DrawBatchOf(const DrawBatch& batch, float scale);
  // A quad drawn as a rectangle: a texture copy, a fill, or nothing (it covers no pixel).
  struct Copy {
    enum class Kind { Nothing, Fill, Texture } kind = Kind::Nothing;
    SDL_Rect src{};
    SDL_Rect dst{};
    Uint8 r = 255, g = 255, b = 255, a = 255;
  };
  // How the quad of vertices q[0..3] (AddQuad's corner order) is drawn as a rectangle; false
  // when it is rotated, sheared, mirrored or shaded per corner, and needs geometry.
  bool PlanCopy(const DrawVertex* q, const DrawBatch& batch, float scale, Copy& out) const;
  // How SDL's software renderer draws the triangles prev and k (indices into v) given to it as
  // geometry one after the other: SDL 2.26 turns two forming an axis-aligned, evenly coloured
  // rectangle into a copy or a fill (out), and draws the rest as triangles.
  enum class Pair { Triangles, Rectangle, SdlsOwn /* a mirrored copy: left to SDL */ };
  Pair PlanAsSdlGeometry(const std::vector<SDL_Vertex>& v, const int (&prev)[3], const int (&k)[3], const Texture* t,
                         Copy& out) const;
  // Indices [first, first + count) of the batch as SDL's geometry draws them, straight into the
  // frame (its rectangles and evenly tinted textured triangles; the rest through SDL).
  void DrawGeometryStraight(const DrawBatch& batch, const Uploaded& tex, size_t first, size_t count, float scale);
  // blend: whether the copy blends or replaces, when drawing straight into the frame.
  void RunCopy(const Copy& copy, const Uploaded& tex, const Texture* picture, bool blend);
  // Whether this frame's copies go through blitter_ (set up for the frame when they do).
  bool StartStraightDrawing();
  // The batch's vertices as SDL takes them (kept in scratch_ while the batch is drawn).
  const std::vector<SDL_Vertex>& VerticesOf(const DrawBatch& batch, float scale);
  void DrawGeometry(const DrawBatch& batch, SDL_Texture* tex, size_t firstIndex, size_t indexCount, float scale);

  SDL_Renderer* renderer_;
  bool ownsSlots_;
  bool software_ = false;  // SDL's software renderer: its geometry samples nearest, so do its copies
  bool geometryOnly_ = false;
  SDL_Surface* frame_ = nullptr;
  bool straight_ = false;  // this frame's copies and fills go through blitter_
  SoftwareBlitter blitter_;
  PixelRect area_;
  std::unordered_set<Texture*> owned_;
  std::unordered_map<Texture*, Private> private_;
  std::vector<SDL_Vertex> scratch_;
  const DrawBatch* scratchOf_ = nullptr;  // the batch whose vertices scratch_ holds
};

}  // namespace qs
