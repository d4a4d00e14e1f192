// The ranking screen on the real server's records: the country table of a country of this
// test's own holds exactly its players, best first, in alternating rows with the player's own
// marked; switching to the world table fetches that one, where the player's row is marked too.
// The profile screen's save with consent makes the account, a later one updates it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "online_service_fixture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "screens/player_profile_state_view.h"
#include "screens/ranking_view.h"
#include "ui/overlay_popup.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

using RankingOnline = test::OnlineServiceTest;

std::string RowText(Transform* row, const char* path) {
  return row->Find(path)->sceneObject().GetComponent<TextLabel>()->text;
}
bool Marked(Transform* row) { return row->Find(RankingView::OWN_ROW_MARK)->sceneObject().activeSelf(); }

TEST_F(RankingOnline, TheCountryTableShowsItsPlayersBestFirstWithTheOwnRowMarked) {
  const std::string country = "Atlantis-" + RandomHex(8);
  const std::vector<std::pair<std::string, int>> players = {
      {"RIVAL-" + RandomHex(4), 700}, {"ME-" + RandomHex(4), 420}, {"LAST-" + RandomHex(4), 90}};
  PlayerProfileSO me;
  for (const auto& [nickname, score] : players) {
    AnotherDevice();
    PlayerProfileSO p = ConsentingProfile();
    p.nickname = nickname;
    p.dockname = "DOCK " + nickname;
    p.country = country;
    SignUpDevice(p);
    Task<void> send = Service().SendScore(leaderboard::GameScore, score, {}, true);
    Finish(send);
    ASSERT_TRUE(Settle());
    if (nickname.rfind("ME-", 0) == 0) me = SavedProfile();
  }
  // The player of the middle row plays again on their device.
  Reinstall();
  me.newAccount = false;
  WriteProfile(me);
  StartRun();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
  auto* view = FindObjectOfType<RankingView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(RunUntil([&] { return StateViewManager::instance()->currentView() != nullptr; }));
  StateViewManager::instance()->ShowStateView(view);
  ASSERT_TRUE(RunUntil([&] { return view->isReady() && !view->loading; })) << "the country table came";
  ASSERT_TRUE(view->countryMode());
  Transform* rows = view->rankingContentParent.get();
  ASSERT_EQ(rows->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Transform* row = rows->GetChild(i);
    EXPECT_EQ(RowText(row, "Panel/Name"), players[static_cast<size_t>(i)].first);
    EXPECT_EQ(RowText(row, "Panel/Dock"), "DOCK " + players[static_cast<size_t>(i)].first + "\n" + country);
    EXPECT_EQ(RowText(row, "Score"), std::to_string(players[static_cast<size_t>(i)].second));
    EXPECT_EQ(row->sceneObject().name(), i % 2 == 0 ? "RankingRowA" : "RankingRowB");
    EXPECT_EQ(Marked(row), i == 1);
  }

  view->ShowWorld();
  ASSERT_TRUE(RunUntil([&] { return !view->loading; })) << "the world table came";
  int mine = 0;
  for (int i = 0; i < rows->childCount(); ++i) {
    Transform* row = rows->GetChild(i);
    if (RowText(row, "Panel/Name") == me.nickname) {
      ++mine;
      EXPECT_TRUE(Marked(row));
    } else {
      EXPECT_FALSE(Marked(row)) << RowText(row, "Panel/Name");
    }
  }
  EXPECT_LE(mine, 1);  // the world table holds the best rows; this player's may be past them
}

// The profile screen's save with consent makes the account on the server (and says so), and a
// later save updates the account's profile.
TEST_F(RankingOnline, AProfileSavedWithConsentCreatesTheAccountAndALaterSaveUpdatesIt) {
  AnotherDevice();
  StartRun(false);
  ASSERT_TRUE(runtime->LoadSceneNow("MainMenu"));
  auto* view = FindObjectOfType<PlayerProfileStateView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(RunUntil([&] { return StateViewManager::instance()->currentView() != nullptr; }));
  OverlayPopup::instance()->CloseMessage();  // the welcome
  StateViewManager::instance()->ShowStateView(view);
  ASSERT_TRUE(RunUntil([&] { return view->isReady(); }));
  std::string nickname = "NEW-" + RandomHex(6);
  for (char& c : nickname) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // as the field keeps it
  view->nicknameInput->SetText(nickname);
  view->docknameInput->SetText("quay one");
  view->playOnlineToggle->SetIsOn(true);
  view->Save();
  ASSERT_TRUE(RunUntil([&] { return Leaderboards::loggedIn() && !Core().loginLock; })) << "the sign-up logged in";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeKeyPopups(), std::vector<std::string>{"Great! / AccountCreated"});
  EXPECT_FALSE(SavedProfile().newAccount);
  const nlohmann::json user = backend->Master("GET", "/users/" + UserId(), nullptr, "");
  EXPECT_EQ(user.value("nickname", ""), nickname) << user.dump();
  EXPECT_EQ(user.value("country", ""), "Spain");

  ASSERT_TRUE(RunUntil([&] { return view->isReady() == false; }));  // back to the menu
  StateViewManager::instance()->ShowStateView(view);
  ASSERT_TRUE(RunUntil([&] { return view->isReady() && !view->loading; }));
  view->docknameInput->SetText("quay two");
  view->Save();
  ASSERT_TRUE(RunUntil(
      [&] { return backend->Master("GET", "/users/" + UserId(), nullptr, "").value("dockname", "") == "QUAY TWO"; },
      std::chrono::seconds(30)));
  ASSERT_TRUE(Settle());
}

}  // namespace
}  // namespace qs
