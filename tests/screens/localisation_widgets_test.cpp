// The localisation bindings and the small widgets: the start locale from the system language
// or the run's choice, labels and pictures that follow the locale (missing keys, authored keys,
// per-locale places and sizes), the music toggle saving the profile, the click sound, links
// opened only for http and https through the device's opener, and the logo's draw.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/player_profile_so.h"
#include "data/profile.h"
#include "effects/audio_instance.h"
#include "effects/fxso.h"
#include "platform/audio/audio_clips.h"
#include "platform/content/localization.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "screens/click_sound.h"
#include "screens/localize.h"
#include "screens/localize_image.h"
#include "screens/logo_card.h"
#include "screens/mute_music_button.h"
#include "screens/open_link.h"
#include "screens/set_locale.h"
#include "support/process.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the length of a scope, then puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before anything changes, because the pointer getenv
  // returns may no longer hold it once setenv or unsetenv has run. A null value removes the
  // variable, which is a different state from setting it to an empty text.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty optional means the variable did not exist before, so it is removed again instead of
  // being left behind as an empty one.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  // Holds nothing when the variable was unset at construction; a variable that was set but empty
  // is held as an empty string, so the two cases are restored differently.
  std::optional<std::string> old_;
};

// The locale is process-wide state that the tests here change, so each one starts again from
// en-US. The scene is reset in this destructor, while the base class's runtime still exists.
class WidgetTest : public test::RuntimeTest {
 protected:
  WidgetTest() { Localization::SetLocale("en-US"); }
  ~WidgetTest() override { rt.ResetScene(); }
  // The object is created as a UiRect so that tests may cast the label's transform to one.
  TextLabel& Label(const std::string& text) {
    SceneObject& o = rt.scene().CreateObject<UiRect>("Label");
    auto& label = o.AddComponent<TextLabel>();
    label.text = text;
    return label;
  }
};

// ------------------------------------------------------------------------------------------
// The start locale

struct LanguageCase {
  // A null in either variable means it is unset for the case.
  const char* lcAll;
  const char* lang;
  const char* locale;
};

class StartLocales : public WidgetTest, public ::testing::WithParamInterface<LanguageCase> {};

// All three variables are pinned so that the settings of the machine running the tests cannot
// decide the result. LC_MESSAGES is cleared because by POSIX it ranks between LC_ALL and LANG and
// would hide the LANG of a case. No frame is run before the last check, so adding the component
// must itself set the locale.
TEST_P(StartLocales, FollowTheSystemLanguage) {
  const LanguageCase& c = GetParam();
  ScopedEnv all("LC_ALL", c.lcAll);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", c.lang);
  EXPECT_EQ(SetLocale::StartLocale(), c.locale);
  NewObject("Locale").AddComponent<SetLocale>();
  EXPECT_EQ(Localization::CurrentLocaleName(), c.locale);
}

