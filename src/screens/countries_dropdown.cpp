/*
 * Turns a fixed table of country keys into a sorted list of translated names and keeps the way
 * back from name to key. Awake finds the drop-down and builds the list; BuildOptions can run again
 * after a change of language. The selection is carried across a rebuild by key, because both the
 * names and their order may differ between locales. previousNames_ links the two builds: it holds
 * the names of the options now on show.
 */
#include "screens/countries_dropdown.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/content/localization.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/dropdown.h"

namespace qs {
namespace {
// As profiles and the backend store them; "Mauritaria" is spelt as stored.
constexpr std::array<std::string_view, 35> kCountryKeys = {"Belgium",
                                                           "Cyprus",
                                                           "Denmark",
                                                           "France",
                                                           "Greece",
                                                           "Italy",
                                                           "Malta",
                                                           "Norway",
                                                           "Portugal",
                                                           "Slovenia",
                                                           "Spain",
                                                           "Sweden",
                                                           "United Kingdom",
                                                           "Brazil",
                                                           "Chile",
                                                           "Colombia",
                                                           "Ecuador",
                                                           "El Salvador",
                                                           "Guatemala",
                                                           "Nicaragua",
                                                           "Paraguay",
                                                           "Dominican Republic",
                                                           "Uruguay",
                                                           "Venezuela",
                                                           "United States of America",
                                                           "Canada",
                                                           "Benin",
                                                           "Ivory Coast",
                                                           "Gambia",
                                                           "Ghana",
                                                           "La Réunion",
                                                           "Mauritaria",
                                                           "Senegal",
                                                           "Togo",
                                                           "Australia"};
}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const std::string_view> CountriesDropdown::Keys() { return kCountryKeys; }

// Names come from the locale current at the call, so a map taken before a change of language no
// longer matches the options. Should two keys share a name, emplace keeps the first in table
// order.
std::map<std::string, std::string> CountriesDropdown::PrepareCountryKeys() {
  std::map<std::string, std::string> keys;
  for (std::string_view key : kCountryKeys) keys.emplace(Localization::UpperText(key), std::string(key));
  return keys;
}

// A drop-down set in the scene data wins; the object's own is looked up only when none was given.
void CountriesDropdown::Awake() {
  if (!dropdown) dropdown = GetComponent<Dropdown>();
  BuildOptions();
}

void CountriesDropdown::BuildOptions() {
  Dropdown* list = dropdown.get();
  if (!list) return;
  // The country shown before, by key, so a change of language keeps it.
  std::string shownKey;
  // This must come before the options are cleared and previousNames_ is replaced, since both still
  // speak the old language. On the first build previousNames_ is empty, so options authored in the
  // scene give no key.
  if (!list->options.empty() && list->value() >= 0 && list->value() < static_cast<int>(list->options.size())) {
    const std::string& shown = list->options[static_cast<size_t>(list->value())].text;
    auto it = previousNames_.find(shown);
    if (it != previousNames_.end()) shownKey = it->second;
  }
  std::vector<std::string> names;
  for (std::string_view key : kCountryKeys) names.push_back(Localization::UpperText(key));
  // The sort puts names in byte order, so an option's index is unrelated to its place in
  // kCountryKeys.
  std::sort(names.begin(), names.end());
  list->ClearOptions();
  list->AddOptions(names);
  previousNames_ = PrepareCountryKeys();
  // Say "Spain" was shown and now translates to "ESPAGNE": that name is searched in the sorted
  // list and its index selected. No notification is sent, as the country itself has not changed.
  if (!shownKey.empty()) {
    const std::string name = Localization::UpperText(shownKey);
    auto at = std::find(names.begin(), names.end(), name);
    if (at != names.end()) list->SetValueWithoutNotify(static_cast<int>(at - names.begin()));
  }
}

}  // namespace qs
