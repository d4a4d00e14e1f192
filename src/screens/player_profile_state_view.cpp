/*
 * Carries the player's profile between the shared profile object and the form's widgets. Opening
 * loads first, with a login where an online account exists, and then fills the widgets. Saving
 * copies the widgets back, checks that the names and the country are filled in, stores the profile
 * and, with online play on, signs up or updates the account. A widget that is not set is skipped
 * in both directions. The map from shown country names to keys depends on the locale, so it is
 * rebuilt on opening and after a language change.
 */
#include "screens/player_profile_state_view.h"

#include <algorithm>

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "online/leaderboards.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/device/preferences.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_edit_buffer.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "screens/countries_dropdown.h"
#include "screens/set_locale.h"
#include "ui/overlay_popup.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

// Besides space and tab this takes in the no-break space, the ideographic space and U+2000 to
// U+200B, so a name made only of these trims down to an empty one.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }

// Through the text field's own rules: control characters and line breaks dropped, the limit
// counted in characters.
std::u32string Kept(std::string_view text, int limit) {
  TextEditBuffer buffer;
  buffer.characterLimit = limit;
  buffer.SetText(text);
  return buffer.text();
}

// One to four bytes by the size of the code point: the lead byte holds the top bits and each byte
// after it six more. U+00E9 becomes C3 A9, since 0xE9 >> 6 is 3 and its low six bits are 0x29.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

PlayerProfileSO* HeldProfile() {
  Profile* holder = Profile::instance();
  return holder ? holder->profile : nullptr;
}

// Save and Back both demand this, so neither leads to the menu while a name or the country is
// empty.
bool IsValid(const PlayerProfileSO& p) { return !p.nickname.empty() && !p.dockname.empty() && !p.country.empty(); }

void ShowMenu(const ObjRef<StateView>& menu) {
  if (StateViewManager* svm = StateViewManager::instance()) svm->ShowStateView(menu.get());
}

}  // namespace

std::string PlayerProfileStateView::CleanName(std::string_view text, int limit) {
  // The limit is applied further down, after trimming, so that leading blanks do not use it up.
  // With a limit of 3, "  ab cd" is trimmed to "ab cd", cut to "ab ", trimmed again and returned
  // as "AB".
  std::u32string kept = Kept(text, 0);
  size_t begin = 0;
  size_t end = kept.size();
  while (begin < end && IsBlank(kept[begin])) ++begin;
  while (end > begin && IsBlank(kept[end - 1])) --end;
  kept = kept.substr(begin, end - begin);
  if (limit > 0 && kept.size() > static_cast<size_t>(limit)) kept.resize(static_cast<size_t>(limit));
  // Cutting may leave a blank at the end.
  while (!kept.empty() && IsBlank(kept.back())) kept.pop_back();
  return Localization::ToUpper(Utf8(kept));
}

std::string PlayerProfileStateView::TypedName(std::string_view text, int limit) {
  return Localization::ToUpper(Utf8(Kept(text, limit)));
}

void PlayerProfileStateView::PrepareCountryKeys() { countryKeys = CountriesDropdown::PrepareCountryKeys(); }

Routine PlayerProfileStateView::Open() {
  // The keys come first because filling the form looks the saved country up in them. The fade is
  // started without waiting, so the view appears while the profile loads; the widgets are filled
  // only once loading has ended.
  PrepareCountryKeys();
  StartRoutine(StateView::Open());
  Routine load = Load();
  co_await load;
  while (loading) co_await NextFrame{};
  LoadDataFromProfile();
}

Routine PlayerProfileStateView::Load() {
  playerProfile = HeldProfile();
  loading = true;
  // Only an account that exists can be logged into: a player who consented while offline has
  // none yet (the next save makes it), and a login would only fail with an error popup.
  if (playerProfile && playerProfile->playOnline && !playerProfile->newAccount) {
    OverlayPopup::instance()->ShowLoading();
    Task<bool> login = Leaderboards::instance()->Login([] { OverlayPopup::instance()->CloseMessage(); });
    co_await login;
  }
  loading = false;
}

void PlayerProfileStateView::LoadDataFromProfile() {
  // The profile picked by Load wins; the held one serves a call made before any load.
  PlayerProfileSO* p = playerProfile ? playerProfile : HeldProfile();
  if (!p) return;
  // Filling uses the setters that do not notify, so that showing stored values is not handled as
  // an edit by the player.
  if (InputField* f = nicknameInput.get()) f->SetTextWithoutNotify(p->nickname);
  if (InputField* f = docknameInput.get()) f->SetTextWithoutNotify(p->dockname);
  if (Dropdown* d = countriesDropdown.get()) {
    // A new account's default, but never over a country the player saved: while no account
    // exists (every offline player) showing the default would save it over theirs.
    const bool saved = !p->country.empty() && countryKeys.count(Localization::UpperText(p->country)) != 0;
    const std::string wanted =
        Localization::UpperText(p->newAccount && !saved ? std::string(CountriesDropdown::DEFAULT_COUNTRY) : p->country);
    // The first option stays selected when no name matches the wanted one. Both sides are compared
    // in upper case.
    int index = 0;
    for (size_t i = 0; i < d->options.size(); ++i) {
      if (Localization::ToUpper(d->options[i].text) == wanted) {
        index = static_cast<int>(i);
        break;
      }
    }
    d->SetValueWithoutNotify(index);
  }
  if (Toggle* t = isGirlToggle.get()) t->SetIsOnWithoutNotify(p->isGirl);
  ShowCharacter(p->isGirl);
  if (Toggle* t = playOnlineToggle.get()) t->SetIsOnWithoutNotify(p->playOnline);
  if (Toggle* t = tutorialToggle.get()) t->SetIsOnWithoutNotify(p->tutorialOn);
  if (Toggle* t = invertYAxisToggle.get()) t->SetIsOnWithoutNotify(p->invertYAxisOn);
  if (Toggle* t = muteMusicToggle.get()) t->SetIsOnWithoutNotify(p->muteMusic);
  // A negative locale id would be no valid option, so it shows the first language.
  if (Dropdown* d = languageDropdown.get()) d->SetValueWithoutNotify(std::max(0, Localization::CurrentLocaleId()));
}

