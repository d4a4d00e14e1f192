// Drop-down lists by mouse, touch, keys and pad: opening over everything, scrolling (drag,
// wheel, keys bringing the selected item into view), picking, closing on an outside press or
// cancel, opening upwards without room below, and a drop-down on a world-space canvas.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

// Country names as the French screen shows them, with the accents and apostrophes of our locales.
std::vector<std::string> CountryNames() {
  // The tests rely on both order and number: index 0 is the default caption, index 2 the one
  // picked by mouse, and fourteen items of 100 units make a list twice as high as its 700-unit
  // view.
  return {"Belgique", "Chypre", "Côte d’Ivoire", "Danemark",   "Équateur",  "España",  "France",
          "Gambie",   "Grèce",  "Guatemala",     "La Réunion", "Nicaragua", "Sénégal", "Togo"};
}

class UiDropdownTest : public UiTest {
 public:
  // The scene goes first: its controls still call back into the lists below as they close.
  ~UiDropdownTest() override { rt.ResetScene(); }
  // Builds a drop-down ready to be clicked. The listener is added after the options, so nothing
  // from the filling can end up in heard, and the closing frame lets the new controls take effect
  // before a test asks for their position.
  Dropdown& MakeDropdown(glm::vec2 centre, Transform* parent = nullptr, glm::vec2 size = {600, 100}) {
    Dropdown& d = Control<Dropdown>("Countries", centre, size, parent);
    SceneObject& caption = Rect("Caption", {0, 0}, size, &d.sceneObject().transform());
    d.captionText = &caption.AddComponent<TextLabel>();
    d.listStyle.itemHeight = 100;
    d.listStyle.padding = 0;
    d.listStyle.maxListHeight = 700;  // seven items in view
    d.AddOptions(CountryNames());
    d.onValueChanged.AddListener([this](int v) { heard.push_back(v); });
    Frames();
    return d;
  }
  // Item i of the open list, and whether it lies fully inside the list's viewport.
  SceneObject& Item(Dropdown& d, int i) { return d.items().at(static_cast<size_t>(i))->sceneObject(); }
  // Compares heights only: corner 0 is a bottom corner and corner 1 a top one. Half a pixel of
  // slack keeps an item that is flush with the viewport's edge from counting as cut off.
  bool InView(Dropdown& d, int i) {
    auto view = static_cast<UiRect&>(d.listScroll()->viewport->transform()).GetWorldCorners();
    auto item = RectOf(Item(d, i)).GetWorldCorners();
    return item[0].y >= view[0].y - 0.5f && item[1].y <= view[1].y + 0.5f;
  }
  // Closing clears isExpanded at once, but the list object goes away only after its fade, so a
  // test waits here before it expects list() to be null.
  void WaitForFades() { Frames(12); }
  std::vector<int> heard;
};

TEST_F(UiDropdownTest, AClickOpensTheListUnderItAndAClickOnAnItemPicksIt) {
  Dropdown& d = MakeDropdown({0, 600});
  EXPECT_EQ(d.captionText->text, "Belgique");
  Click(d.sceneObject());
  ASSERT_TRUE(d.isExpanded());
  // Opening moves the selection from the drop-down to the item of the current value, here the
  // first; picking hands it back.
  EXPECT_EQ(Selected(), &Item(d, 0));
  auto listCorners = RectOf(*d.list()).GetWorldCorners();
  auto ownCorners = RectOf(d.sceneObject()).GetWorldCorners();
  EXPECT_NEAR(listCorners[1].y, ownCorners[0].y, 0.01f);  // its top at the drop-down's bottom
  EXPECT_NEAR(listCorners[1].x, ownCorners[0].x, 0.01f);
  WaitForFades();
  Click(Item(d, 2));
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(heard, std::vector<int>{2});
  EXPECT_EQ(d.captionText->text, "Côte d’Ivoire");
  EXPECT_EQ(Selected(), &d.sceneObject());
  WaitForFades();
  EXPECT_EQ(d.list(), nullptr);
  Click(d.sceneObject());
  WaitForFades();
  Click(Item(d, 2));  // the chosen one again: closes, nothing changes
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(heard, std::vector<int>{2});
}

TEST_F(UiDropdownTest, APressOutsideClosesTheListAndGoesNoFurther) {
  Dropdown& d = MakeDropdown({0, 600});
  auto& other = Control<Button>("Other", {0, -700}, {300, 100});
  int clicks = 0;
  other.onClick.AddListener([&] { ++clicks; });
  Click(d.sceneObject());
  WaitForFades();
  // The press falls on the other button, yet it is used up by closing the list: no click is
  // counted there and the value stays as it was.
  Click(other.sceneObject());
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(d.value(), 0);
  EXPECT_TRUE(heard.empty());
  Tap(d.sceneObject());
  WaitForFades();
  EXPECT_TRUE(d.isExpanded());
  Tap({5, 5});  // a finger on the far corner closes it too
  EXPECT_FALSE(d.isExpanded());
}

