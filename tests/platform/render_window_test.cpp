// The real window on a virtual display of its own (skipped only where Xvfb is not installed):
// opens portrait, screenshots its game area, letterboxes a wider window, toggles full screen.
// And where the first window goes on displays of any size.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/window_backend.h"
#include "platform/scene/scene_object.h"
#include "support/virtual_display.h"

#if QS_SANITIZER_BUILD
// The window tests open X11 and OpenGL in this process. SDL's D-Bus connection keeps an
// allocation for the process's lifetime that is not ours to free; leaks anywhere else fail.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Mesa unloads its software driver when the window's OpenGL context goes, and what the driver
// still held then shows as leaks without a name. Keep the driver loaded until exit.
[[maybe_unused]] const bool kKeepMesaDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE) != nullptr;
#endif

namespace qs {
namespace {

namespace fs = std::filesystem;

class RenderWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not installed: there is no display to open a window on";
    display.UseHere();
    rs = &rt.AddSystem<RenderSystem>(RenderOutput::Window);
    ASSERT_TRUE(rs->isWindow()) << "no window opened on the virtual display " << display.name();
    auto& cam = NewObject("Camera").AddComponent<Camera>();
    cam.orthographicSize = 480;
    cam.backgroundColor = Color::blue;
    auto& r = NewObject("dot").AddComponent<SpriteRenderer>();
    r.sprite = Sprites::Solid(Color::red);
    r.transform().SetLocalScale({100, 100, 1});
  }
  SDL_Window* window() { return static_cast<WindowBackend&>(rs->backend()).window(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      rt.RunFrame(1.0 / 60);
      SDL_Delay(5);
    }
  }

  test::VirtualDisplay display;  // outlives the runtime, which closes the window
  Runtime rt;
  RenderSystem* rs = nullptr;
};

TEST_F(RenderWindowTest, OpensPortraitAndScreenshotsTheGameArea) {
  EXPECT_STREQ(SDL_GetWindowTitle(window()), "Quayside");
  EXPECT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_RESIZABLE, 0u);
  PixelRect area = rs->gameArea();
  EXPECT_EQ(area.width * 16, area.height * 9);
  EXPECT_EQ(Screen::width(), area.width);

  const fs::path file = fs::temp_directory_path() / ("qs_window_shot_" + std::to_string(::getpid()) + ".png");
  rs->RequestScreenshot(file.string(), 3);
  Frames(3);
  EXPECT_EQ(rs->drawnFrameCount(), 3u);  // a window draws every frame
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, area.width);
  EXPECT_EQ(png->h, area.height);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  auto* px = static_cast<uint32_t*>(argb->pixels);
  EXPECT_EQ(px[(argb->h / 2) * (argb->pitch / 4) + argb->w / 2], 0xFFFF0000u);
  EXPECT_EQ(px[5 * (argb->pitch / 4) + 5], 0xFF0000FFu);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
  fs::remove(file);
}

