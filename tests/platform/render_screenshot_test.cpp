// Headless drawing happens only on the frames asked for; screenshots land as PNG files on the
// requested frame; captures can be enlarged; textures outlive the RenderSystem that drew them.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A PNG's size and the colour at a pixel (0xAARRGGBB).
struct Png {
  int width = 0, height = 0;
  uint32_t centre = 0;
  // ReadPng overwrites this from the loaded file's own pixel format.
  bool hasAlpha = true;
};

// Gives nullopt when the file is missing or can't be decoded, so a test can tell "no picture" from
// a wrong one.
std::optional<Png> ReadPng(const fs::path& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return std::nullopt;
  // Converting to one 32-bit layout lets the pixel be read the same way whatever the PNG stores.
  // The alpha question is still put to the first surface, as the converted one has an alpha mask
  // in any case.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  Png png{s->w, s->h, 0, s->format->Amask != 0};
  // The pitch is in bytes, so it is divided by 4 to step in pixels. For a 540x960 picture this
  // reads column 270 of row 480.
  png.centre = static_cast<uint32_t*>(argb->pixels)[(s->h / 2) * (argb->pitch / 4) + s->w / 2];
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return png;
}

// An orthographic size of 480 is half the view's height, so 960 world units fill the 960 rows and
// the scaled red dot at the origin covers the centre pixel. Where the dot is missing, the blue
// background shows there instead.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& cam = NewObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographicSize = 480;
    c.backgroundColor = Color(0, 0, 1);
    auto& r = NewObject("dot").AddComponent<SpriteRenderer>();
    r.sprite = Sprites::Solid(Color::red);
    r.transform().SetLocalScale({100, 100, 1});
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(1.0 / 60);
  }

  // The order of these members matters: each initialiser uses the one before it, and destruction
  // runs backwards, so the runtime ends while the temporary folder still exists.
  test::TempFolder folder_{"qs_shot_test_"};
  const fs::path dir_ = folder_.path();
  Runtime rt;
  RenderSystem& rs = rt.AddSystem<RenderSystem>();
};

TEST_F(ScreenshotTest, WrittenAtTheRequestedFrameOnlyAndNothingElseIsDrawn) {
  // Nothing here creates "shots", so writing the picture has to make the folder too.
  const fs::path file = dir_ / "shots" / "frame5.png";
  rs.RequestScreenshot(file.string(), 5);
  RunFrames(4);
  EXPECT_EQ(rs.drawnFrameCount(), 0u);
  EXPECT_FALSE(fs::exists(file));
  RunFrames(1);
  EXPECT_EQ(rs.drawnFrameCount(), 1u);
  ASSERT_TRUE(fs::exists(file));
  RunFrames(10);
  EXPECT_EQ(rs.drawnFrameCount(), 1u);

  std::optional<Png> png = ReadPng(file);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 540);
  EXPECT_EQ(png->height, 960);
  EXPECT_FALSE(png->hasAlpha);  // opaque RGB
  EXPECT_EQ(png->centre, 0xFFFF0000u);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(ScreenshotTest, ShowsTheFrameAsItWasThen) {
  auto* dot = Camera::main()->sceneObject().scene()->FindObject("dot");
  ASSERT_NE(dot, nullptr);
  rs.RequestScreenshot((dir_ / "a.png").string(), 2);
  rs.RequestScreenshot((dir_ / "b.png").string(), 3);
  // Frames count from 1: these two take a.png with the dot in view, and the third takes b.png
  // after the dot is switched off.
  RunFrames(2);
  dot->SetActive(false);
  RunFrames(1);
  EXPECT_EQ(ReadPng(dir_ / "a.png")->centre, 0xFFFF0000u);
  EXPECT_EQ(ReadPng(dir_ / "b.png")->centre, 0xFF0000FFu);  // background only
  EXPECT_EQ(rs.drawnFrameCount(), 2u);
}

TEST_F(ScreenshotTest, PastFramesAndUntakenShotsAreErrors) {
  RunFrames(3);
  LogCapture log;
  // Three frames have run, so frame 3 is already past and the error comes at the request itself.
  rs.RequestScreenshot((dir_ / "late.png").string(), 3);
  EXPECT_TRUE(log.Contains("late.png", LogLevel::Error));
  log.Clear();
  {
    // The inner scope ends this runtime after one frame with the shot for frame 50 still waiting;
    // the error is looked for only after that.
    Runtime other;
    auto& ors = other.AddSystem<RenderSystem>();
    ors.RequestScreenshot((dir_ / "never.png").string(), 50);
    other.RunFrame(1.0 / 60);
  }
  EXPECT_TRUE(log.Contains("never.png", LogLevel::Error));
  EXPECT_FALSE(fs::exists(dir_ / "never.png"));
}

TEST_F(ScreenshotTest, CaptureScreenshotEnlargesAndResolvesAgainstTheDataFolder) {
  Device::SetPersistentDataPath(dir_.string());
  // No frame is named, and the next one run takes the picture. The factor 2 turns 540x960 into
  // 1080x1920.
  ScreenCapture::CaptureScreenshot("Screenshots/Screenshot_540x960_1.png", 2);
  RunFrames(1);
  std::optional<Png> png = ReadPng(dir_ / "Screenshots" / "Screenshot_540x960_1.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1080);
  EXPECT_EQ(png->height, 1920);
  EXPECT_EQ(png->centre, 0xFFFF0000u);
  EXPECT_EQ(rs.drawnFrameCount(), 1u);
}

TEST_F(ScreenshotTest, SetResolutionChangesTheOffscreenPicture) {
  Screen::SetResolution(225, 400, false);
  rs.RequestScreenshot((dir_ / "small.png").string(), 1);
  RunFrames(1);
  std::optional<Png> png = ReadPng(dir_ / "small.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 225);
  EXPECT_EQ(png->height, 400);
}

TEST(RenderSystemLifetime, CachedTexturesOutliveTheirRenderSystem) {
  // Held outside the loop so that both runs draw the very same texture. The second run would fail
  // if it used a handle left over from the first run's renderer.
  SpriteRef shared = Sprites::Solid(Color::green);
  for (int run = 0; run < 2; ++run) {
    Runtime rt;
    auto& rs = rt.AddSystem<RenderSystem>();
    auto& cam = NewObject("Camera").AddComponent<Camera>();
    cam.orthographicSize = 480;
    auto& r = NewObject("s").AddComponent<SpriteRenderer>();
    r.sprite = shared;
    r.transform().SetLocalScale({50, 50, 1});
    rs.RequestDraw();
    rt.RunFrame(1.0 / 60);
    Image f;
    ASSERT_TRUE(rs.ReadFrame(f));
    EXPECT_EQ(f.at(270, 480), 0xFF00FF00u) << "run " << run;
  }
  // Both runtimes are gone by now, and the surviving texture must not keep a pointer into either.
  EXPECT_EQ(shared->texture->backendHandle, nullptr);
}

TEST(RenderSystemLifetime, NoCameraDrawsBlack) {
  Runtime rt;
  auto& rs = rt.AddSystem<RenderSystem>();
  // Without this request the headless frame would not be drawn, and there would be nothing to read
  // back.
  rs.RequestDraw();
  rt.RunFrame(1.0 / 60);
  Image f;
  ASSERT_TRUE(rs.ReadFrame(f));
  EXPECT_EQ(f.at(10, 10), 0xFF000000u);
}

}  // namespace
}  // namespace qs