TEST_F(UiDropdownTest, TheListOpensOverCanvasesThatSortAboveTheMenu) {
  Dropdown& d = MakeDropdown({0, 600});
  SceneObject& hud = rt.scene().CreateObject<UiRect>("Hud");
  hud.AddComponent<Canvas>().sortingOrder = 100;
  hud.AddComponent<GraphicRaycaster>();
  // Covers the whole screen on a canvas with a high sorting order, so it would receive the click
  // below if the list did not open above it.
  auto& cover = Control<Button>("Cover", {0, 0}, {1080, 1920}, &hud.transform());
  int covered = 0;
  cover.onClick.AddListener([&] { ++covered; });
  Frames();
  d.Show();
  WaitForFades();
  Click(Item(d, 1));
  EXPECT_EQ(d.value(), 1);
  EXPECT_EQ(covered, 0);
}

TEST_F(UiDropdownTest, AFingerScrollsTheListWithoutPickingAndATapPicks) {
  Dropdown& d = MakeDropdown({0, 600});
  Tap(d.sceneObject());
  WaitForFades();
  EXPECT_FLOAT_EQ(d.listScroll()->normalizedPosition().y, 1.0f);
  const glm::vec2 start = ScreenOf(Item(d, 5));
  // The finger moves in five steps of 20 pixels with frames in between, so that it is seen as a
  // drag. It lifts where the last step ended and adds no movement of its own.
  input.InjectTouch(0, start, TouchPhase::Began);
  Frames();
  for (int step = 1; step <= 5; ++step) {
    input.InjectTouch(0, start + glm::vec2(0, 20.0f * static_cast<float>(step)), TouchPhase::Moved);
    Frames();
  }
  input.InjectTouch(0, start + glm::vec2(0, 100), TouchPhase::Ended);
  Frames();
  EXPECT_TRUE(d.isExpanded());
  EXPECT_TRUE(heard.empty());
  // 100 pixels are 200 units, two items: the list went up by that much.
  EXPECT_NEAR(d.listScroll()->content->anchoredPosition().y, 200, 0.5f);
  EXPECT_LT(d.listScroll()->normalizedPosition().y, 1.0f);
  // Scrolled by two items, the seven-item view shows items 2 to 8, so item 8 is the last one fully
  // inside.
  EXPECT_FALSE(InView(d, 0));
  EXPECT_TRUE(InView(d, 8));
  Tap(Item(d, 8));
  EXPECT_EQ(d.value(), 8);
  EXPECT_FALSE(d.isExpanded());
}

TEST_F(UiDropdownTest, TheWheelScrollsItemByItemAndStopsAtTheEnd) {
  Dropdown& d = MakeDropdown({0, 600});
  Click(d.sceneObject());
  WaitForFades();
  MoveMouse(ScreenOf(Item(d, 3)));
  input.InjectMouseScroll({0, -2});  // two notches down
  Frames();
  // Two notches make 200 units, so one notch moves the list by exactly one item.
  EXPECT_NEAR(d.listScroll()->content->anchoredPosition().y, 200, 0.5f);
  input.InjectMouseScroll({0, -100});
  Frames();
  // The furthest the content can go is its height less the view: 14 x 100 - 700 = 700. The hundred
  // notches ask for far more and are cut off there, where the normalized position is 0; the top is
  // 1.
  const float end = 100.0f * static_cast<float>(CountryNames().size()) - 700;
  EXPECT_NEAR(d.listScroll()->content->anchoredPosition().y, end, 0.5f);
  EXPECT_FLOAT_EQ(d.listScroll()->normalizedPosition().y, 0.0f);
  EXPECT_TRUE(InView(d, static_cast<int>(CountryNames().size()) - 1));
}

TEST_F(UiDropdownTest, KeysOpenMoveScrollPickAndCancel) {
  Dropdown& d = MakeDropdown({0, 600});
  // Gives the drop-down the focus without a click, so that the test runs on keys alone.
  d.Select();
  Press(KeyCode::Return);
  WaitForFades();
  ASSERT_TRUE(d.isExpanded());
  // Eight steps lead from item 0 to item 8, past the first view of items 0 to 6, so the list has
  // to scroll along.
  for (int i = 0; i < 8; ++i) {
    Press(KeyCode::DownArrow);
    Frames(6);
  }
  EXPECT_EQ(Selected(), &Item(d, 8));
  EXPECT_TRUE(InView(d, 8)) << "the selected item is scrolled into view";
  Press(KeyCode::LeftArrow);  // the list keeps the selection
  EXPECT_EQ(Selected(), &Item(d, 8));
  Press(KeyCode::Return);
  EXPECT_EQ(d.value(), 8);
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(Selected(), &d.sceneObject());
  Frames(6);
  Press(KeyCode::Space);
  WaitForFades();
  EXPECT_TRUE(d.isExpanded());
  EXPECT_EQ(Selected(), &Item(d, 8));
  // Moves the selection off the chosen item first, so that Escape has something to discard: the
  // value stays 8 and no second change is heard.
  Press(KeyCode::UpArrow);
  Frames(6);
  Press(KeyCode::Escape);
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 8);
  EXPECT_EQ(heard, std::vector<int>{8});
}