// Only the language part decides: fr_CA gives fr-FR and es_AR, without an encoding, gives es-ES. A
// language without a locale here, the C locale and no setting at all fall back to en-US. In the
// last case LC_ALL wins over a French LANG.
INSTANTIATE_TEST_SUITE_P(
    Languages, StartLocales,
    ::testing::Values(LanguageCase{nullptr, "fr_FR.UTF-8", "fr-FR"}, LanguageCase{nullptr, "fr_CA.UTF-8", "fr-FR"},
                      LanguageCase{nullptr, "es_ES.UTF-8", "es-ES"}, LanguageCase{nullptr, "es_AR", "es-ES"},
                      LanguageCase{nullptr, "de_DE.UTF-8", "en-US"}, LanguageCase{nullptr, "C.UTF-8", "en-US"},
                      LanguageCase{nullptr, nullptr, "en-US"}, LanguageCase{"es_MX.UTF-8", "fr_FR.UTF-8", "es-ES"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
      // The index keeps test names unique, since several cases share a locale. The locale is cut
      // to its two letters because GoogleTest allows no hyphen in a name: the second case becomes
      // 1_fr.
      return std::to_string(info.index) + "_" + std::string(info.param.locale).substr(0, 2);
    });

// The system language differs from the run's choice on purpose, so es-ES cannot have come from
// LANG.
TEST_F(WidgetTest, ALocaleNamedForTheRunWinsOverTheSystemLanguage) {
  ScopedEnv lang("LANG", "fr_FR.UTF-8");
  ScopedEnv all("LC_ALL", nullptr);
  SetLocale::SetRunLocale("es-ES");
  NewObject("Locale").AddComponent<SetLocale>();
  EXPECT_EQ(Localization::CurrentLocaleName(), "es-ES");
}

// ------------------------------------------------------------------------------------------
// Labels and pictures

TEST_F(WidgetTest, ALabelShowsItsKeysTextAndFollowsTheLocale) {
  TextLabel& label = Label("");
  auto& localize = label.sceneObject().AddComponent<Localize>();
  localize.label = "PauseResume";
  // The key is set after the component was added, so the text has to be refreshed by hand this
  // once.
  localize.LocalizeTextLabel();
  EXPECT_EQ(label.text, Localization::Text("PauseResume"));
  // Nothing is called on the component after this, so the new text shows that it follows the
  // locale change by itself.
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(label.text, Localization::Text("PauseResume"));
  // Comparing with the table alone would also pass if both sides were still English; this rules
  // that out.
  EXPECT_NE(label.text, "Back to work");
}

// The key holds a comma, spaces and accented letters, so the fallback must keep it whole and the
// upper-casing must handle letters of more than one byte: é becomes É, which a byte-wise ASCII
// conversion would leave alone.
TEST_F(WidgetTest, AMissingKeyShowsTheKeyItselfInUpperCaseWhenAsked) {
  TextLabel& label = Label("");
  auto& localize = label.sceneObject().AddComponent<Localize>();
  localize.label = "no such key, déjà";
  localize.upperCase = true;
  localize.LocalizeTextLabel();
  EXPECT_EQ(label.text, "NO SUCH KEY, DÉJÀ");
}

// The first lookup replaces the label's text with its translation, so the component has to
// remember the authored text as the key. Looking up the displayed text after the switch to es-ES
// would search for an English sentence.
TEST_F(WidgetTest, AnEmptyLabelTakesTheAuthoredTextAsItsKeyAndKeepsItAcrossLocales) {
  TextLabel& label = Label("ScoreTotal");
  label.sceneObject().AddComponent<Localize>();
  EXPECT_EQ(label.text, Localization::Text("ScoreTotal"));
  Localization::SetLocale("es-ES");
  EXPECT_EQ(label.text, Localization::Text("ScoreTotal")) << "the key, not the English text, is looked up";
  // With neither a key nor an authored text there is nothing to look up, and the label stays
  // empty.
  TextLabel& empty = Label("");
  empty.sceneObject().AddComponent<Localize>();
  EXPECT_EQ(empty.text, "");
}

// Fixes are picked by the position of the locale: fr-FR takes the second entry, so y is 20 and the
// width 200, and es-ES takes the third, so y is 30.
TEST_F(WidgetTest, PerLocaleFixesMoveAndResizeTheLabel) {
  TextLabel& label = Label("");
  auto& r = static_cast<UiRect&>(label.transform());
  auto& localize = label.sceneObject().AddComponent<Localize>();
  localize.label = "ScoreTitle";
  localize.positionFix = {{0, 10, 0}, {0, 20, 0}, {0, 30, 0}};
  localize.sizeFix = {{100, 40}, {200, 40}, {300, 40}};
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(0, 20));
  EXPECT_EQ(r.sizeDelta(), glm::vec2(200, 40));
  Localization::SetLocale("es-ES");
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(0, 30));
  // Without a UI rectangle the fix is the local position.
  SceneObject& plain = NewObject("Plain");
  plain.AddComponent<TextLabel>();
  auto& fixed = plain.AddComponent<Localize>();
  fixed.positionFix = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // The locale is still es-ES from above, hence the third entry, (7, 8, 9).
  fixed.LocalizeTextLabel();
  EXPECT_EQ(plain.transform().localPosition(), glm::vec3(7, 8, 9));
  // Fixes short of the locale in use are reported, not read past their end.
  LogCapture logs;
  // One entry is left while es-ES needs the third, so the lookup must notice that the list is too
  // short.
  fixed.positionFix = {{1, 2, 3}};
  fixed.LocalizeTextLabel();
  EXPECT_TRUE(logs.Contains("has no position for locale es-ES", LogLevel::Warning));
}

