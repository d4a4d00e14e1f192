// The profile screen as the menu scene builds it: names are kept trimmed, in upper case, without
// control characters and within their limits in characters (not bytes); a first opening shows
// Spain with online play off; an incomplete profile is refused with "FillProfile" and nothing is
// written; a save writes all thirteen members and goes back to the menu; Back drops the edits;
// the language is a preference (the profile file keeps its members) and the country list
// follows it without losing the chosen country.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "input/player_bindings.h"
#include "platform/content/localization.h"
#include "platform/device/files.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "screens/countries_dropdown.h"
#include "screens/key_binding_button.h"
#include "screens/main_menu_state_view.h"
#include "screens/player_profile_state_view.h"
#include "screens/set_locale.h"
#include "screens/tiny_profile.h"
#include "support/menu_scene_fixture.h"

namespace qs {
namespace {

// One case of the name rules. `typed` is UTF-8 text as the player enters it, and `limit` counts
// characters, so an accented letter counts as one although it takes two bytes.
struct Name {
  const char* typed;
  int limit;
  const char* kept;
};

class NameRules : public ::testing::TestWithParam<Name> {};

// Calls the static CleanName() directly, so these cases need neither a scene nor a view, and a
// failure here points to the rules rather than to the input fields.
TEST_P(NameRules, KeepTheNameAsTheProfileStoresIt) {
  EXPECT_EQ(PlayerProfileStateView::CleanName(GetParam().typed, GetParam().limit), GetParam().kept);
}

// The order of the steps shows in the cases. The tab becomes a blank while the newline and the
// \x01 vanish, giving "DOCK ONENORTH". The last name is cut at 32 characters, just after the blank
// behind "GOES", and that blank is then trimmed, which leaves 31. The row of é keeps 15 characters
// in 30 bytes, so a cut by bytes would fail it. A name of blanks ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRules,
    ::testing::Values(Name{"  ana  ", 15, "ANA"}, Name{"abcdefghijklmnopqrst", 15, "ABCDEFGHIJKLMNO"},
                      Name{"ñandú josé peña", 15, "ÑANDÚ JOSÉ PEÑA"},  // 15 characters, 19 bytes
                      Name{"éééééééééééééééééééé", 15, "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"},
                      Name{"dock\tone\nnorth\x01", 32, "DOCK ONENORTH"}, Name{"   ", 15, ""},
                      Name{"fourteen chars x", 15, "FOURTEEN CHARS"},  // cut at 15, blank trimmed
                      Name{"a very long dock name that goes past thirty-two", 32, "A VERY LONG DOCK NAME THAT GOES"}));

class ProfileScreenTest : public test::MenuSceneTest {
 protected:
  // Starts without a stored profile. The message of the first start has to be up and the menu
  // ready before the message is closed, because closing it is what leads on to the profile screen.
  // `view` is set last, once that screen is ready.
  void OpenProfile() {
    Load();
    ASSERT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::showMessage; }, 5));
    ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
    FindObjectOfType<OverlayPopup>()->CloseMessage();
    ASSERT_TRUE(RunUntil([&] { return ViewReady("Profile"); }));
    view = FindObjectOfType<PlayerProfileStateView>();
  }
  // A returning player with this stored profile: the menu, then the profile screen from it.
  void OpenStoredProfile(const PlayerProfileSO& p) {
    // The file has to be there before Load(): with a stored profile the scene goes to the menu
    // without the first start's message, and the test opens the profile screen itself.
    WriteProfile(p);
    Load();
    ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
    view = FindObjectOfType<PlayerProfileStateView>();
    StateViewManager::instance()->ShowStateView(view);
    ASSERT_TRUE(RunUntil([&] { return ViewReady("Profile"); }));
  }
  // The text the player sees for the chosen option, in the current language. The value must be a
  // valid index into the options; a negative one would turn into a huge index in the cast.
  std::string Shown(Dropdown* d) { return d->options[static_cast<size_t>(d->value())].text; }
  PlayerProfileStateView* view = nullptr;
};

