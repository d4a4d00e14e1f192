// The UI ray caster: hits in drawing order across canvases (screen space over world space,
// sorting orders, later siblings on top, nested canvases that sort themselves), what lets the
// pointer through (fade groups that do not block, graphics that are no targets, masks), and a
// world-space canvas hit through its camera.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"
#include "support/ui_fixture.h"

namespace qs::test {
namespace {

class UiRaycasterTest : public UiTest {
 protected:
  // The names of what lies under a screen point, topmost first.
  std::vector<std::string> HitsAt(glm::vec2 p) {
    std::vector<RaycastResult> hits;
    eventSystem->RaycastAll(p, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.object->name());
    return names;
  }
  SceneObject& OverlayCanvas(const std::string& name, int order) {
    SceneObject& o = rt.scene().CreateObject<UiRect>(name);
    o.AddComponent<Canvas>().sortingOrder = order;
    o.AddComponent<GraphicRaycaster>();
    return o;
  }
  Camera& MainCamera() {
    SceneObject& cam = rt.scene().CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    Camera& c = cam.AddComponent<Camera>();
    c.orthographicSize = 5;  // 96 pixels per unit on 540 x 960
    return c;
  }
  SceneObject& WorldCanvas(const std::string& name, glm::vec3 at, int order) {
    SceneObject& o = rt.scene().CreateObject<UiRect>(name);
    Canvas& c = o.AddComponent<Canvas>();
    c.SetRenderMode(RenderMode::WorldSpace);
    c.sortingOrder = order;
    RectOf(o).SetSizeDelta({2, 2});
    o.transform().SetPosition(at);
    o.AddComponent<GraphicRaycaster>();
    return o;
  }
  static constexpr glm::vec2 kCentre{270, 480};
};

TEST_F(UiRaycasterTest, LaterSiblingsAndChildrenLieOnTop) {
  SceneObject& back = Box("Back", {0, 0}, {400, 400});
  Box("Child", {0, 0}, {100, 100}, &back.transform());
  Box("Front", {0, 0}, {200, 200});
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"Front", "Child", "Back"}));
  back.transform().SetAsLastSibling();
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"Child", "Back", "Front"}));
}

TEST_F(UiRaycasterTest, CanvasesOrderBySortingOrderAndScreenSpaceLiesOverTheWorld) {
  MainCamera();
  SceneObject& high = OverlayCanvas("High", 5);
  Box("OnHigh", {0, 0}, {100, 100}, &high.transform());
  Box("OnMenu", {0, 0}, {100, 100});  // the fixture's canvas, order 0
  SceneObject& world = WorldCanvas("World", {0, 0, 0}, 100);
  Box("OnWorld", {0, 0}, {2, 2}, &world.transform());
  SceneObject& nearer = WorldCanvas("Nearer", {0, 0, -1}, 100);
  Box("OnNearer", {0, 0}, {2, 2}, &nearer.transform());
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"OnHigh", "OnMenu", "OnNearer", "OnWorld"}));
  high.GetComponent<Canvas>()->sortingOrder = -1;
  world.GetComponent<Canvas>()->sortingOrder = 101;
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"OnMenu", "OnHigh", "OnWorld", "OnNearer"}));
}

TEST_F(UiRaycasterTest, ANestedCanvasThatSortsItselfNeedsItsOwnCasterAndLiesOverItsParent) {
  SceneObject& list = Rect("List", {0, 0}, {300, 300});
  Canvas& nested = list.AddComponent<Canvas>();
  nested.SetOverrideSorting(true);
  nested.sortingOrder = 30000;
  Box("Item", {0, 0}, {100, 100}, &list.transform());
  Box("Below", {0, 0}, {200, 200});  // drawn after the list in the parent canvas
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"Below"}));
  list.AddComponent<GraphicRaycaster>();
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"Item", "Below"}));
  nested.SetOverrideSorting(false);  // now an ordinary part of the parent's drawing
  list.GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"Below", "Item"}));
}

TEST_F(UiRaycasterTest, GraphicsThatAreNoTargetsInactiveOrMaskedAreLeftOut) {
  SceneObject& viewport = Rect("Viewport", {0, 0}, {200, 200});
  viewport.AddComponent<RectMask>();
  Box("Inside", {0, 0}, {100, 100}, &viewport.transform());
  Box("PokesOut", {0, 150}, {100, 300}, &viewport.transform());  // from y 0 to 300, clipped at 100
  SceneObject& hidden = Box("Hidden", {0, 0}, {100, 100});
  hidden.SetActive(false);
  SceneObject& ghost = Box("Ghost", {0, 0}, {100, 100});
  ghost.GetComponent<UiImage>()->raycastTarget = false;
  EXPECT_EQ(HitsAt(kCentre), (std::vector<std::string>{"PokesOut", "Inside"}));
  EXPECT_EQ(HitsAt(kCentre + glm::vec2(0, 40)), (std::vector<std::string>{"PokesOut"}));  // 80 units up
  EXPECT_TRUE(HitsAt(kCentre + glm::vec2(0, 60)).empty());                                // 120 units: masked
}

struct GroupCase {
  const char* name;
  bool interactable;
  bool blocksRaycasts;
  bool coverClicks;   // the button on the cover panel runs its click
  bool behindClicks;  // the button behind the panel runs its click
};

class FadeGroups : public UiRaycasterTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(FadeGroups, DecideWhetherTheCoverTakesThePressAndWhetherItReacts) {
  const GroupCase& c = GetParam();
  auto& behind = Control<Button>("Behind", {0, 0}, {300, 300});
  SceneObject& cover = Rect("Cover", {0, 0}, {600, 600});
  CanvasGroup& group = cover.AddComponent<CanvasGroup>();
  group.interactable = c.interactable;
  group.blocksRaycasts = c.blocksRaycasts;
  auto& onCover = Control<Button>("OnCover", {0, 0}, {400, 400}, &cover.transform());
  int coverClicks = 0, behindClicks = 0;
  onCover.onClick.AddListener([&] { ++coverClicks; });
  behind.onClick.AddListener([&] { ++behindClicks; });
  Frames();
  Click(kCentre);
  EXPECT_EQ(coverClicks, c.coverClicks ? 1 : 0);
  EXPECT_EQ(behindClicks, c.behindClicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeGroups,
                         ::testing::Values(GroupCase{"open", true, true, true, false},
                                           // A view locked during its fade: it still covers what lies behind it.
                                           GroupCase{"not_interactable", false, true, false, false},
                                           GroupCase{"lets_hits_through", true, false, false, true},
                                           GroupCase{"faded_out", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRaycasterTest, AButtonOnAWorldSpaceCanvasIsClickedThroughItsCamera) {
  MainCamera();
  SceneObject& hud = WorldCanvas("Hud", {1, 0, 0}, 0);
  auto& button = Control<Button>("HudButton", {0, 0}, {2, 2}, &hud.transform());
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Two units wide, centred one unit right of the view's centre: pixels 270 to 462.
  Click(kCentre + glm::vec2(96 + 90, 0));
  EXPECT_EQ(clicks, 1);
  Click(kCentre + glm::vec2(-10, 0));
  EXPECT_EQ(clicks, 1);
  hud.transform().SetPosition({-1, 2, 0});
  Click(kCentre + glm::vec2(-96, 192));
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace qs::test