TEST_F(RenderWindowTest, WiderWindowGetsSideBars) {
  SDL_SetWindowSize(window(), 1000, 960);
  Frames(5);
  int w = 0, h = 0;
  SDL_GetWindowSize(window(), &w, &h);
  ASSERT_EQ(w, 1000) << "with no window manager nothing refuses the size";
  PixelRect area = rs->gameArea();
  const float scale = rs->pixelScale();
  EXPECT_EQ(area.height, static_cast<int>(960 * scale));
  EXPECT_EQ(area.width, area.height * 9 / 16);
  EXPECT_EQ(area.x, (static_cast<int>(1000 * scale) - area.width) / 2);
  // The camera keeps its view: world to screen is unchanged in game-area terms.
  Camera* cam = Camera::main();
  glm::vec3 top = cam->WorldToScreenPoint({0, 480, 0});
  EXPECT_NEAR(top.y, static_cast<float>(area.height), 1e-2);

  // The screenshot is the game area alone, not the bars.
  const fs::path file = fs::temp_directory_path() / ("qs_window_bars_" + std::to_string(::getpid()) + ".png");
  rs->RequestScreenshot(file.string(), Time::frameCount() + 1);
  Frames(1);
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  auto* px = static_cast<uint32_t*>(argb->pixels);
  const int stride = argb->pitch / 4;
  EXPECT_EQ(argb->w, area.width);
  EXPECT_EQ(px[10 * stride + 1], 0xFF0000FFu);            // left edge: background, no bar
  EXPECT_EQ(px[10 * stride + argb->w - 2], 0xFF0000FFu);  // right edge
  EXPECT_EQ(px[(argb->h / 2) * stride + argb->w / 2], 0xFFFF0000u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
  fs::remove(file);
}

void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// With no input system the render system reads the window's events itself; with one, it reads
// the keys from the input state.
TEST_F(RenderWindowTest, F11AndAltEnterToggleFullScreen) {
  for (bool withInput : {false, true}) {
    if (withInput) rt.AddSystem<InputSystem>();
    ASSERT_FALSE(Screen::fullScreen());
    PushKey(SDL_KEYDOWN, SDLK_F11);
    PushKey(SDL_KEYUP, SDLK_F11);
    Frames(3);
    EXPECT_TRUE(Screen::fullScreen()) << "input system: " << withInput;
    PushKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    Frames(1);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    Frames(1);
    PushKey(SDL_KEYUP, SDLK_LALT);
    Frames(3);
    EXPECT_FALSE(Screen::fullScreen()) << "input system: " << withInput;
  }
}

// Where the first window goes: the frame is a guess before the window manager tells, or the
// frame it reported.
struct FitCase {
  const char* name;
  SDL_Rect usable;
  WindowFrame frame;
  int width, height;  // asked for
  SDL_Rect expected;  // the picture's place and size
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FirstWindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FirstWindowFitTest, FitsWithItsFrameKeepsItsShapeAndIsCentred) {
  const FitCase& c = GetParam();
  const SDL_Rect r = FitWindowToArea(c.width, c.height, c.usable, c.frame);
  EXPECT_EQ(r.w, c.expected.w);
  EXPECT_EQ(r.h, c.expected.h);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  // Whatever the case: the framed window lies inside the usable area, or was too small to touch.
  if (r.w != c.width || r.h != c.height) {
    EXPECT_GE(r.x - c.frame.left, c.usable.x);
    EXPECT_GE(r.y - c.frame.top, c.usable.y);
    EXPECT_LE(r.x + r.w + c.frame.right, c.usable.x + c.usable.w);
    EXPECT_LE(r.y + r.h + c.frame.bottom, c.usable.y + c.usable.h);
    EXPECT_LE(std::abs(r.w * c.height - r.h * c.width), std::max(c.width, c.height)) << "shape kept";
  }
}

constexpr WindowFrame kGuess{48, 8, 8, 8};
constexpr WindowFrame kNone{};
INSTANTIATE_TEST_SUITE_P(Displays, FirstWindowFitTest,
                         ::testing::Values(
                             // A 1366x768 laptop: 540x960 would open 96 points above the screen.
                             FitCase{"Laptop1366x768", {0, 0, 1366, 768}, kGuess, 540, 960, {485, 52, 396, 704}},
                             // The same, once a frame of 20 above and 5 below is known: the framed window is centred.
                             FitCase{"LaptopFramed", {0, 0, 1366, 768}, {20, 1, 5, 1}, 396, 704, {485, 39, 396, 704}},
                             // The same laptop with a 32-point panel at the top.
                             FitCase{"LaptopWithPanel", {0, 32, 1366, 736}, kGuess, 540, 960, {494, 84, 378, 672}},
                             // Full HD with a panel: 540x960 and its title bar fit, so it stays as designed.
                             FitCase{"FullHdWithPanel", {0, 27, 1920, 1053}, kGuess, 540, 960, {690, 93, 540, 960}},
                             // A portrait screen far larger than the window.
                             FitCase{"Portrait1080x1920", {0, 0, 1080, 1920}, kNone, 540, 960, {270, 480, 540, 960}},
                             // The usable area of a second monitor to the right of the first.
                             FitCase{"SecondMonitor", {1920, 0, 1280, 720}, kGuess, 540, 960, {2375, 52, 369, 656}},
                             // A shape with large terms shrinks proportionally.
                             FitCase{"OddShape", {0, 0, 800, 600}, kNone, 541, 960, {231, 0, 338, 600}},
                             // An area too small for even the frame leaves the size alone.
                             FitCase{"NoRoom", {0, 0, 40, 40}, kGuess, 540, 960, {-250, -440, 540, 960}}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qs
