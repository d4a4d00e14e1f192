// The main menu as the scene builds it: a new player is welcomed and the message leads to the
// profile screen; the expert button opens at a normal best of 500 and its new-mode label goes
// once an expert score exists; the card writes the larger best in five digits; the version
// line; Escape held for many frames asks the exit question once, and "no" lets it be asked again.
#include <gtest/gtest.h>

#include "data/game_status_so.h"
#include "data/game_version_helper.h"
#include "platform/audio/audio_source.h"
#include "platform/content/localization.h"
#include "platform/device/application.h"
#include "platform/device/files.h"
#include "platform/ui/text_label.h"
#include "screens/main_menu_state_view.h"
#include "screens/tiny_profile.h"
#include "support/menu_scene_fixture.h"
#include "ui/animated_button.h"

namespace qs {
namespace {

using MainMenuTest = test::MenuSceneTest;

// Searches the live scene on each call, so it is of use only after Load and while the menu's scene
// is up.
MainMenuStateView* Menu() { return FindObjectOfType<MainMenuStateView>(); }

// No profile is written before Load, which is what makes the player new. The message appears
// before the menu has settled, so the test waits for the MainMenu view before closing it; the
// change to Profile then starts from a view that is ready.
TEST_F(MainMenuTest, ANewPlayerIsWelcomedAndTheMessageLeadsToTheProfileScreen) {
  Load();
  ASSERT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::showMessage; }, 5));
  OverlayPopup* popup = FindObjectOfType<OverlayPopup>();
  EXPECT_EQ(popup->messageTitle->text, Localization::UpperText("Welcome"));
  EXPECT_EQ(popup->messageBody->text, Localization::UpperText("NewUser"));
  EXPECT_FALSE(Menu()->expertModeButton->interactable()) << "no best score yet";
  EXPECT_TRUE(Menu()->newModeLabel->activeSelf()) << "the label stays as the scene has it";
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  popup->CloseMessage();
  EXPECT_TRUE(RunUntil([&] { return ViewReady("Profile"); })) << "once the message has left the screen";
}

// One player's two best scores and what the menu should show for them.
struct Unlock {
  int highscore;
  int expertHighscore;
  bool expertOpen;
  bool newModeLabel;
  const char* card;
};

class ExpertUnlock : public test::MenuSceneTest, public ::testing::WithParamInterface<Unlock> {};

// The profile is written before Load, because the menu takes its state from it while the scene
// opens. The nickname and the country are shown in capitals, the country through its translation.
TEST_P(ExpertUnlock, FollowsTheBestScores) {
  const Unlock& u = GetParam();
  WriteProfile(Player(u.highscore, u.expertHighscore));
  Load();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  MainMenuStateView* menu = Menu();
  EXPECT_EQ(menu->expertModeButton->interactable(), u.expertOpen);
  EXPECT_EQ(menu->newModeLabel->activeSelf(), u.newModeLabel);
  EXPECT_EQ(menu->tinyProfile->highscore->text, u.card);
  EXPECT_EQ(menu->tinyProfile->nickname->text, "ANA");
  EXPECT_EQ(menu->tinyProfile->country->text, Localization::UpperText("Chile"));
  EXPECT_EQ(popupState(), OverlayPopupState::closed) << "no welcome for a returning player";
}

// 499 and 500 stand on either side of the limit. With 120 and 2000 the expert button stays closed,
// since only the normal best opens it, yet the label goes and the card shows the larger score as
// 02000. Five digits are a minimum width: 123456 is written whole.
INSTANTIATE_TEST_SUITE_P(Bests, ExpertUnlock,
                         ::testing::Values(Unlock{499, 0, false, true, "00499"}, Unlock{500, 0, true, true, "00500"},
                                           Unlock{9999, 0, true, true, "09999"},
                                           Unlock{120, 2000, false, false, "02000"},
                                           Unlock{600, 123456, true, false, "123456"}));

TEST_F(MainMenuTest, TheVersionLineNamesVersionAndBuild) {
  WriteProfile(Player(0, 0));
  Load();
  RunFrames(2);
  const GameVersion& v = GameVersionHelper::instance().loadedData;
  EXPECT_EQ(Menu()->versionInfo->text, "v. " + v.version + " - " + v.bundle);
  // Fixed values check the format independently of whatever version data was loaded.
  EXPECT_EQ(MainMenuStateView::VersionLine("0.1.0", "106"), "v. 0.1.0 - 106");
}

// The key stays down for 90 frames, so a menu that reacted to the held state would ask again and
// again. After "no" the test releases the key, waits for the popup to close and presses anew,
// which must bring the question back; "yes" then requests the quit.
TEST_F(MainMenuTest, EscapeHeldAsksTheExitQuestionOnceAndNoLetsItBeAskedAgain) {
  WriteProfile(Player(0, 0));
  Load();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  input->InjectKeyDown(KeyCode::Escape);
  int asked = 0;
  OverlayPopupState before = popupState();
  for (int i = 0; i < 90; ++i) {
    RunFrames(1);
    // Counts the changes into showChoose and not the frames spent in it, so one question that
    // stays open for many frames counts once.
    if (popupState() != before && popupState() == OverlayPopupState::showChoose) ++asked;
    before = popupState();
  }
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Menu()->exitQuestionAsked());
  input->InjectKeyUp(KeyCode::Escape);
  RunFrames(2);
  FindObjectOfType<OverlayPopup>()->NoButton();
  // The flag is cleared by the button itself, while the popup still needs some frames to close.
  EXPECT_FALSE(Menu()->exitQuestionAsked());
  ASSERT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::closed; }));
  EXPECT_FALSE(Application::IsQuitRequested());
  input->InjectKeyDown(KeyCode::Escape);
  EXPECT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::showChoose; }, 5));
  input->InjectKeyUp(KeyCode::Escape);
  FindObjectOfType<OverlayPopup>()->YesButton();
  EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(MainMenuTest, TheMusicButtonMutesTheThemeAtOnceAndKeepsTheChoice) {
  WriteProfile(Player(0, 0));
  Load();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  AudioSource* theme = Find<AudioSource>("Music");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->volume, 1.0f);
  Find<AnimatedButton>("MusicButton")->DoClick();
  // No frame runs between the click and this check, so the volume must drop within the click.
  EXPECT_EQ(theme->volume, 0.0f);
  EXPECT_TRUE(profile().muteMusic);
  // Reads the file itself to show that the choice was saved. A missing file becomes an empty text
  // and fails the check in the ordinary way.
  EXPECT_NE(Files::ReadAllText(PlayerProfileSO::path()).value_or("").find("\"muteMusic\":true"), std::string::npos);
}

// A best of 700 is above the 500 that opens expert mode. The mode is checked right after the call,
// while the menu still exists; the scene's name changes only after the fade, so that part is
// waited for.
TEST_F(MainMenuTest, PlayAndExpertSetTheModeAndLoadTheGame) {
  WriteProfile(Player(700, 0));
  Load();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  Menu()->PlayExpertMode();
  EXPECT_TRUE(Menu()->gameStatus->expertMode);
  ASSERT_TRUE(RunUntil([&] { return rt.scene().name() == "Game"; }, 120)) << "through the loader's fade";
}

}  // namespace
}  // namespace qs
