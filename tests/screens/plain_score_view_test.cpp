// The plain score view: it shows the game's counters and total as it opens, and its buttons
// start another shift (through the scene loader's fade) or, without a main menu in this build,
// stay where they are with a log line.
#include <gtest/gtest.h>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "screens/plain_score_view.h"
#include "support/runtime_fixture.h"
#include "ui/scene_loader.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

class ScoreViewTest : public test::RuntimeTest {
 protected:
  // The whole menu is built inside one scope, so the view's components start only when it closes,
  // with the game status and all five labels already in place. The view's root is a child of the
  // manager's object.
  ScoreViewTest() {
    status.gameScore = &score;
    BuildScope build(rt.scene());
    SceneObject& menus = NewObject("Menus");
    svm = &menus.AddComponent<StateViewManager>();
    SceneObject& root = rt.scene().CreateObject<UiRect>("ScoreView", &menus.transform());
    root.AddComponent<CanvasGroup>();
    view = &root.AddComponent<PlainScoreView>();
    view->gameStatus = &status;
    // Short enough for the view to finish opening within the 20 or so frames the tests run.
    view->animationTime = 0.2f;
    for (ObjRef<TextLabel>* slot :
         {&view->hits, &view->normalLandings, &view->goodLandings, &view->perfectLandings, &view->total}) {
      *slot = &rt.scene().CreateObject<UiRect>("Number", &root.transform()).AddComponent<TextLabel>();
    }
  }
  // This body runs before the members below are destroyed, so the view that points at the status
  // and score is gone before they are.
  ~ScoreViewTest() override { rt.ResetScene(); }
  GameScoreSO score;
  GameStatusSO status;
  StateViewManager* svm = nullptr;
  PlainScoreView* view = nullptr;
};

TEST_F(ScoreViewTest, ShowsTheCountersAndTheTotalAsItOpens) {
  score.perfectDrops = 3;
  score.goodDrops = 2;
  score.normalDrops = 1;
  score.hits = 2;
  svm->ShowStateView(view);
  RunFrames(2);
  EXPECT_EQ(view->perfectLandings->text, "3");
  EXPECT_EQ(view->goodLandings->text, "2");
  EXPECT_EQ(view->normalLandings->text, "1");
  EXPECT_EQ(view->hits->text, "2");
  // Worked through: 75 for perfect, 20 for good and 5 for normal landings, less 30 for two hits,
  // gives 70, the value the score object must report too.
  EXPECT_EQ(view->total->text, std::to_string(3 * 25 + 2 * 10 + 1 * 5 - 2 * 15));
  EXPECT_EQ(score.Total(), 70);
  RunFrames(20);
  EXPECT_TRUE(view->isReady());
}

// ShowResults is called directly, without opening the view; a null score must be read as zero and
// not followed.
TEST_F(ScoreViewTest, WithoutAScoreItShowsZeros) {
  status.gameScore = nullptr;
  view->ShowResults();
  EXPECT_EQ(view->total->text, "0");
  EXPECT_EQ(view->hits->text, "0");
}

TEST_F(ScoreViewTest, MenuWithoutAMainMenuInThisBuildStaysAndSaysSo) {
  // The rest of the test means something only if no such scene is registered, so it stops here
  // otherwise.
  ASSERT_FALSE(SceneRegistry::Find(PlainScoreView::MENU_SCENE));
  svm->ShowStateView(view);
  RunFrames(20);
  // Capturing starts after the view has opened, so the messages checked are those of the button.
  LogCapture logs;
  view->GoToMenu();
  RunFrames(60);
  EXPECT_TRUE(logs.Contains("This build has no MainMenu scene: the score view stays", LogLevel::Info));
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  EXPECT_EQ(svm->currentView(), view);
  EXPECT_EQ(rt.scene().name(), "Empty");
}

// The loader is looked up only after PlayAgain has been called. Fifteen frames are enough for the
// fade to pass 0.3, and the test ends there without waiting for the game scene to load.
TEST_F(ScoreViewTest, AgainFadesOutThroughTheSceneLoaderTowardsTheGame) {
  view->PlayAgain();
  SceneLoader* loader = SceneLoader::instance();
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->fadeCanvasGroup.get(), nullptr);
  RunFrames(15);
  EXPECT_GT(loader->fadeCanvasGroup->alpha, 0.3f) << "the screen darkens towards the next shift";
}

}  // namespace
}  // namespace qs
