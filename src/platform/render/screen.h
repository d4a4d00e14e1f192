// Engine-style view of the display: the game area's size in pixels, the window's resolution
// and full-screen state, the display's current mode. Reads the running RenderSystem; without
// one it reports the default portrait size and changes nothing.
#pragma once

namespace qs {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz, 0 when unknown
};

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // The game area (the 9:16 picture inside the window's bars), in drawable pixels.
  static int width();
  static int height();
  // Drawable pixels per window point (2 on a doubled high-DPI screen).
  static float pixelScale();
  // Window size in points and full-screen mode; headless, the offscreen picture's size.
  static void SetResolution(int width, int height, bool fullscreen);
  static bool fullScreen();
  static void SetFullScreen(bool fullscreen);
  // The display's current mode (headless: the offscreen picture's size).
  static Resolution currentResolution();
};

}  // namespace qs
