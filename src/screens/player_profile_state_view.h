// PlayerProfileStateView: the profile screen. The player enters a nickname (15 characters at
// most) and a dock name (32), both kept in upper case without surrounding blanks or control
// characters, picks a country, a character (boy or girl), consents to online play, switches the
// tutorial, the inverted vertical axis and the music, chooses the language (kept as a
// preference, apart from the profile) and the crane's keys. Save stores the profile and, with
// online play, creates the account (the first time) or updates it; Back drops the edits.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/loop/routine.h"
#include "platform/render/sprite.h"
#include "platform/scene/object.h"
#include "ui/state_view.h"

namespace qs {

class Dropdown;
class InputField;
class PlayerProfileSO;
class Toggle;
class UiImage;

class PlayerProfileStateView : public StateView {
 public:
  static constexpr int NICKNAME_LIMIT = 15;
  static constexpr int DOCKNAME_LIMIT = 32;

  ObjRef<InputField> nicknameInput;
  ObjRef<InputField> docknameInput;
  ObjRef<Dropdown> countriesDropdown;
  ObjRef<Toggle> isGirlToggle;
  ObjRef<Toggle> playOnlineToggle;
  ObjRef<Toggle> tutorialToggle;
  ObjRef<Toggle> invertYAxisToggle;
  ObjRef<Toggle> muteMusicToggle;
  ObjRef<Dropdown> languageDropdown;
  ObjRef<UiImage> characterImage;  // follows the character toggle
  SpriteRef boyCharacter, girlCharacter;
  std::map<std::string, std::string> countryKeys;
  ObjRef<StateView> mainMenuStateView;
  PlayerProfileSO* playerProfile = nullptr;
  bool loading = false;
  // Run after every save that reached the file (the menu refreshes its card).
  std::function<void()> onProfileSaved;

  // A name as the profile keeps it: control characters dropped, cut to `limit` characters,
  // blanks around it trimmed, upper case.
  static std::string CleanName(std::string_view text, int limit);
  // The same while it is typed (no trimming: a blank between two words is still to come).
  static std::string TypedName(std::string_view text, int limit);

  Routine Open() override;
  Routine Load();
  void LoadDataFromProfile();
  void FillProfileWithCurrentData();
  // The save button (nobody waits for it).
  void Save();
  void Back();
  void UpperCaseName();
  void UpperCaseDock();
  void PrepareCountryKeys();
  // The character's picture for the toggle's value.
  void ShowCharacter(bool isGirl);
  // The language drop-down: the locale now, the preference kept, the countries renamed.
  void ChangeLanguage(int localeId);

 private:
  Routine SaveRoutine();
  Routine LoginRoutine();
};

}  // namespace qs
