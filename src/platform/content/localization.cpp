/*
 * Turns text keys into strings of the current locale, using tables read from JSON files on first
 * use and then kept per runtime. Switching the locale loads its table, records the new id under
 * the state's mutex and, with the mutex released, calls the listeners. Lookups take the same mutex
 * and return copies, so a later reload cannot invalidate a caller's string. Upper-casing works on
 * UTF-8 bytes and touches no shared state.
 */
#include "platform/content/localization.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/content/paths.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Capped like the data assets: a table is content of the same kind.
constexpr size_t kMaxTableBytes = 16u << 20;

// The runtime's locale.
struct State {
  std::mutex mutex;
  int current = 0;
  std::map<int, Table> tables;  // loaded ones; a missing file is an empty table, logged once
  // Shared so that a subscription can tell whether its runtime is still there.
  std::shared_ptr<LocaleListeners> listeners = std::make_shared<LocaleListeners>();
};

State& TheState() { return Runtime::Current().Service<State>(); }

Table LoadTable(const std::string& locale) {
  const std::string path = Localization::TablePath(locale);
  if (!Files::Exists(path)) {
    Log::Error("Localisation table not found: " + path + "; showing keys instead of texts");
    return {};
  }
  std::optional<std::string> text = Files::ReadAllText(path, kMaxTableBytes);
  if (!text) {
    Log::Error("Localisation table " + path + " does not read; showing keys instead of texts");
    return {};
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // check catches together with valid JSON of another kind, such as an array.
  auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("Localisation table " + path + " is not a JSON object; showing keys instead");
    return {};
  }
  Table table;
  for (const auto& item : json.items()) {
    if (item.value().is_string()) {
      table.emplace(item.key(), item.value().get<std::string>());
    } else {
      Log::Warning("Localisation table " + path + ": '" + item.key() + "' is not a text");
    }
  }
  return table;
}

// The caller must hold s.mutex, and id must be a valid index into LocaleNames(), as it is used
// unchecked. A failed load is stored as an empty table, so later lookups do not try the file
// again. The reference survives the loading of other tables, since std::map does not move its
// nodes, but not Reload.
const Table& TableLocked(State& s, int id) {
  auto it = s.tables.find(id);
  if (it == s.tables.end()) {
    it = s.tables.emplace(id, LoadTable(Localization::LocaleNames()[id])).first;
  }
  return it->second;
}

}  // namespace

int LocaleListeners::Add(std::function<void()> listener) {
  // Ids start at 1 and are not reused after a removal, which leaves 0 free to mean no listener in
  // LocaleSubscription.
  int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void LocaleListeners::Remove(int id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; }),
      listeners_.end());
}

void LocaleListeners::Invoke() const {
  // Callbacks may add or remove listeners, which would invalidate iterators into listeners_, so
  // the loop walks a copy. A listener removed during the round is still called in it.
  auto snapshot = listeners_;
  for (const auto& entry : snapshot) entry.second();
}

int CurrentLocaleListeners::Add(std::function<void()> listener) const {
  return TheState().listeners->Add(std::move(listener));
}
void CurrentLocaleListeners::Remove(int id) const { TheState().listeners->Remove(id); }
LocaleSubscription CurrentLocaleListeners::Subscribe(std::function<void()> listener) const {
  const std::shared_ptr<LocaleListeners>& listeners = TheState().listeners;
  return LocaleSubscription(listeners, listeners->Add(std::move(listener)));
}
void CurrentLocaleListeners::Invoke() const { TheState().listeners->Invoke(); }

const std::vector<std::string>& Localization::LocaleNames() {
  static const std::vector<std::string> names = {"en-US", "fr-FR", "es-ES"};
  return names;
}

bool Localization::SetLocale(std::string_view name) {
  const auto& names = LocaleNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) {
    Log::Error("Unknown locale '" + std::string(name) + "'");
    return false;
  }
  return SetLocale(static_cast<int>(it - names.begin()));
}

bool Localization::SetLocale(int id) {
  if (id < 0 || id >= static_cast<int>(LocaleNames().size())) {
    Log::Error("Unknown locale id " + std::to_string(id));
    return false;
  }
  {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Comes before the comparison, so choosing the locale that is already current still loads its
    // table, for instance after Reload.
    TableLocked(s, id);
    if (s.current == id) return true;
    s.current = id;
  }
  // The mutex is released by now because a listener may call Text, which locks it again;
  // std::mutex is not recursive, so holding it here would deadlock.
  OnLocaleChanged.Invoke();
  return true;
}

const std::string& Localization::CurrentLocaleName() { return LocaleNames()[CurrentLocaleId()]; }

int Localization::CurrentLocaleId() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.current;
}

std::string Localization::Text(std::string_view key) {
  if (key.empty()) return {};
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  const Table& table = TableLocked(s, s.current);
  auto it = table.find(key);
  return it == table.end() ? std::string(key) : it->second;
}

std::string Localization::UpperText(std::string_view key) { return ToUpper(Text(key)); }

std::string Localization::ToUpper(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Zero stands for a missing next byte, so a lone 0xC3 at the end matches no pair and is copied
    // unchanged.
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (byte >= 'a' && byte <= 'z') {
      out += static_cast<char>(byte - 'a' + 'A');
    } else if (byte == 0xC3 && next >= 0xA0 && next <= 0xBF) {
      // U+00E0..U+00FF: the lower-case Latin-1 letters sit 0x20 above their capitals, except
      // the division sign (U+00F7) and ÿ, whose capital is U+0178.
      if (next == 0xB7) {
        out += "\xC3\xB7";
      } else if (next == 0xBF) {
        out += "\xC5\xB8";
      } else {
        out += static_cast<char>(0xC3);
        // For é, C3 A9 in hex, the second byte becomes A9 - 20 = 89, giving C3 89, which is É.
        out += static_cast<char>(next - 0x20);
      }
      ++i;
    } else if (byte == 0xC5 && next == 0x93) {  // œ -> Œ
      out += "\xC5\x92";
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string Localization::TablePath(std::string_view locale) {
  return Paths::Join(Paths::Join(Paths::AssetsDir(), "locales"), std::string(locale) + ".json");
}

void Localization::Reload() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The current locale stays as it is and no listener is called; the next Text or SetLocale reads
  // the file again.
  s.tables.clear();
}

}  // namespace qs
