// CountriesDropdown: fills the drop-down list of its object with the upper-case names of the
// country keys in the current locale, sorted; PrepareCountryKeys maps those shown names back
// to the keys that profiles and the backend store.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Dropdown;

class CountriesDropdown : public Component {
 public:
  ObjRef<Dropdown> dropdown;  // the drop-down of the same object

  // The keys in their fixed order ("Spain" is a new player's country).
  static std::span<const std::string_view> Keys();
  static constexpr std::string_view DEFAULT_COUNTRY = "Spain";
  // Shown name (upper-case, current locale) -> key.
  static std::map<std::string, std::string> PrepareCountryKeys();

  // Rebuilds the options in the current locale (at creation, and after a change of language),
  // keeping the country that was shown when there was one.
  void BuildOptions();
  void Awake() override;

 private:
  std::map<std::string, std::string> previousNames_;  // the options' names -> keys
};

}  // namespace qs