TEST_F(WidgetTest, APictureFollowsTheLocaleTheLastMatchWinning) {
  SceneObject& o = rt.scene().CreateObject<UiRect>("Flag");
  auto& image = o.AddComponent<UiImage>();
  const SpriteRef authored = Sprites::Solid(Color(1, 1, 1, 1));
  const SpriteRef fr1 = Sprites::Solid(Color(0, 0, 1, 1));
  const SpriteRef fr2 = Sprites::Solid(Color(1, 0, 0, 1));
  // The authored picture is in place before the component is added, which has to remember it to be
  // able to return to it for a locale without an entry.
  image.sprite = authored;
  auto& byLocale = o.AddComponent<LocalizeImage>();
  // fr-FR appears twice with different pictures; the later one, fr2, must be shown. No frame runs
  // after each switch below, so the picture changes within SetLocale itself.
  byLocale.localizations = {{"fr-FR", fr1}, {"es-ES", Sprites::Solid(Color(1, 1, 0, 1))}, {"fr-FR", fr2}};
  RunFrames(1);
  EXPECT_EQ(image.sprite, authored) << "no entry for en-US: the authored picture";
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(image.sprite, fr2);
  Localization::SetLocale("en-US");
  EXPECT_EQ(image.sprite, authored);
}

// ------------------------------------------------------------------------------------------
// Widgets

TEST_F(WidgetTest, TheMusicToggleFlipsTheFlagShowsItAndSavesEachTime) {
  const test::TempFolder dir("qs_mute_");
  // Points the saved profile at a temporary folder, so the test neither reads nor overwrites a
  // real one.
  Device::SetPersistentDataPath(dir.str());
  SceneObject& o = rt.scene().CreateObject<UiRect>("Music");
  auto& image = o.AddComponent<UiImage>();
  auto& mute = o.AddComponent<MuteMusicButton>();
  const SpriteRef playing = Sprites::Solid(Color(0, 1, 0, 1));
  const SpriteRef muted = Sprites::Solid(Color(1, 0, 0, 1));
  // The order matters: the first sprite is shown while music plays, the second while it is muted.
  mute.musicSprites = {playing, muted};
  mute.musicImage = &image;
  RunFrames(1);
  ASSERT_NE(mute.playerProfile, nullptr);
  // The starting flag is read instead of assumed, and the expectations below are written relative
  // to it.
  const bool before = mute.playerProfile->muteMusic;
  EXPECT_EQ(image.sprite, before ? muted : playing);
  // Loads a fresh object from disk on each call, so the check sees what was written and not the
  // profile held in memory.
  auto saved = [&] {
    PlayerProfileSO onDisk;
    onDisk.Load();
    return onDisk.muteMusic;
  };
  mute.ToggleMuteMusic();
  EXPECT_EQ(mute.playerProfile->muteMusic, !before);
  EXPECT_EQ(image.sprite, before ? playing : muted);
  EXPECT_EQ(saved(), !before);
  // The second press returns the flag to its first value. A button that saved only once would
  // leave the opposite value on disk and fail the last check.
  mute.ToggleMuteMusic();
  EXPECT_EQ(mute.playerProfile->muteMusic, before);
  EXPECT_EQ(saved(), before) << "saved again";
}

