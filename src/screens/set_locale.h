// SetLocale: picks the locale when its scene starts. A locale named for the run (--locale)
// wins; then the language the player chose on the profile screen (kept in the preferences);
// otherwise the system language decides: French starts in "fr-FR", Spanish in "es-ES",
// anything else in "en-US".
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace qs {

class SetLocale : public Component {
 public:
  // Preferences key of the language the player chose: a locale id (0 en-US, 1 fr-FR, 2 es-ES).
  static constexpr const char* LANGUAGE_KEY = "LANGUAGE";

  // The locale the current runtime's run asked for; "" for none (the system language decides).
  static void SetRunLocale(std::string locale);
  static const std::string& runLocale();
  // The locale of a language code ("fr", "es", "en", ...).
  static std::string LocaleForLanguage(std::string_view language);
  // The locale a scene starts in: the run's, else the player's choice, else the system language's.
  static std::string StartLocale();

  // Makes StartLocale() current.
  void Awake() override;
};

}  // namespace qs
