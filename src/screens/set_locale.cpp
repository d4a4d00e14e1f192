#include "screens/set_locale.h"

#include "platform/content/localization.h"
#include "platform/device/device.h"

namespace qs {
namespace {
std::string& RunLocale() {
  static std::string locale;
  return locale;
}
}  // namespace

void SetLocale::SetRunLocale(std::string locale) { RunLocale() = std::move(locale); }
const std::string& SetLocale::runLocale() { return RunLocale(); }

std::string SetLocale::LocaleForLanguage(std::string_view language) {
  if (language == "fr") return "fr-FR";
  if (language == "es") return "es-ES";
  return "en-US";
}

std::string SetLocale::StartLocale() {
  return RunLocale().empty() ? LocaleForLanguage(Device::SystemLanguage()) : RunLocale();
}

void SetLocale::Awake() { Localization::SetLocale(StartLocale()); }

}  // namespace qs
