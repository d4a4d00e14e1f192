/*
 * Picks the locale when the object awakes: one asked for by this run, else the saved choice, else
 * one that fits the device's language.
 */
#include "screens/set_locale.h"

#include "platform/content/localization.h"
#include "platform/device/device.h"
#include "platform/device/preferences.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {
// The locale this runtime's run asked for.
struct RunLocaleChoice {
  std::string locale;
};
// Held by the current runtime and not in a static, so each runtime has its own choice.
std::string& RunLocale() { return Runtime::Current().Service<RunLocaleChoice>().locale; }
}  // namespace

void SetLocale::SetRunLocale(std::string locale) { RunLocale() = std::move(locale); }
const std::string& SetLocale::runLocale() { return RunLocale(); }

// Only the bare codes match; "de", for instance, gives en-US.
std::string SetLocale::LocaleForLanguage(std::string_view language) {
  if (language == "fr") return "fr-FR";
  if (language == "es") return "es-ES";
  return "en-US";
}

std::string SetLocale::StartLocale() {
  if (!RunLocale().empty()) return RunLocale();
  const auto& names = Localization::LocaleNames();
  const int chosen = Preferences::GetInt(LANGUAGE_KEY, -1);
  // The preference is an index into the locale names. A missing one (-1) or one beyond the list
  // falls through to the device's language.
  if (chosen >= 0 && chosen < static_cast<int>(names.size())) return names[static_cast<size_t>(chosen)];
  return LocaleForLanguage(Device::SystemLanguage());
}

void SetLocale::Awake() { Localization::SetLocale(StartLocale()); }

}  // namespace qs
