// The ranking screen as the menu scene builds it: without consent the privacy warning shows
// and the back button's action runs once it has left; rows alternate between the two
// templates from the first (the highest score), a text without a tab is all name, the
// player's own row is marked; the tabs make the chosen one small and not pressable; offline
// the fetch ends with no rows and the wheel fades out.
#include <gtest/gtest.h>

#include <string>

#include "content/main_menu_layout.h"
#include "platform/content/localization.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "screens/ranking_view.h"
#include "support/menu_scene_fixture.h"
#include "ui/animated_button.h"

namespace qs {
namespace {

class RankingScreenTest : public test::MenuSceneTest {
 protected:
  void Start(bool consent) {
    PlayerProfileSO p = Player(10, 0);
    p.playOnline = consent;
    WriteProfile(p);
    Load();
    ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
    view = FindObjectOfType<RankingView>();
  }
  Transform* Row(int i) { return view->rankingContentParent->GetChild(i); }
  std::string Text(int row, const char* path) {
    return Row(row)->Find(path)->sceneObject().GetComponent<TextLabel>()->text;
  }
  RankingView* view = nullptr;
};

TEST_F(RankingScreenTest, WithoutConsentThePrivacyWarningSendsThePlayerBack) {
  Start(false);
  StateViewManager::instance()->ShowStateView(view);
  ASSERT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::showMessage; }));
  EXPECT_EQ(FindObjectOfType<OverlayPopup>()->messageBody->text, Localization::UpperText("AcceptPrivacyWarning"));
  FindObjectOfType<OverlayPopup>()->CloseMessage();
  EXPECT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
}

TEST_F(RankingScreenTest, RowsAlternateAndThePlayersOwnIsMarked) {
  Start(true);
  view->AddScore("ZOE\tSOUTH\nChile", 900, true);
  view->AddScore("ANA\tNORTH QUAY\nChile", 700, false);
  view->AddScore("NO TAB", 500, true);
  RunFrames(1);
  ASSERT_EQ(view->rankingContentParent->childCount(), 3);
  EXPECT_EQ(Row(0)->sceneObject().name(), main_menu_layout::kRowTemplateA);
  EXPECT_EQ(Row(1)->sceneObject().name(), main_menu_layout::kRowTemplateB);
  EXPECT_EQ(Text(0, "Panel/Name"), "ZOE");
  EXPECT_EQ(Text(0, "Panel/Dock"), "SOUTH\nChile") << "dock name over the country key as stored";
  EXPECT_EQ(Text(0, "Score"), "900");
  EXPECT_EQ(Text(2, "Panel/Name"), "NO TAB");
  EXPECT_EQ(Text(2, "Panel/Dock"), "");
  EXPECT_FALSE(Row(0)->Find(RankingView::OWN_ROW_MARK)->sceneObject().activeSelf());
  EXPECT_TRUE(Row(1)->Find(RankingView::OWN_ROW_MARK)->sceneObject().activeSelf()) << "ANA of NORTH QUAY";
  view->ClearRankingContent();
  RunFrames(1);
  EXPECT_EQ(view->rankingContentParent->childCount(), 0);
}

TEST_F(RankingScreenTest, OfflineTheTabsSwitchAndTheWheelFadesOutWithNoRows) {
  Start(true);
  StateViewManager::instance()->ShowStateView(view);
  ASSERT_TRUE(RunUntil([&] { return ViewReady("Ranking"); }));
  EXPECT_TRUE(view->countryMode()) << "every opening starts with the country";
  EXPECT_FLOAT_EQ(view->countryButton->transform().localScale().x, 0.75f);
  view->ShowWorld();
  EXPECT_FALSE(view->countryMode());
  EXPECT_FALSE(view->worldButton->interactable());
  EXPECT_TRUE(view->countryButton->interactable());
  view->SetExpertTable();
  EXPECT_EQ(view->currentLeaderboard, leaderboard::ExpertGameScore);
  ASSERT_TRUE(RunUntil([&] { return !view->loading; }));
  RunFrames(30);
  EXPECT_LT(view->loadingWheel->color.a, 0.05f);
  EXPECT_EQ(view->rowCount(), 0);
}

}  // namespace
}  // namespace qs