TEST_F(ProfileScreenTest, AFirstOpeningShowsSpainWithOnlinePlayOff) {
  OpenProfile();
  // The list shows translated upper-case texts, so the expected value goes through the same
  // translation instead of being the bare key "Spain".
  EXPECT_EQ(Shown(view->countriesDropdown.get()), Localization::UpperText("Spain"));
  EXPECT_FALSE(view->playOnlineToggle->isOn());
  EXPECT_TRUE(view->tutorialToggle->isOn());
  EXPECT_TRUE(view->invertYAxisToggle->isOn());
  EXPECT_EQ(popupState(), OverlayPopupState::closed) << "no loading popup without online play";
}

TEST_F(ProfileScreenTest, TypedNamesAreUpperCaseAndCutWhileTyped) {
  OpenProfile();
  // Twenty letters go in and fifteen stay. The dock name below has 18 characters and stays whole,
  // which shows that its limit is larger than the nickname's.
  view->nicknameInput->SetText("abcdefghijklmnopqrst");
  EXPECT_EQ(view->nicknameInput->text(), "ABCDEFGHIJKLMNO");
  view->docknameInput->SetText("quai de la réunion");
  EXPECT_EQ(view->docknameInput->text(), "QUAI DE LA RÉUNION");
}

TEST_F(ProfileScreenTest, AnIncompleteProfileIsRefusedAndNothingIsWritten) {
  OpenProfile();
  // The dock name stays empty, which is enough to make the profile incomplete.
  view->nicknameInput->SetText("ana");
  view->Save();
  RunFrames(2);
  EXPECT_EQ(popupState(), OverlayPopupState::showMessage);
  EXPECT_EQ(FindObjectOfType<OverlayPopup>()->messageBody->text, Localization::UpperText("FillProfile"));
  // This player started without a file, so its absence shows that neither the opening nor the
  // refused save created one.
  EXPECT_FALSE(Files::Exists(PlayerProfileSO::path()));
  // Leaves time for a change of screen to happen, so that the check below would notice a refused
  // save that still went back to the menu.
  RunFrames(90);
  EXPECT_TRUE(ViewReady("Profile")) << "the screen stays";
}

TEST_F(ProfileScreenTest, ASaveWritesEveryMemberAndGoesBackToTheMenu) {
  OpenProfile();
  view->nicknameInput->SetText("  zoé ");
  view->docknameInput->SetText("muelle sur");
  Dropdown* countries = view->countriesDropdown.get();
  const std::string chile = Localization::UpperText("Chile");
  // The option is looked up by its shown text, so the test does not depend on the order of the
  // list. If Chile were not in it, the selection would stay as it was and the country check
  // further down would fail.
  for (size_t i = 0; i < countries->options.size(); ++i) {
    if (countries->options[i].text == chile) countries->SetValue(static_cast<int>(i));
  }
  view->isGirlToggle->SetIsOn(true);
  // The tutorial and the inverted axis are on at a first opening, so finding false in the file
  // proves that the toggles' values were written and not the starting ones.
  view->tutorialToggle->SetIsOn(false);
  view->invertYAxisToggle->SetIsOn(false);
  view->muteMusicToggle->SetIsOn(true);
  view->Save();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  // `ordered_json` keeps the members in the order of the file, while plain `json` would sort them
  // by name and hide a change of order from the comparison below.
  const auto file = nlohmann::ordered_json::parse(Files::ReadAllText(PlayerProfileSO::path()).value_or("{}"));
  std::vector<std::string> members;
  for (const auto& [k, v] : file.items()) members.push_back(k);
  EXPECT_EQ(members, (std::vector<std::string>{"nickname", "dockname", "country", "highscore", "expertHighscore",
                                               "isGirl", "playOnline", "newAccount", "tutorialOn", "expertTutorialOn",
                                               "invertYAxisOn", "synced", "muteMusic"}));
  EXPECT_EQ(file["nickname"], "ZOÉ");
  EXPECT_EQ(file["dockname"], "MUELLE SUR");
  // The file holds the country's key and not the translated upper-case text the list shows, so it
  // reads the same in any language.
  EXPECT_EQ(file["country"], "Chile");
  EXPECT_EQ(file["isGirl"], true);
  EXPECT_EQ(file["tutorialOn"], false);
  EXPECT_EQ(file["invertYAxisOn"], false);
  EXPECT_EQ(file["muteMusic"], true);
  EXPECT_EQ(file["playOnline"], false);
  EXPECT_EQ(FindObjectOfType<MainMenuStateView>()->tinyProfile->nickname->text, "ZOÉ") << "the card follows";
}