TEST_F(WidgetTest, TheClickSoundRaisesItsPresetAndNothingWithoutOne) {
  SceneObject& o = NewObject("Button");
  auto& click = o.AddComponent<ClickSound>();
  click.Clicked();  // no preset: nothing, no error
  FXSO preset;
  preset.sfxList = {AudioClips::Load("button_click")};
  click.buttonClickFX = &preset;
  click.Clicked();
  // The stamps are looked up by clip name; finding this one shows that the click reached the
  // shared audio player.
  EXPECT_EQ(AudioInstance::instance()->playerClipAtPointStamp.count("button_click"), 1u);
}

TEST_F(WidgetTest, ALinkOpensOnlyHttpAndHttpsThroughTheDevicesOpener) {
  // A stand-in for the system's opener on PATH, which writes down what it was asked to open.
  const fs::path dir = test::MakeTempDir("qs_link_");
  const fs::path opened = dir / "opened.txt";
  {
    std::ofstream script(dir / "xdg-open");
    // The script writes each argument on a line of its own, so a link split at some character
    // would show up as extra lines.
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
  }
  // The file must be executable, or the search along PATH would pass over it.
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string path = dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ScopedEnv onPath("PATH", path.c_str());
  auto& link = NewObject("Link").AddComponent<OpenLink>();
  // Besides other schemes, the list has a text that an opener could read as an option, an empty
  // one, an https link without a host and one with a raw space. Each must return false and log the
  // error.
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org/", "-help", "",
                              "https://", "https://example.org/a page"}) {
    link.url = refused;
    LogCapture logs;
    EXPECT_FALSE(link.DoOpenLink()) << refused;
    EXPECT_TRUE(logs.Contains("only http and https links are opened", LogLevel::Error)) << refused;
  }
  // The characters ?, & and ; mean something to a shell. Arriving unchanged, they show that the
  // link was passed as a plain argument.
  link.url = "https://example.org/a%20page?q=1&x=;rm";
  EXPECT_TRUE(link.DoOpenLink());
  PointerEventData press(nullptr);
  link.url = "http://example.org/";
  // The second link goes through the pointer handler, so both ways of opening are covered.
  link.OnPointerDown(press);
  std::string text;
  // The openers finish on their own time, so the file is polled until it has two lines, for at
  // most 100 waits of 20 ms, about two seconds.
  for (int i = 0; i < 100 && std::count(text.begin(), text.end(), '\n') < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = test::ReadFile(opened.string());
  }
  // Each opener runs on its own, so the two lines may land in either order.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // After sorting, the http link comes first, because the colon orders before the letter s.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"http://example.org/", "https://example.org/a%20page?q=1&x=;rm"}))
      << "each link reaches the opener whole, as one argument";
  fs::remove_all(dir);
}

TEST_F(WidgetTest, TheLogoCardDrawsOneOfItsLogos) {
  const std::vector<SpriteRef> logos = {Sprites::Solid(Color(1, 0, 0, 1)), Sprites::Solid(Color(0, 1, 0, 1)),
                                        Sprites::Solid(Color(0, 0, 1, 1))};
  std::vector<int> seen(3, 0);
  // A fixed seed makes the 60 draws repeatable. An even draw gives about 20 for each logo, so
  // asking for more than 5 leaves wide room while still catching a logo that is hardly ever
  // picked.
  Random::Seed(5);
  for (int i = 0; i < 60; ++i) {
    SpriteRenderer* sprite = nullptr;
    {
      BuildScope build(rt.scene());  // it picks when created, with its logos set
      SceneObject& o = NewObject("Logo");
      sprite = &o.AddComponent<SpriteRenderer>();
      o.AddComponent<LogoCard>().logos = logos;
    }
    // The comparison adds one to the count of the matching logo. It stands after the inner block
    // because the card picks only when the build scope closes.
    for (int k = 0; k < 3; ++k) seen[static_cast<size_t>(k)] += sprite->sprite == logos[static_cast<size_t>(k)];
  }
  for (int k = 0; k < 3; ++k) EXPECT_GT(seen[static_cast<size_t>(k)], 5) << k;
}

}  // namespace
}  // namespace qs
