// What the interactive controls look like on the offscreen picture: the open list of a
// drop-down over a canvas sorted above the menu, a text field's selection under its text and
// its text clipped to the field.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

class UiDrawingTest : public UiTest {
 public:
  // The colour at a screen point (origin bottom-left) of a freshly drawn frame, as 0xRRGGBB.
  uint32_t PixelAt(glm::vec2 p) {
    render.RequestDraw();
    Frames();
    Image frame;
    EXPECT_TRUE(render.ReadFrame(frame));
    if (frame.width == 0) return 0;
    return frame.at(static_cast<int>(p.x), frame.height - 1 - static_cast<int>(p.y)) & 0xFFFFFFu;
  }
  static int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
};

TEST_F(UiDrawingTest, TheOpenListIsDrawnOverACanvasSortedAboveTheMenu) {
  Dropdown& d = Control<Dropdown>("D", {0, 600}, {600, 100});
  d.AddOptions({"Belgique", "España", "Côte d’Ivoire"});
  SceneObject& hud = rt.scene().CreateObject<UiRect>("Hud");
  hud.AddComponent<Canvas>().sortingOrder = 100;
  Box("Red", {0, 0}, {1080, 1920}, &hud.transform()).GetComponent<UiImage>()->color = Color::red;
  Frames();
  const glm::vec2 underTheCaption = ScreenOf(d.sceneObject()) - glm::vec2(0, 100);
  EXPECT_EQ(PixelAt(underTheCaption), 0xFF0000u);
  d.Show();
  Frames(12);
  const uint32_t shown = PixelAt(underTheCaption);
  EXPECT_NE(shown, 0xFF0000u);
  EXPECT_GT(Channel(shown, 8), 200) << std::hex << shown;  // the list's light rows
}

TEST_F(UiDrawingTest, ASelectionLiesUnderTheTextAndTheTextIsClippedToTheField) {
  Box("Back", {0, 0}, {1080, 1920}).GetComponent<UiImage>()->color = Color(0, 0, 0.5f, 1);
  InputField& f = TextField("F", {0, 0}, {400, 120});
  TextLabel& label = *f.textComponent;
  SceneObject& area = label.transform().parent()->sceneObject();
  f.caretBlinkRate = 0;
  Frames();
  Click(f.sceneObject());
  input.InjectText("Ñu      ");  // spaces: the highlight alone, no ink over it
  Frames();
  input.InjectKeyDown(KeyCode::LeftShift);
  for (int i = 0; i < 4; ++i) {
    input.InjectKeyDown(KeyCode::LeftArrow);
    Frames();
    input.InjectKeyUp(KeyCode::LeftArrow);
    Frames();
  }
  input.InjectKeyUp(KeyCode::LeftShift);
  Frames();
  const auto boxes = f.SelectionBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const glm::vec2 mid(label.transform().TransformPoint({boxes[0].center(), 0}));
  const uint32_t highlight = PixelAt(mid);
  EXPECT_NEAR(Channel(highlight, 16), 190, 12) << std::hex << highlight;  // 0.66 x 0.75 over white
  EXPECT_NEAR(Channel(highlight, 0), 255, 4) << std::hex << highlight;

  // A text wider than the field: nothing of it outside the field's text area.
  f.SetText("WWWWWWWWWWWWWWWWWWWW");
  Frames();
  const auto corners = RectOf(area).GetWorldCorners();
  EXPECT_EQ(PixelAt({corners[2].x + 25, mid.y}), 0x000080u);
  EXPECT_EQ(PixelAt({corners[0].x - 25, mid.y}), 0x000080u);
}

}  // namespace
}  // namespace qs::test
