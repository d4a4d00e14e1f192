// LocalizationKeys: every localisation key the game's code and scenes look up, grouped by
// where they are used. The three locale tables hold exactly these keys (the locale test holds
// them to it), so code that looks up a new key adds it here and to all three tables.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace qs {

// The keys of one place in the game.
struct LocalizationKeyGroup {
  std::string_view usedBy;                 // who looks these keys up
  std::span<const std::string_view> keys;  // in the order the tables list them
  // The keys are themselves English names (countries: stored in profiles and on the backend
  // as they stand), so their English text may equal the key and other locales may share it.
  bool keysAreNames = false;
};

class LocalizationKeys {
 public:
  // Game manager, shift intro; each waits for the radio. The first hint comes in two texts,
  // one per vertical setting, so that it names the direction that lowers the spreader.
  static constexpr std::array<std::string_view, 7> kShiftIntro = {
      "StartShift",      "TutorialVertical", "TutorialVerticalInverted", "ONGCampaign", "TutorialExpert1",
      "TutorialExpert2", "YouAreLate"};
  // Game manager, during play and at the end of the shift.
  static constexpr std::array<std::string_view, 2> kShiftEvents = {"UglyTime", "TimeIsUp"};
  // Game manager, union chatter: "union" + a digit drawn from [0, 8), so index n is "union<n>".
  static constexpr std::array<std::string_view, 8> kUnion = {"union0", "union1", "union2", "union3",
                                                             "union4", "union5", "union6", "union7"};
  // Spreader, tutorial hints over the ship and the balance warning.
  static constexpr std::array<std::string_view, 4> kSpreaderTutorial = {"TutorialHorizontal", "TutorialBalance1",
                                                                        "TutorialBalance2", "TutorialBalance3"};
  // Spreader, after a hit: "CargoHit" + a digit drawn from [0, 5), so index n is "CargoHit<n>".
  static constexpr std::array<std::string_view, 5> kCargoHit = {"CargoHit0", "CargoHit1", "CargoHit2", "CargoHit3",
                                                                "CargoHit4"};
  // Overlay popup: the loading panel's title and the error panel's title.
  static constexpr std::array<std::string_view, 2> kPopup = {"Please wait...", "Oops!"};
  // Main menu: the welcome of a new player and the exit question.
  static constexpr std::array<std::string_view, 3> kMainMenu = {"Welcome", "NewUser", "ExitMessage"};
  // Profile screen: an incomplete profile on save or back.
  static constexpr std::array<std::string_view, 1> kProfileScreen = {"FillProfile"};
  // Online service (and the ranking screen's privacy warning and sync error).
  static constexpr std::array<std::string_view, 6> kOnline = {
      "NoInternetError", "AcceptPrivacyWarning", "DefaultSyncError", "Great!", "AccountCreated", "AccountRecovered"};
  // Labels the screens' scenes put on their texts (Localize labels).
  static constexpr std::array<std::string_view, 39> kScreenLabels = {"MenuPlay",           "MenuExpertMode",
                                                                     "MenuNewMode",        "MenuRanking",
                                                                     "MenuProfile",        "ProfileTitle",
                                                                     "ProfileNickname",    "ProfileDockName",
                                                                     "ProfileCountry",     "ProfileCharacter",
                                                                     "ProfileBoy",         "ProfileGirl",
                                                                     "ProfilePlayOnline",  "ProfileTutorial",
                                                                     "ProfileInvertYAxis", "ProfileBestScore",
                                                                     "ButtonSave",         "ButtonBack",
                                                                     "ButtonYes",          "ButtonNo",
                                                                     "ButtonOk",           "ChooseTitle",
                                                                     "PauseTitle",         "PauseResume",
                                                                     "PauseLeave",         "RankingWorld",
                                                                     "RankingCountry",     "RankingClassic",
                                                                     "RankingExpert",      "ScoreTitle",
                                                                     "ScoreHits",          "ScoreNormalLandings",
                                                                     "ScoreGoodLandings",  "ScorePerfectLandings",
                                                                     "ScoreTotal",         "ScoreAgain",
                                                                     "ScoreMenu",          "GaugeLoad",
                                                                     "GaugeBalance"};

  // Profile screen: the options beyond the profile's own and the crane's keys.
  static constexpr std::array<std::string_view, 8> kProfileOptions = {
      "ProfileMuteMusic", "ProfilePrivacyNote", "ProfileLanguage", "ProfileKeys",
      "KeyLeft",          "KeyRight",           "KeyLower",        "KeyRaise"};

  // Every group, in the order above (the order of the tables).
  static std::span<const LocalizationKeyGroup> Groups();
  // Every key, group by group.
  static std::vector<std::string_view> All();
  static bool Contains(std::string_view key);
};

}  // namespace qs
