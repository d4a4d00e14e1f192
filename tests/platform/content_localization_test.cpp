/*
 * Checks how keys become localised texts, how the locale is switched and who is told about it.
 * Choosing a locale and having its table are separate matters: a listed locale can be set even if
 * its table is absent or refused, and then the keys themselves are shown. The static calls act on
 * the state of the current runtime, so the fixture makes a new one for each test, and one test
 * nests a second to show that listeners belong to the runtime they joined.
 */
#include "platform/content/localization.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

// Test tables: en-US and fr-FR exist, es-ES does not. A fresh runtime starts in en-US with no
// table read yet.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsDir((std::filesystem::path(__FILE__).parent_path() / "data" / "assets").string());
  }
  Runtime rt;
};

TEST_F(LocalizationTest, LocalesHaveFixedIdsAndCanBeSetByNameOrId) {
  // An id is a position in this list, counted from 0, so reordering the names would change what
  // each id means.
  EXPECT_EQ(Localization::LocaleNames(), (std::vector<std::string>{"en-US", "fr-FR", "es-ES"}));
  ASSERT_TRUE(Localization::SetLocale(1));
  EXPECT_EQ(Localization::CurrentLocaleName(), "fr-FR");
  ASSERT_TRUE(Localization::SetLocale("es-ES"));
  EXPECT_EQ(Localization::CurrentLocaleId(), 2);
}