TEST_F(ProfileScreenTest, BackDropsTheEditsOfAStoredProfile) {
  PlayerProfileSO p = Player(10, 0);
  // An ASSERT inside the helper only returns from the helper. Without this wrapper the test would
  // go on with a null `view` after a failed opening.
  ASSERT_NO_FATAL_FAILURE(OpenStoredProfile(p));
  EXPECT_EQ(view->nicknameInput->text(), "ANA");
  EXPECT_EQ(Shown(view->countriesDropdown.get()), Localization::UpperText("Chile"));
  view->nicknameInput->SetText("bob");
  view->Back();
  // Checked before another frame runs: Back() itself restores the field, and the profile in memory
  // never took "BOB".
  EXPECT_EQ(view->nicknameInput->text(), "ANA");
  EXPECT_EQ(profile().nickname, "ANA");
  EXPECT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
}

// Chile differs from the Spain of a first opening, so the test can tell the saved country from the
// default even though `newAccount` is set.
TEST_F(ProfileScreenTest, AnOfflinePlayersSavedCountryIsShownAndKeptNotTheNewAccountsDefault) {
  PlayerProfileSO p = Player(10, 0);  // Chile
  p.newAccount = true;                // never played online
  ASSERT_NO_FATAL_FAILURE(OpenStoredProfile(p));
  EXPECT_EQ(Shown(view->countriesDropdown.get()), Localization::UpperText("Chile"));
  view->Save();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  EXPECT_EQ(profile().country, "Chile") << "a save keeps it";
}

TEST_F(ProfileScreenTest, ConsentWithoutAnAccountYetOpensWithoutALogin) {
  PlayerProfileSO p = Player(10, 0);
  p.playOnline = true;
  p.newAccount = true;  // consented while offline: the next save makes the account
  ASSERT_NO_FATAL_FAILURE(OpenStoredProfile(p));
  // Gives a login attempt time to fail and raise its popup; checking at once would pass too early.
  RunFrames(60);
  EXPECT_EQ(popupState(), OverlayPopupState::closed) << "no login, so no failed login's popup over the screen";
  EXPECT_TRUE(view->playOnlineToggle->isOn());
}

