// The three locale tables against the key list: every key the game uses has a real text in
// every locale, the tables hold nothing else, the texts are clean UTF-8 the game can upper-case,
// they are translations rather than copies, country names map back to one key each, the
// game's own loader reads them, and every key literal the code looks up is on the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/localization_keys.h"
#include "platform/content/localization.h"
#include "platform/content/paths.h"
#include "platform/loop/runtime.h"
#include "screens/countries_dropdown.h"

namespace qs {
namespace {

constexpr std::array<std::string_view, 3> kLocales = {"en-US", "fr-FR", "es-ES"};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One locale file as read: the flat key -> text map, plus what was wrong with its shape.
struct LoadedTable {
  bool parsed = false;
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<std::string> repeatedKeys;  // a later copy would silently replace the earlier text
  std::vector<std::string> notTexts;      // values that are not strings
};

LoadedTable LoadTable(std::string_view locale) {
  LoadedTable table;
  const std::string text = ReadFile(Localization::TablePath(locale));
  std::vector<std::set<std::string>> seen;  // keys met so far, one set per open object
  auto track = [&](int, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
    using Event = nlohmann::ordered_json::parse_event_t;
    if (event == Event::object_start) seen.emplace_back();
    if (event == Event::object_end && !seen.empty()) seen.pop_back();
    if (event == Event::key && !seen.empty() && !seen.back().insert(parsed.get<std::string>()).second) {
      table.repeatedKeys.push_back(parsed.get<std::string>());
    }
    return true;
  };
  auto json = nlohmann::ordered_json::parse(text, track, false);
  if (json.is_discarded() || !json.is_object()) return table;
  table.parsed = true;
  for (const auto& item : json.items()) {
    if (item.value().is_string()) {
      table.texts.emplace(item.key(), item.value().get<std::string>());
    } else {
      table.notTexts.push_back(item.key());
    }
  }
  return table;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF); nullopt if invalid.
std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Characters the upper-case look-up knows (ASCII, Latin-1, œ and ÿ's capital) plus typographic
// punctuation. A letter outside these would stay small in an upper-case label.
bool IsSupported(char32_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) || c == 0x152 || c == 0x153 || c == 0x178 ||
         (c >= 0x2010 && c <= 0x2027) || c == 0x202F || c == 0x20AC;
}

class LocaleTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (std::string_view locale : kLocales) tables_.emplace(std::string(locale), LoadTable(locale));
  }
  static const LoadedTable& Table(std::string_view locale) { return tables_.at(std::string(locale)); }

  static inline std::map<std::string, LoadedTable> tables_;
};

TEST(LocalizationKeyList, KeysAreUniqueAndNonEmpty) {
  std::set<std::string_view> seen;
  for (std::string_view key : LocalizationKeys::All()) {
    EXPECT_FALSE(key.empty());
    EXPECT_TRUE(seen.insert(key).second) << "listed twice: " << key;
  }
  EXPECT_TRUE(LocalizationKeys::Contains("StartShift"));
  EXPECT_FALSE(LocalizationKeys::Contains("StartShif"));
}

// The game builds these keys from a prefix and a drawn digit, so every digit must be listed.
TEST(LocalizationKeyList, HoldsEveryComposedRadioKey) {
  struct Composed {
    std::string_view prefix;
    int count;
  };
  for (const Composed& composed : {Composed{"union", 8}, Composed{"CargoHit", 5}}) {
    for (int n = 0; n < composed.count; ++n) {
      const std::string key = std::string(composed.prefix) + std::to_string(n);
      EXPECT_TRUE(LocalizationKeys::Contains(key)) << key;
    }
  }
}

TEST_F(LocaleTables, AreFlatTablesOfTextsWithoutRepeatedKeys) {
  for (std::string_view locale : kLocales) {
    SCOPED_TRACE(std::string(locale));
    const LoadedTable& table = Table(locale);
    ASSERT_TRUE(table.parsed) << Localization::TablePath(locale) << " is not a JSON object";
    EXPECT_TRUE(table.repeatedKeys.empty()) << "repeated: " << table.repeatedKeys.front();
    EXPECT_TRUE(table.notTexts.empty()) << "not a text: " << table.notTexts.front();
  }
}

TEST_F(LocaleTables, HoldEveryListedKeyWithAText) {
  for (std::string_view locale : kLocales) {
    for (std::string_view key : LocalizationKeys::All()) {
      auto it = Table(locale).texts.find(key);
      if (it == Table(locale).texts.end()) {
        ADD_FAILURE() << locale << " lacks \"" << key << "\"";
      } else {
        EXPECT_FALSE(it->second.empty()) << locale << " has an empty text for \"" << key << "\"";
      }
    }
  }
}

TEST_F(LocaleTables, HoldNoKeyOutsideTheList) {
  for (std::string_view locale : kLocales) {
    for (const auto& [key, text] : Table(locale).texts) {
      EXPECT_TRUE(LocalizationKeys::Contains(key))
          << locale << " has \"" << key << "\", which is not in LocalizationKeys: add it there or drop it";
    }
  }
}

TEST_F(LocaleTables, TextsAreValidUtf8InCharactersTheGameUpperCases) {
  for (std::string_view locale : kLocales) {
    for (const auto& [key, text] : Table(locale).texts) {
      std::optional<std::u32string> decoded = DecodeUtf8(text);
      if (!decoded) {
        ADD_FAILURE() << locale << " \"" << key << "\" is not valid UTF-8";
        continue;
      }
      for (char32_t c : *decoded) {
        EXPECT_TRUE(IsSupported(c)) << locale << " \"" << key << "\" has U+" << std::hex << static_cast<unsigned>(c);
      }
    }
  }
}

