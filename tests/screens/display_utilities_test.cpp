// The display utilities: screenshots named by size and count, the count kept under "IMAGE_CNT"
// and carried on by the next run (so no run writes over an earlier picture), the key named in
// capitals still the lower-case key, and no screenshot for a key typed into a text field; the
// spinner's direction; the mesh's sorting layer by index.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_rect.h"
#include "support/menu_scene_fixture.h"
#include "utilities/display_settings.h"
#include "utilities/screenshot_utility.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotNames, SizeAndCount) {
  EXPECT_EQ(ScreenshotUtility::FileName(1080, 1920, 1), "Screenshots/Screenshot_1080x1920_1.png");
}

class DisplayUtilities : public test::MenuSceneTest {
 protected:
  DisplayUtilities() { Load("Empty"); }
  ScreenshotUtility& Shooter() {
    BuildScope build(rt.scene());
    return NewObject("Shooter").AddComponent<ScreenshotUtility>();
  }
  void Press(KeyCode key) {
    input->InjectKeyDown(key);
    RunFrames(1);
    input->InjectKeyUp(key);
    RunFrames(2);
  }
  std::string Shot(int n) { return data.In(ScreenshotUtility::FileName(Screen::width(), Screen::height(), n)); }
};

TEST_F(DisplayUtilities, TwoScreenshotsAreNumberedOneAndTwoAndTheCountIsKept) {
  ScreenshotUtility& shooter = Shooter();
  shooter.m_ScreenshotKey = "P";  // named in capitals: still the p key
  RunFrames(1);
  Press(KeyCode::P);
  Press(KeyCode::P);
  EXPECT_TRUE(fs::exists(Shot(1))) << Shot(1);
  EXPECT_TRUE(fs::exists(Shot(2)));
  EXPECT_EQ(Preferences::GetInt(ScreenshotUtility::ImageCntKey), 2);
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt(ScreenshotUtility::ImageCntKey), 2) << "in the file";
  // A later run counts on.
  ScreenshotUtility& next = Shooter();
  RunFrames(1);
  next.TakeScreenshot();
  RunFrames(2);
  EXPECT_TRUE(fs::exists(Shot(3)));
}

TEST_F(DisplayUtilities, AKeyTypedIntoATextFieldIsNoScreenshot) {
  Shooter();
  RunFrames(1);
  input->BeginTextInput();
  Press(KeyCode::P);
  input->EndTextInput();
  EXPECT_FALSE(fs::exists(Shot(1)));
  EXPECT_EQ(Preferences::GetInt(ScreenshotUtility::ImageCntKey), 0);
}

struct Spin {
  float speed;
  float degreesAfterOneSecond;
};
class Spinner : public test::MenuSceneTest, public ::testing::WithParamInterface<Spin> {};

TEST_P(Spinner, TurnsBySpeedTimesTime) {
  Load("Empty");
  Rotate* rotate = nullptr;
  {
    BuildScope build(rt.scene());
    SceneObject& o = rt.scene().CreateObject<UiRect>("Wheel", nullptr);
    rotate = &o.AddComponent<Rotate>();
    rotate->speed = GetParam().speed;
  }
  RunFrames(61);  // the first frame takes the rectangle
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(rotate->transform().localRotation()));
  EXPECT_NEAR(euler.z, GetParam().degreesAfterOneSecond, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Spinner, ::testing::Values(Spin{30, 30}, Spin{-30, -30}, Spin{0, 0}));

TEST_F(DisplayUtilities, AMeshGetsTheSortingLayerOfItsIndex) {
  SortingLayers::Define({"Default", "Sky", "Front"});
  MeshRenderer* mesh = nullptr;
  {
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("Mesh");
    mesh = &o.AddComponent<MeshRenderer>();
    o.AddComponent<MeshSortingLayer>().sortingLayer = 2;
  }
  RunFrames(1);
  EXPECT_EQ(mesh->sortingLayerName(), "Front");
}

}  // namespace
}  // namespace qs