TEST_F(UiDropdownTest, APadOpensMovesPicksAndCloses) {
  Dropdown& d = MakeDropdown({0, 600});
  d.Select();
  Press(JoystickButton(0));
  WaitForFades();
  ASSERT_TRUE(d.isExpanded());
  // The axis is pushed for a single frame and then released, which makes one step. Holding it
  // could move the selection further.
  input.SetInjectedAxis("Vertical", -1);
  Frames(1);
  input.SetInjectedAxis("Vertical", 0);
  Frames(6);
  EXPECT_EQ(Selected(), &Item(d, 1));
  // Button 1 cancels, while button 0 opens and picks. The cancelled move is forgotten: on
  // reopening, the selection starts at item 0 again, so one step down picks 1 and not 2.
  Press(JoystickButton(1));
  EXPECT_FALSE(d.isExpanded());
  Frames(6);
  Press(JoystickButton(0));
  WaitForFades();
  input.SetInjectedAxis("Vertical", -1);
  Frames(1);
  input.SetInjectedAxis("Vertical", 0);
  Frames(6);
  Press(JoystickButton(0));
  EXPECT_EQ(d.value(), 1);
  EXPECT_FALSE(d.isExpanded());
}

TEST_F(UiDropdownTest, WithoutRoomBelowTheListOpensUpwards) {
  // So low on the canvas there is far less room beneath the drop-down than the 700 units its list
  // takes up.
  Dropdown& d = MakeDropdown({0, -800});
  d.Show();
  auto list = RectOf(*d.list()).GetWorldCorners();
  auto own = RectOf(d.sceneObject()).GetWorldCorners();
  EXPECT_NEAR(list[0].y, own[1].y, 0.01f);  // its bottom at the drop-down's top
  WaitForFades();
  Click(Item(d, 3));
  EXPECT_EQ(d.value(), 3);
}

TEST_F(UiDropdownTest, OnAWorldSpaceCanvasItOpensInTheWorldAndClosesOnAPressAnywhereElse) {
  SceneObject& cam = rt.scene().CreateObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>().orthographicSize = 5;  // 96 pixels per unit
  SceneObject& world = rt.scene().CreateObject<UiRect>("World");
  world.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
  world.AddComponent<GraphicRaycaster>();
  RectOf(world).SetSizeDelta({4, 8});
  Dropdown& d = MakeDropdown({0, 3}, &world.transform(), {3, 0.5f});
  // MakeDropdown styles the list in overlay units, which would be huge on a canvas 4 by 8 units in
  // size, so the sizes are set anew before it opens. Six items of 0.5 fit into the height of 3,
  // and item 4 can be clicked without scrolling.
  d.listStyle.itemHeight = 0.5f;
  d.listStyle.maxListHeight = 3;
  d.listStyle.fontSize = 0.2f;
  Click(d.sceneObject());
  WaitForFades();
  ASSERT_TRUE(d.isExpanded());
  // The list hangs on the world canvas itself, so it is drawn and hit at the same place and scale
  // as the drop-down.
  EXPECT_EQ(d.list()->transform().parent(), &world.transform());
  Click(Item(d, 4));
  EXPECT_EQ(d.value(), 4);
  Click(d.sceneObject());
  WaitForFades();
  // At 96 pixels per unit the canvas covers 78 to 462 across and 96 to 864 up, so this point
  // misses it both ways.
  Click({500, 20});  // off the canvas: the blocker does not reach there
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.value(), 4);
}

TEST_F(UiDropdownTest, TurningTheDropDownOffTakesTheListAway) {
  Dropdown& d = MakeDropdown({0, 600});
  d.Show();
  d.sceneObject().SetActive(false);
  // A single frame is enough, with no wait for a fade: the list is gone as soon as its drop-down
  // is turned off.
  Frames();
  EXPECT_FALSE(d.isExpanded());
  EXPECT_EQ(d.list(), nullptr);
  // The test makes no toggle of its own, so one found here would be an item left over from the
  // list.
  EXPECT_TRUE(FindObjectsOfType<Toggle>().empty());
}

}  // namespace
}  // namespace qs::test
