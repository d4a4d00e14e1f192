/*
 * Gathers the text keys into one table of groups, which both the flat list and the membership test
 * read, so a group added there reaches both.
 */
#include "content/localization_keys.h"

#include <algorithm>

#include "screens/countries_dropdown.h"

namespace qs {

std::span<const LocalizationKeyGroup> LocalizationKeys::Groups() {
  // Built on the first call and kept until exit, so the returned span stays valid; a thirteenth
  // row needs the array size raised.
  static const std::array<LocalizationKeyGroup, 12> groups = {{
      {"radio: shift intro (game manager)", kShiftIntro},
      {"radio: gale and end of shift (game manager)", kShiftEvents},
      {"radio: union chatter (game manager)", kUnion},
      {"radio: tutorial and balance (spreader)", kSpreaderTutorial},
      {"radio: cargo hits (spreader)", kCargoHit},
      {"overlay popup", kPopup},
      {"main menu", kMainMenu},
      {"profile screen", kProfileScreen},
      {"online service and ranking screen", kOnline},
      {"countries (profile screen, tiny profile)", CountriesDropdown::Keys(), true},
      {"screen labels (scenes)", kScreenLabels},
      {"profile screen: options and keys", kProfileOptions},
  }};
  return groups;
}

// Keeps table order; a key listed in two groups appears twice.
std::vector<std::string_view> LocalizationKeys::All() {
  std::vector<std::string_view> keys;
  for (const LocalizationKeyGroup& group : Groups()) keys.insert(keys.end(), group.keys.begin(), group.keys.end());
  return keys;
}

bool LocalizationKeys::Contains(std::string_view key) {
  const auto& groups = Groups();
  // Exact, case-sensitive match that stops at the first group holding the key.
  return std::any_of(groups.begin(), groups.end(), [key](const LocalizationKeyGroup& group) {
    return std::find(group.keys.begin(), group.keys.end(), key) != group.keys.end();
  });
}

}  // namespace qs
