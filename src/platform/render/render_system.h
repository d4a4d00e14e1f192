// The rendering facility. Renderers and overlay canvases register while enabled; each drawn
// frame clears to the main camera's background, draws the world renderers sorted by sorting
// layer, sorting order, depth (farther first) and registration, then the overlays by their
// order, and presents. A window draws every frame; the offscreen (headless) backend draws only
// the frames something asked for (a screenshot, a capture, a test), so simulation never waits.
// Add it to the runtime before building scenes: renderers register when they are enabled.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/loop/runtime.h"
#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace qs {

class InputSystem;

enum class RenderOutput { Offscreen, Window };

class RenderSystem : public System {
 public:
  // A window that cannot be opened (no display) logs an error and falls back to offscreen.
  explicit RenderSystem(RenderOutput mode = RenderOutput::Offscreen, int width = Screen::kDefaultWidth,
                        int height = Screen::kDefaultHeight);
  ~RenderSystem() override;

  // The RenderSystem of the current runtime, or null.
  static RenderSystem* Current();

  void Register(Renderer* renderer);
  void Unregister(Renderer* renderer);
  void RegisterOverlay(OverlayRenderer* overlay);
  void UnregisterOverlay(OverlayRenderer* overlay);

  // Writes frame `frame` (Time::frameCount numbering, the first frame is 1) as PNG at path.
  void RequestScreenshot(const std::string& path, uint64_t frame);
  // Why requested screenshots were not produced: a frame already over, a failed write (both
  // logged when they happened), or, for ones still waiting, that the run ends before their
  // frame (logged now). Those waiting are dropped, so they are not reported again when the
  // system goes.
  std::vector<std::string> TakeScreenshotFailures();
  // Writes the next drawn frame, enlarged scale times, as PNG at path (ScreenCapture).
  void CaptureNextFrame(const std::string& path, int scale);
  // Draws the next frame even headless.
  void RequestDraw() { drawRequested_ = true; }
  // A light on one sorting layer: every colour drawn on it is multiplied by `tint` (white, the
  // default, leaves it as it is). What the scene's light does to the harbour by the hour.
  void SetLayerTint(const std::string& sortingLayer, const Color& tint);
  Color LayerTint(const std::string& sortingLayer) const;

  // Application settings: frames per second a window run is held to (0: as fast as presented)
  // and vertical sync. Headless runs never wait.
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();
  static void SetVSync(bool on);
  static bool vSync();

  bool isWindow() const { return backend_->isWindow(); }
  RenderBackend& backend() { return *backend_; }
  PixelRect gameArea() const { return backend_->gameArea(); }
  float pixelScale() const { return backend_->pixelScale(); }
  uint64_t drawnFrameCount() const { return drawnFrames_; }
  // Seconds the last Render spent waiting for the display (presenting under vertical sync, the
  // frame-rate limit) rather than working: what a frame's work time leaves out.
  double lastWaitSeconds() const { return lastWaitSeconds_; }
  const DrawList& lastDrawList() const { return list_; }
  // The pixels of the last drawn frame's game area (offscreen: until the next draw).
  bool ReadFrame(Image& out) { return backend_->ReadFrame(out); }

  void BeginFrame() override;
  void Render() override;

 private:
  struct Screenshot {
    std::string path;
    uint64_t frame;
  };
  struct Capture {
    std::string path;
    int scale;
  };

  void BuildList(const PixelRect& area, Color& background);
  void WriteCaptures(uint64_t frame, const PixelRect& area, const Color& background);
  void HandleWindowKeys();
  // Has the input system hand the window its events (once).
  void ListenToInput(InputSystem& input);
  void Pace();

  std::unique_ptr<RenderBackend> backend_;
  // Registered renderers with their registration sequence, in no order (Renderer::registeredSlot
  // finds one): a list, so switching pooled effects on and off makes no map nodes.
  std::vector<std::pair<Renderer*, uint64_t>> renderers_;
  std::unordered_map<int, Color> layerTints_;          // sorting layer id -> its light
  std::vector<std::pair<OverlayRenderer*, uint64_t>> overlays_;
  // Each drawn frame's sorting, kept between frames.
  struct SortKey {
    int layer;
    int order;
    float depth;
    uint64_t seq;
    Renderer* renderer;
  };
  std::vector<SortKey> sortKeys_;
  std::vector<std::pair<OverlayRenderer*, uint64_t>> sortedOverlays_;
  uint64_t nextSeq_ = 0;
  std::vector<Screenshot> screenshots_;
  std::vector<std::string> screenshotFailures_;
  std::vector<Capture> captures_;
  bool drawRequested_ = false;
  uint64_t drawnFrames_ = 0;
  uint64_t renderedFrame_ = 0;  // the last frame whose Render ran, drawn or not
  DrawList list_;
  float lastPixelsPerUnit_ = 0.0f;
  double lastWaitSeconds_ = 0.0;
  bool vsyncApplied_ = true;
  bool listening_ = false;
  std::chrono::steady_clock::time_point nextFrameAt_{};
};

}  // namespace qs
