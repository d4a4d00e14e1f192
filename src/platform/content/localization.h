// Localisation: one string table per locale, <assets>/locales/<locale>.json (resource name
// "Locales/" + locale), a flat JSON object of key -> text. Keys double as fallback texts. The
// current locale, its loaded tables and the listeners belong to the current runtime.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

// Callbacks run after the current locale changed (labels that follow the locale).
class LocaleListeners {
 public:
  int Add(std::function<void()> listener);
  void Remove(int id);
  // Runs every listener; ones added or removed meanwhile take effect from the next call.
  void Invoke() const;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

// One locale listener as an object: it listens from the moment it is made until it is destroyed
// (or Reset), so it ends with whatever owns it. It belongs to the runtime current when it was
// made; one that outlives that runtime removes nothing.
class LocaleSubscription {
 public:
  LocaleSubscription() = default;
  LocaleSubscription(std::weak_ptr<LocaleListeners> listeners, int id) : listeners_(std::move(listeners)), id_(id) {}
  LocaleSubscription(LocaleSubscription&& other) noexcept { *this = std::move(other); }
  LocaleSubscription& operator=(LocaleSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      listeners_ = std::move(other.listeners_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  LocaleSubscription(const LocaleSubscription&) = delete;
  LocaleSubscription& operator=(const LocaleSubscription&) = delete;
  ~LocaleSubscription() { Reset(); }

  void Reset() {
    if (std::shared_ptr<LocaleListeners> l = listeners_.lock(); l && id_ != 0) l->Remove(id_);
    listeners_.reset();
    id_ = 0;
  }
  bool listening() const { return id_ != 0 && !listeners_.expired(); }

 private:
  std::weak_ptr<LocaleListeners> listeners_;
  int id_ = 0;
};

// Localization::OnLocaleChanged: reads like a field and reaches the current runtime's
// listeners.
class CurrentLocaleListeners {
 public:
  int Add(std::function<void()> listener) const;
  void Remove(int id) const;
  // The same as Add, ending when the subscription goes.
  LocaleSubscription Subscribe(std::function<void()> listener) const;
  void Invoke() const;
};

class Localization {
 public:
  // Locale names in id order: "en-US" = 0, "fr-FR" = 1, "es-ES" = 2.
  static const std::vector<std::string>& LocaleNames();
  // Makes the locale current and loads its table; an unknown locale is logged and changes
  // nothing. Listeners hear of real changes only.
  static bool SetLocale(std::string_view name);
  static bool SetLocale(int id);
  static const std::string& CurrentLocaleName();
  static int CurrentLocaleId();

  // The current locale's text for key; the key itself when the table lacks it; "" for "".
  static std::string Text(std::string_view key);
  // Text(key) in upper case (see ToUpper).
  static std::string UpperText(std::string_view key);
  // Upper case for ASCII, the Latin-1 letters (é -> É, ñ -> Ñ, ÿ -> Ÿ) and œ -> Œ, which
  // covers French and Spanish; other characters, and bytes that are not UTF-8, stay as they are.
  static std::string ToUpper(std::string_view utf8);

  static std::string TablePath(std::string_view locale);
  // Forgets the loaded tables (tests point the assets folder elsewhere); they load again on use.
  static void Reload();

  static constexpr CurrentLocaleListeners OnLocaleChanged{};
};

}  // namespace qs
