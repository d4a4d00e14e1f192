// The score screen of the Game scene: what a game records as a new best (capped at 9999 in a
// normal game, not in expert mode; nothing for a negative total or one that only equals the
// best), recorded in the profile file before the count-up shows anything and sent once; the
// lines count up in order with "00" for an empty one; the card slides in with the new best;
// a second opening shows the final numbers without counting again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "screens/score_state_view.h"
#include "screens/tiny_profile.h"
#include "support/menu_scene_fixture.h"

namespace qs {
namespace {

int Mentions(const LogCapture& logs, std::string_view text) {
  int n = 0;
  for (const LogEntry& e : logs.entries()) n += e.message.find(text) != std::string::npos ? 1 : 0;
  return n;
}

struct Best {
  const char* name;
  int hits, normal, good, perfect;
  bool expert;
  int normalBest, expertBest;
  bool recorded;
  leaderboard table;
  int score;
};
void PrintTo(const Best& b, std::ostream* os) { *os << b.name; }

class NewBest : public ::testing::TestWithParam<Best> {};

TEST_P(NewBest, IsFoundByTheModesRules) {
  const Best& b = GetParam();
  GameScoreSO s;  // 5, 10, 25 and -15 points
  s.hits = b.hits;
  s.normalDrops = b.normal;
  s.goodDrops = b.good;
  s.perfectDrops = b.perfect;
  PlayerProfileSO p;
  p.highscore = b.normalBest;
  p.expertHighscore = b.expertBest;
  const auto best = ScoreStateView::FindNewBest(s, b.expert, p);
  ASSERT_EQ(best.has_value(), b.recorded);
  if (!best) return;
  EXPECT_EQ(best->table, b.table);
  EXPECT_EQ(best->score, b.score);
}

INSTANTIATE_TEST_SUITE_P(
    Games, NewBest,
    ::testing::Values(Best{"BeatsTheBest", 1, 2, 3, 4, false, 100, 0, true, leaderboard::GameScore, 125},
                      Best{"OnlyEqualsIt", 1, 2, 3, 4, false, 125, 0, false, leaderboard::GameScore, 0},
                      Best{"NormalCappedAt9999", 0, 0, 0, 480, false, 0, 0, true, leaderboard::GameScore, 9999},
                      Best{"ExpertNotCapped", 0, 0, 0, 480, true, 9999, 0, true, leaderboard::ExpertGameScore, 12000},
                      Best{"ExpertBelowItsBest", 0, 0, 0, 4, true, 0, 500, false, leaderboard::ExpertGameScore, 0},
                      Best{"NegativeRecordsNothing", 10, 0, 0, 0, false, 0, 0, false, leaderboard::GameScore, 0},
                      Best{"ExpertNegativeRecordsNothing", 10, 0, 0, 0, true, 0, 0, false, leaderboard::ExpertGameScore,
                           0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScoreTexts, LinesHaveTwoDigitsAndTheTotalFourClamped) {
  EXPECT_EQ(ScoreStateView::TwoDigits(7), "07");
  EXPECT_EQ(ScoreStateView::TwoDigits(123), "123");
  EXPECT_EQ(ScoreStateView::TotalText(42), "0042");
  EXPECT_EQ(ScoreStateView::TotalText(12000), "9999");
  EXPECT_EQ(ScoreStateView::TotalText(-60), "0000");
}

class ScoreScreenTest : public test::MenuSceneTest {
 protected:
  void Open(int hits, int normal, int good, int perfect, bool expert = false) {
    Load("Game");
    view = FindObjectOfType<ScoreStateView>();
    ASSERT_NE(view, nullptr);
    GameScoreSO* s = view->gameStatus->gameScore;
    s->hits = hits;
    s->normalDrops = normal;
    s->goodDrops = good;
    s->perfectDrops = perfect;
    view->gameStatus->expertMode = expert;
    StateViewManager::instance()->ShowStateView(view);
  }
  ScoreStateView* view = nullptr;
};

TEST_F(ScoreScreenTest, ANewBestIsInTheFileBeforeTheCountUpAndTheLinesCountInOrder) {
  LogCapture logs;
  Open(0, 2, 1, 3);  // 10 + 10 + 75 = 95
  ASSERT_TRUE(RunUntil([&] { return profile().highscore == 95; }, 5)) << "at the start of the opening";
  // Written on a worker, so that no frame waits for the disk.
  bool written = false;
  for (int i = 0; i < 300 && !written; ++i) {  // up to 3 s of a loaded machine
    written = Files::ReadAllText(PlayerProfileSO::path()).value_or("").find("\"highscore\":95") != std::string::npos;
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RunFrames(1);
  }
  EXPECT_TRUE(written);
  EXPECT_TRUE(view->hitScoreText->text.empty());
  // The hit line first: "00" after its pop, then the others count up.
  ASSERT_TRUE(RunUntil([&] { return view->hitScoreText->text == "00"; }));
  EXPECT_TRUE(view->normalScoreText->text.empty());
  ASSERT_TRUE(RunUntil([&] { return view->normalScoreText->text == "01"; }));
  ASSERT_TRUE(RunUntil([&] { return view->perfectScoreText->text == "03"; }));
  EXPECT_EQ(view->goodScoreText->text, "01");
  ASSERT_TRUE(RunUntil([&] { return view->scoreCalculated; }));
  EXPECT_EQ(view->totalScoreText->text, "0095");
  EXPECT_EQ(view->tinyProfile->highscore->text, "00095") << "the card shows the new best";
  EXPECT_EQ(Mentions(logs, "New best score of GameScore: 95"), 1) << "recorded and sent once";
  // Without consent the service says it could not send it.
  EXPECT_EQ(popupState(), OverlayPopupState::showMessage);
  // Opened again: the same numbers at once.
  view->Hide(nullptr);
  RunFrames(60);
  view->Show(nullptr);
  RunFrames(3);
  EXPECT_EQ(view->totalScoreText->text, "0095");
  EXPECT_EQ(view->perfectScoreText->text, "03");
  EXPECT_EQ(Mentions(logs, "New best score of GameScore: 95"), 1);
}

TEST_F(ScoreScreenTest, AnExpertGameKeepsItsWholeScoreWhileTheTotalShows9999) {
  Open(0, 0, 0, 480, true);
  ASSERT_TRUE(RunUntil([&] { return view->scoreCalculated; }, 60 * 80));
  EXPECT_EQ(profile().expertHighscore, 12000);
  EXPECT_EQ(profile().highscore, 0);
  EXPECT_EQ(view->totalScoreText->text, "9999");
  EXPECT_EQ(view->tinyProfile->highscore->text, "12000");
}

TEST_F(ScoreScreenTest, ANegativeGameShowsZeroAndRecordsNothing) {
  LogCapture logs;
  Open(4, 1, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return view->scoreCalculated; }, 60 * 10));
  EXPECT_EQ(view->totalScoreText->text, "0000");
  EXPECT_EQ(view->hitScoreText->text, "04");
  EXPECT_EQ(profile().highscore, 0);
  EXPECT_EQ(Mentions(logs, "New best score"), 0);
}

}  // namespace
}  // namespace qs