void PlayerProfileStateView::FillProfileWithCurrentData() {
  PlayerProfileSO* p = playerProfile ? playerProfile : HeldProfile();
  if (!p) return;
  // Kept in the member because SaveRoutine reads it from there right after this call.
  playerProfile = p;
  if (InputField* f = nicknameInput.get()) p->nickname = CleanName(f->text(), NICKNAME_LIMIT);
  if (InputField* f = docknameInput.get()) p->dockname = CleanName(f->text(), DOCKNAME_LIMIT);
  if (Dropdown* d = countriesDropdown.get()) {
    const int i = d->value();
    // An index outside the options gives an empty name, which goes through the same lookups as a
    // name that is not in the map.
    const std::string shown =
        i >= 0 && i < static_cast<int>(d->options.size()) ? d->options[static_cast<size_t>(i)].text : "";
    auto it = countryKeys.find(shown);
    if (it == countryKeys.end()) {
      // The map was made in another locale than the names: look the name up in the current one.
      const auto now = CountriesDropdown::PrepareCountryKeys();
      auto found = now.find(shown);
      // A name unknown in the current locale too leaves the country empty, and the check in
      // SaveRoutine then refuses the save.
      p->country = found != now.end() ? found->second : std::string();
      if (p->country.empty()) Log::Warning("Profile: the country shown (" + shown + ") is no country key");
    } else {
      p->country = it->second;
    }
  }
  if (Toggle* t = isGirlToggle.get()) p->isGirl = t->isOn();
  if (Toggle* t = playOnlineToggle.get()) p->playOnline = t->isOn();
  if (Toggle* t = tutorialToggle.get()) p->tutorialOn = t->isOn();
  if (Toggle* t = invertYAxisToggle.get()) p->invertYAxisOn = t->isOn();
  if (Toggle* t = muteMusicToggle.get()) p->muteMusic = t->isOn();
}

void PlayerProfileStateView::Save() { StartRoutine(SaveRoutine()); }

Routine PlayerProfileStateView::SaveRoutine() {
  // The check below judges the profile itself, so the widgets have to be copied into it first.
  FillProfileWithCurrentData();
  PlayerProfileSO* p = playerProfile;
  if (!p || !IsValid(*p)) {
    OverlayPopup::instance()->ShowError("FillProfile");
    co_return;
  }
  if (!p->Save()) Log::Error("Profile: the profile could not be saved");
  if (onProfileSaved) onProfileSaved();
  if (p->playOnline) {
    // An account that does not exist yet is created under the loading message; an existing one is
    // updated without it.
    if (p->newAccount) {
      OverlayPopup::instance()->ShowLoading();
      Task<void> signUp = Leaderboards::instance()->SignUp();
      co_await signUp;
    } else {
      Task<void> update = Leaderboards::instance()->UpdateProfile([] { Log::Info("Profile updated!"); });
      co_await update;
    }
    // Run a second time because the first call came before the online step, so listeners also see
    // the state after it.
    if (onProfileSaved) onProfileSaved();
  }
  co_await WaitSeconds(0.5f);
  ShowMenu(mainMenuStateView);
}

void PlayerProfileStateView::Back() {
  // What counts here is the stored profile, not the text being typed: a half-filled form does not
  // stop the player if the stored names and country are complete.
  PlayerProfileSO* p = playerProfile ? playerProfile : HeldProfile();
  if (!p || !IsValid(*p)) {
    OverlayPopup::instance()->ShowError("FillProfile");
    return;
  }
  // Showing the stored values again is what drops the edits. A changed language stays, since
  // ChangeLanguage applies and keeps it at once.
  LoadDataFromProfile();
  ShowMenu(mainMenuStateView);
}

void PlayerProfileStateView::UpperCaseName() {
  if (InputField* f = nicknameInput.get()) {
    const std::string typed = TypedName(f->text(), NICKNAME_LIMIT);
    // Text that already has its final form is not set again, and the setter without notification
    // keeps this correction from triggering another one.
    if (typed != f->text()) f->SetTextWithoutNotify(typed);
  }
}

void PlayerProfileStateView::UpperCaseDock() {
  if (InputField* f = docknameInput.get()) {
    const std::string typed = TypedName(f->text(), DOCKNAME_LIMIT);
    if (typed != f->text()) f->SetTextWithoutNotify(typed);
  }
}

void PlayerProfileStateView::ShowCharacter(bool isGirl) {
  if (UiImage* image = characterImage.get()) image->sprite = isGirl ? girlCharacter : boyCharacter;
}

void PlayerProfileStateView::ChangeLanguage(int localeId) {
  // A locale that is refused leaves the preference, the country names and the keys as they were.
  if (!Localization::SetLocale(localeId)) return;
  Preferences::SetInt(SetLocale::LANGUAGE_KEY, localeId);
  if (!Preferences::Save()) Log::Warning("Profile: the language could not be kept");
  // The options are rebuilt under the new locale before the keys, so that the names shown and the
  // names in the map are in the same language when the profile is saved.
  if (Dropdown* d = countriesDropdown.get()) {
    if (auto* countries = d->GetComponent<CountriesDropdown>()) countries->BuildOptions();
  }
  PrepareCountryKeys();
}

}  // namespace qs