TEST_F(LocalizationTest, AnUnknownLocaleIsLoggedAndChangesNothing) {
  Localization::SetLocale("fr-FR");
  // Starts after the valid switch, so only the three refusals are counted. The ids 3 and -1 lie
  // just outside the range 0 to 2.
  LogCapture log;
  EXPECT_FALSE(Localization::SetLocale("de-DE"));
  EXPECT_FALSE(Localization::SetLocale(3));
  EXPECT_FALSE(Localization::SetLocale(-1));
  EXPECT_EQ(Localization::CurrentLocaleName(), "fr-FR");
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(LocalizationTest, TextFallsBackToTheKeyAndIsEmptyForAnEmptyKey) {
  EXPECT_EQ(Localization::Text("Hello"), "Hello, docker");
  EXPECT_EQ(Localization::Text("Only in French"), "Only in French");
  EXPECT_EQ(Localization::Text("Invalid session token"), "Invalid session token");
  EXPECT_EQ(Localization::Text(""), "");
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(Localization::Text("Play"), "Jouer");
  EXPECT_EQ(Localization::Text("Only in French"), "Seulement en français");
  // English is no second choice: a key that French lacks gives the key itself, not the English
  // "Hello, docker".
  EXPECT_EQ(Localization::Text("Hello"), "Hello");
}

TEST_F(LocalizationTest, AnEntryThatIsNotATextIsSkippedWithAWarning) {
  // The table is read on the first lookup, so the capture has to be in place before Text is
  // called.
  LogCapture log;
  EXPECT_EQ(Localization::Text("Count"), "Count");
  EXPECT_TRUE(log.Contains("'Count'", LogLevel::Warning));
}

TEST_F(LocalizationTest, AMissingTableIsLoggedOnceAndKeysStandIn) {
  LogCapture log;
  ASSERT_TRUE(Localization::SetLocale("es-ES"));
  EXPECT_EQ(Localization::Text("Play"), "Play");
  EXPECT_EQ(Localization::UpperText("Play"), "PLAY");
  // Two lookups give one error, so the second does not report the missing table again.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("es-ES.json", LogLevel::Error));
}

TEST_F(LocalizationTest, ATableThatIsNotARegularFileIsRefusedAndKeysStandIn) {
  const test::TempFolder folder("qs_locales_");
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "locales");
  // Opening a fifo without a writer blocks, and /dev/zero never ends, so a loader that simply read
  // the file would hang here. The link shows that the kind of its target counts.
  ASSERT_EQ(mkfifo((dir / "locales" / "fr-FR.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "locales" / "es-ES.json");
  // Needs no undoing, because SetUp points to the normal folder again before the next test.
  Paths::SetAssetsDir(dir.string());
  for (const char* locale : {"fr-FR", "es-ES"}) {
    LogCapture log;
    ASSERT_TRUE(Localization::SetLocale(locale));
    EXPECT_EQ(Localization::Text("Play"), "Play");
    EXPECT_TRUE(log.Contains(std::string(locale) + ".json: it is a", LogLevel::Error)) << locale;
    EXPECT_TRUE(log.Contains(std::string(locale) + ".json does not read", LogLevel::Error)) << locale;
  }
}

TEST_F(LocalizationTest, UpperTextTurnsTheLocalisedTextToCapitals) {
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(Localization::UpperText("Greeting"), "DÉJÀ PRÊT, ÇA VA ? ŒUVRE ET CŒUR");
  // The lookup uses the key as given and the capitals come afterwards, so a key standing in for
  // its text is capitalised too.
  EXPECT_EQ(Localization::UpperText("no such key"), "NO SUCH KEY");
  EXPECT_EQ(Localization::UpperText(""), "");
}

// No fixture here: ToUpper works on the text it is given and needs neither a runtime nor a table.
TEST(LocalizationUpperTest, CapitalisesFrenchAndSpanishLettersAndLeavesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Most accented capitals lie 0x20 below their small letters, but ÿ and œ do not, and ÷ sits
  // among the letters: shifting it would give ×. In the last case the byte C3 is not followed by a
  // continuation byte, so only that byte is passed over and the x still becomes X.
  for (const Case& c : {
           Case{"àâæçéèêëîïôùûüÿœ", "ÀÂÆÇÉÈÊËÎÏÔÙÛÜŸŒ"},
           Case{"¿qué año, señor? ¡pingüino!", "¿QUÉ AÑO, SEÑOR? ¡PINGÜINO!"},
           Case{"ÀÉ already", "ÀÉ ALREADY"},
           Case{"straße ÷ µ 5€ 日本", "STRAßE ÷ µ 5€ 日本"},  // no single-letter capital here
           Case{"bad \xC3", "BAD \xC3"},                      // cut-off UTF-8 stays as it is
           Case{"\xC3(x", "\xC3(X"},
       }) {
    EXPECT_EQ(Localization::ToUpper(c.in), c.out) << c.in;
  }
}

TEST_F(LocalizationTest, ListenersHearRealChangesUntilRemoved) {
  int calls = 0;
  std::string seen;
  int id = Localization::OnLocaleChanged.Add([&] {
    ++calls;
    seen = Localization::Text("Play");
  });
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "Jouer");  // the new table is in place when listeners run
  // Already the current locale, so nothing changes and nobody is called.
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(calls, 1);
  Localization::OnLocaleChanged.Remove(id);
  Localization::SetLocale("en-US");
  EXPECT_EQ(calls, 1);
}

// A subscription listens while it lives; one moved on keeps listening, once; one that
// outlives its runtime ends quietly.
TEST_F(LocalizationTest, ASubscriptionListensUntilItGoes) {
  int calls = 0;
  {
    LocaleSubscription first = Localization::OnLocaleChanged.Subscribe([&] { ++calls; });
    LocaleSubscription moved = std::move(first);
    EXPECT_FALSE(first.listening());
    EXPECT_TRUE(moved.listening());
    Localization::SetLocale("fr-FR");
    EXPECT_EQ(calls, 1);
  }
  Localization::SetLocale("en-US");
  EXPECT_EQ(calls, 1) << "heard after it went";

  std::optional<Runtime> other(std::in_place);
  // While the second runtime lives it is the current one, so this subscription joins its listeners
  // and not those of rt. After the reset rt is current again, and its next switch must not reach
  // the callback.
  LocaleSubscription outliving = Localization::OnLocaleChanged.Subscribe([&] { ++calls; });
  other.reset();
  EXPECT_FALSE(outliving.listening());
  Localization::SetLocale("fr-FR");
  EXPECT_EQ(calls, 1) << "another runtime's listener heard this one";
}

TEST_F(LocalizationTest, AListenerMayRemoveItselfWhileBeingCalled) {
  int calls = 0;
  // Declared ahead of the lambda, which captures it by reference: the value arrives only when Add
  // returns, and the callback reads it later.
  int id = 0;
  id = Localization::OnLocaleChanged.Add([&] {
    ++calls;
    Localization::OnLocaleChanged.Remove(id);
  });
  Localization::SetLocale("fr-FR");
  // A real change again, so the count staying at 1 shows that the removal made during the first
  // call took effect.
  Localization::SetLocale("en-US");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qs