TEST_F(ProfileScreenTest, TheLanguageIsAPreferenceAndTheCountryListFollowsIt) {
  OpenProfile();
  // Fills the dock name now, so that the nickname typed later completes the profile and Save()
  // accepts it.
  view->docknameInput->SetText("x");
  Dropdown* countries = view->countriesDropdown.get();
  const std::string before = Shown(countries);
  view->languageDropdown->SetValue(1);  // fr-FR
  EXPECT_EQ(Localization::CurrentLocaleName(), "fr-FR");
  // The fallback of -1 is no index of the list, so a preference that was never written cannot pass
  // for a chosen language.
  EXPECT_EQ(Preferences::GetInt(SetLocale::LANGUAGE_KEY, -1), 1);
  // UpperText() runs after the switch, so the expected text is the French one; `before` still
  // holds the text from the earlier language for the failure message.
  EXPECT_EQ(Shown(countries), Localization::UpperText("Spain")) << "was " << before;
  view->nicknameInput->SetText("ana");
  view->Save();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  EXPECT_EQ(profile().country, "Spain");
  const std::string file = Files::ReadAllText(PlayerProfileSO::path()).value_or("");
  EXPECT_EQ(file.find("LANGUAGE"), std::string::npos) << "the profile's format stays as it is";
  EXPECT_EQ(SetLocale::StartLocale(), "fr-FR") << "the next scene starts in the chosen language";
  // The locale is static state that outlives the fixture, so it is put back for the tests that run
  // later in this process.
  Localization::SetLocale("en-US");
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

// The crane's keys on the profile screen, with the player's bindings as the program has them.
class ProfileKeysTest : public test::MenuSceneTest {
 protected:
  // The bindings join the runtime in the constructor, before a test calls Load(). The keyboard is
  // a static copy because PlayerBindings is given its address, which has to stay valid as long as
  // the system does.
  ProfileKeysTest() {
    static const InputMapper::InputSO keyboard = *Resources::Load<InputMapper::InputSO>("Input/Keyboard");
    bindings = &rt.AddSystem<InputMapper::PlayerBindings>(InputMapper::InputBindings::Defaults(), &keyboard);
  }
  // Finds a button by the name of its scene object and gives nullptr when none matches, so callers
  // check the result before using it.
  KeyBindingButton* Key(const char* name) {
    for (KeyBindingButton* b : rt.scene().FindObjectsOfType<KeyBindingButton>(true)) {
      if (b->sceneObject().name() == name) return b;
    }
    return nullptr;
  }
  // Frames run after the key goes down and again after it comes up, so the press and the release
  // are seen in separate frames and the next press starts from a key that is up.
  void Press(KeyCode key) {
    input->InjectKeyDown(key);
    RunFrames(2);
    input->InjectKeyUp(key);
    RunFrames(2);
  }
  InputMapper::PlayerBindings* bindings = nullptr;
};

TEST_F(ProfileKeysTest, AClickedKeyTakesTheNextKeyAndAKeyInUseIsRefusedNamingBoth) {
  WriteProfile(Player(0, 0));
  Load();
  ASSERT_TRUE(RunUntil([&] { return ViewReady("MainMenu"); }));
  StateViewManager::instance()->ShowStateView(FindObjectOfType<PlayerProfileStateView>());
  ASSERT_TRUE(RunUntil([&] { return ViewReady("Profile"); }));
  KeyBindingButton* left = Key("KeyLeftButton");
  KeyBindingButton* right = Key("KeyRightButton");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->keyLabel->text, "LEFT");
  left->Listen();
  RunFrames(1);
  Press(KeyCode::J);
  EXPECT_FALSE(left->listening());
  EXPECT_EQ(left->keyLabel->text, "J");
  // The label alone could change without the binding, so the system's own table is checked as
  // well.
  EXPECT_EQ(bindings->bindings().Crane(InputMapper::CraneAction::Left).inputKey.keyCode, KeyCode::J);
  EXPECT_TRUE(Files::Exists(InputMapper::PlayerBindings::path())) << "kept in bindings.json";

  right->Listen();
  RunFrames(1);
  // J belongs to Left since the first half of the test, so Right must keep its own key and the
  // popup must explain why.
  Press(KeyCode::J);
  EXPECT_EQ(right->keyLabel->text, "RIGHT") << "refused: the key stays";
  ASSERT_TRUE(RunUntil([&] { return popupState() == OverlayPopupState::showMessage; }, 5));
  EXPECT_NE(FindObjectOfType<OverlayPopup>()->messageBody->text.find("BOTH"), std::string::npos);

  // Left holds J by now and no longer its default, so the label tells giving up apart from going
  // back to "LEFT" and from taking Escape as the key.
  left->Listen();
  RunFrames(1);
  Press(KeyCode::Escape);
  EXPECT_EQ(left->keyLabel->text, "J") << "Escape gives up";
}

}  // namespace
}  // namespace qs
