// Fade groups: opacity multiplied down the tree, input flags that any group above can clear,
// ignoreParentGroups cutting the chain, and the drawn opacity matching the queried one.
#include <gtest/gtest.h>

#include "platform/loop/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Canvas > View (group) > Panel (group) > Leaf (image), each group set per case.
class CanvasGroupTest : public ::testing::Test {
 protected:
  // Members are initialized in the order of their declaration, so the runtime comes first and each
  // parent exists before its child takes its transform. Reordering the fields below would break
  // this.
  CanvasGroupTest()
      : canvasObj(rt.scene().CreateObject<UiRect>("Canvas")),
        view(rt.scene().CreateObject<UiRect>("View", &canvasObj.transform())),
        panel(rt.scene().CreateObject<UiRect>("Panel", &view.transform())),
        leaf(rt.scene().CreateObject<UiRect>("Leaf", &panel.transform())),
        viewGroup(view.AddComponent<CanvasGroup>()),
        panelGroup(panel.AddComponent<CanvasGroup>()),
        image(leaf.AddComponent<UiImage>()) {
    canvasObj.AddComponent<Canvas>();
  }
  // Draws the overlay and takes the alpha of the first vertex, which is enough because the leaf
  // holds the only image. An empty list counts as 0, so a fully hidden image passes whether it is
  // skipped or drawn transparent.
  float DrawnAlpha() {
    DrawList list;
    canvasObj.GetComponent<Canvas>()->DrawOverlay(list, 540, 960);
    if (list.batches().empty()) return 0.0f;
    return list.batches()[0].vertices[0].color.a;
  }

  Runtime rt;
  SceneObject& canvasObj;
  SceneObject& view;
  SceneObject& panel;
  SceneObject& leaf;
  CanvasGroup& viewGroup;
  CanvasGroup& panelGroup;
  UiImage& image;
};

struct GroupCase {
  const char* name;
  float viewAlpha;
  bool viewInteractable, viewBlocks;
  float panelAlpha;
  bool panelInteractable, panelBlocks, panelIgnoresParents;
  // From here on the fields are the values expected at the leaf, not settings.
  float alpha;
  bool interactable, blocks;
};

// The fixture is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class CanvasGroupCases : public CanvasGroupTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupCases, CombinesTheGroupsAbove) {
  const GroupCase& c = GetParam();
  viewGroup.alpha = c.viewAlpha;
  viewGroup.interactable = c.viewInteractable;
  viewGroup.blocksRaycasts = c.viewBlocks;
  panelGroup.alpha = c.panelAlpha;
  panelGroup.interactable = c.panelInteractable;
  panelGroup.blocksRaycasts = c.panelBlocks;
  panelGroup.ignoreParentGroups = c.panelIgnoresParents;

  // With 0.5 on the view and 0.4 on the panel the leaf gets 0.2. When the panel ignores its
  // parents, the view's 0.25 drops out and the panel's 0.8 stands alone.
  EXPECT_NEAR(CanvasGroup::EffectiveAlpha(leaf), c.alpha, 1e-6f);
  EXPECT_EQ(CanvasGroup::EffectiveInteractable(leaf), c.interactable);
  EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(leaf), c.blocks);
  // The image's own alpha is one more factor in what is drawn: a group alpha of 0.2 comes out as
  // 0.1.
  image.color = Color::white.WithAlpha(0.5f);
  EXPECT_NEAR(DrawnAlpha(), c.alpha * 0.5f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, CanvasGroupCases,
    ::testing::Values(
        GroupCase{"all_open", 1, true, true, 1, true, true, false, 1, true, true},
        GroupCase{"alphas_multiply", 0.5f, true, true, 0.4f, true, true, false, 0.2f, true, true},
        GroupCase{"view_locked", 1, false, false, 1, true, true, false, 1, false, false},
        GroupCase{"panel_locked", 1, true, true, 1, false, true, false, 1, false, true},
        GroupCase{"ignores_faded_locked_view", 0.25f, false, false, 0.8f, true, true, true, 0.8f, true, true},
        GroupCase{"ignoring_panel_still_locks", 0.25f, true, true, 0.8f, false, false, true, 0.8f, false, false},
        GroupCase{"hidden_view", 0, true, true, 1, true, true, false, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasGroupTest, DisabledGroupsHaveNoSay) {
  viewGroup.alpha = 0.5f;
  viewGroup.interactable = false;
  // Disabled only after it was given values that would show, so the checks prove that these are
  // ignored.
  viewGroup.SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 1.0f);
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(leaf));
  EXPECT_FLOAT_EQ(DrawnAlpha(), 1.0f);
}

TEST_F(CanvasGroupTest, GroupOnTheGraphicsOwnObjectCounts) {
  CanvasGroup& own = leaf.AddComponent<CanvasGroup>();
  own.alpha = 0.5f;
  viewGroup.alpha = 0.5f;
  // The leaf's 0.5 times the view's 0.5; the panel's untouched group between them changes nothing.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_FLOAT_EQ(DrawnAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(panel), 0.5f);  // nothing leaks upwards
}

}  // namespace
}  // namespace qs