TEST_F(LocaleTables, EnglishTextsAreWrittenOutNotTheKeys) {
  for (const LocalizationKeyGroup& group : LocalizationKeys::Groups()) {
    if (group.keysAreNames) continue;
    for (std::string_view key : group.keys) {
      auto it = Table("en-US").texts.find(key);
      if (it != Table("en-US").texts.end()) {
        EXPECT_NE(it->second, key) << group.usedBy;
      }
    }
  }
}

// Names (countries) may be spelt alike across languages; sentences and labels should not be.
TEST_F(LocaleTables, FrenchAndSpanishAreTranslationsOfTheEnglish) {
  const auto& english = Table("en-US").texts;
  for (std::string_view locale : {"fr-FR", "es-ES"}) {
    int compared = 0;
    int differing = 0;
    for (const LocalizationKeyGroup& group : LocalizationKeys::Groups()) {
      if (group.keysAreNames) continue;
      for (std::string_view key : group.keys) {
        auto en = english.find(key);
        auto other = Table(locale).texts.find(key);
        if (en == english.end() || other == Table(locale).texts.end()) continue;
        ++compared;
        if (other->second != en->second) ++differing;
      }
    }
    ASSERT_GT(compared, 0) << locale;
    EXPECT_GE(differing * 100, compared * 80)
        << locale << ": only " << differing << " of " << compared << " texts differ from the English";
  }
}

// The profile screen maps the shown (upper-case) country name back to its key.
TEST_F(LocaleTables, CountryNamesAreDistinctInEveryLocale) {
  for (std::string_view locale : kLocales) {
    std::map<std::string, std::string_view> byName;
    for (std::string_view key : CountriesDropdown::Keys()) {
      auto it = Table(locale).texts.find(key);
      if (it == Table(locale).texts.end()) continue;
      auto [previous, added] = byName.emplace(Localization::ToUpper(it->second), key);
      EXPECT_TRUE(added) << locale << ": \"" << key << "\" and \"" << previous->second << "\" both show as "
                         << previous->first;
    }
  }
}

TEST_F(LocaleTables, GameLookUpsReturnTheTableTexts) {
  Runtime rt;
  for (std::string_view locale : kLocales) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    for (const auto& [key, text] : Table(locale).texts) {
      EXPECT_EQ(Localization::Text(key), text) << locale << " \"" << key << "\"";
    }
  }
  EXPECT_EQ(Localization::UpperText("Spain"), "ESPAÑA");  // es-ES is current
}

// Calls whose string-literal arguments are localisation keys (the radio's Say helper takes a
// key too). A literal counts only when it is a whole argument, not part of an expression.
constexpr std::array<std::string_view, 6> kLookupCalls = {
    "Localization::Text(", "Localization::UpperText(", "Say(", "ShowError(", "ShowMessage(", "ShowChoose("};

// The whole-argument string literals of every look-up call in one source text.
std::vector<std::string> KeyLiterals(std::string_view source) {
  std::vector<std::string> keys;
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  auto skipSpace = [&](size_t i) {
    while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
    return i;
  };
  for (std::string_view call : kLookupCalls) {
    for (size_t at = source.find(call); at != std::string_view::npos; at = source.find(call, at + 1)) {
      if (at > 0 && isIdent(source[at - 1])) continue;  // MySay( is another function
      size_t i = skipSpace(at + call.size());
      while (i < source.size() && source[i] == '"') {
        std::string literal;
        for (++i; i < source.size() && source[i] != '"'; ++i) {
          if (source[i] == '\\' && i + 1 < source.size()) ++i;
          literal += source[i];
        }
        i = skipSpace(i + 1);
        if (i >= source.size() || (source[i] != ',' && source[i] != ')')) break;
        keys.push_back(literal);
        if (source[i] == ')') break;
        i = skipSpace(i + 1);
      }
    }
  }
  return keys;
}

TEST(LocalizationKeyScan, FindsWholeLiteralArgumentsOnly) {
  const std::string source = R"(
    Say("StartShift"); radio->MessageFromRadio(Localization::Text("union" + std::to_string(n)));
    popup.ShowMessage("Welcome", "NewUser", [this]() { Go(); });
    Localization::UpperText( "Spain" ); MySay("NotAKey"); ShowError(e.message);)";
  EXPECT_EQ(KeyLiterals(source), (std::vector<std::string>{"Spain", "StartShift", "Welcome", "NewUser"}));
}

TEST(LocalizationKeyScan, EveryKeyTheSourcesLookUpIsListed) {
  const std::filesystem::path src = std::filesystem::path(Paths::AssetsDir()).parent_path() / "src";
  if (!std::filesystem::is_directory(src)) GTEST_SKIP() << "no sources beside " << Paths::AssetsDir();
  int found = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    for (const std::string& key : KeyLiterals(ReadFile(entry.path()))) {
      ++found;
      EXPECT_TRUE(LocalizationKeys::Contains(key))
          << entry.path().string() << " looks up \"" << key << "\", which LocalizationKeys lacks";
    }
  }
  EXPECT_GT(found, 0) << "no look-ups found under " << src.string() << ": the scan has gone blind";
}

}  // namespace
}  // namespace qs
