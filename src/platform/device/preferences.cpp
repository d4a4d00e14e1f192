/*
 * Keeps whole-number settings in memory per runtime and mirrors them to one JSON file. Each access
 * to the values takes the store's lock and loads the file if that has not happened yet, so callers
 * need no set-up call. Changes stay in memory, marked dirty, until Save writes them.
 */
#include "platform/device/preferences.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

using Json = nlohmann::ordered_json;

// The runtime's preferences, as read from its data folder.
struct Store {
  // Guards all the fields below. It is not recursive, so code holding it, such as LoadLocked, must
  // not call GetInt, SetInt, HasKey, Save or Reload.
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, int> values;
};

Store& TheStore() { return Runtime::Current().Service<Store>(); }

// Unsigned and signed numbers are read apart so that neither wraps before the range check:
// 3000000000 gives nullopt, not a negative int. Fractions such as 1.0 are refused as well.
std::optional<int> AsInt(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (std::in_range<int>(u)) return static_cast<int>(u);
  } else if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (std::in_range<int>(i)) return static_cast<int>(i);
  }
  return std::nullopt;
}

// A bad file costs the preferences, never the run: it is logged and read as empty.
void LoadLocked(Store& s) {
  if (s.loaded) return;
  // Set before reading, so a missing or bad file is tried once and not at every access.
  s.loaded = true;
  s.dirty = false;
  s.values.clear();
  const std::string path = Preferences::FilePath();
  std::optional<std::string> text = Files::ReadAllText(path);
  if (!text) return;
  Json json = Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("Preferences file " + path + " is not a JSON object; starting with no preferences");
    return;
  }
  for (const auto& item : json.items()) {
    if (std::optional<int> value = AsInt(item.value())) {
      s.values[item.key()] = *value;
    } else {
      Log::Warning("Preferences file " + path + ": ignoring '" + item.key() + "', not a whole number");
    }
  }
}

}  // namespace

std::string Preferences::FilePath() { return Device::PersistentDataPath() + "/" + FILE_NAME; }

int Preferences::GetInt(const std::string& key, int defaultValue) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  LoadLocked(s);
  auto it = s.values.find(key);
  return it == s.values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  LoadLocked(s);
  auto [it, inserted] = s.values.try_emplace(key, value);
  // Storing the value already there leaves the store clean, and Save then skips the write.
  if (inserted || it->second != value) s.dirty = true;
  it->second = value;
}

bool Preferences::HasKey(const std::string& key) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  LoadLocked(s);
  return s.values.count(key) != 0;
}

bool Preferences::Save() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  LoadLocked(s);
  if (!s.dirty) return true;
  Json json = Json::object();
  for (const auto& [key, value] : s.values) json[key] = value;
  // The replace handler keeps a key that is not valid UTF-8 from throwing. On failure dirty stays
  // set, so the next Save tries again.
  if (!Files::WriteAllText(FilePath(), json.dump(-1, ' ', false, Json::error_handler_t::replace))) {
    return false;
  }
  s.dirty = false;
  return true;
}

void Preferences::Reload() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Only the flag is reset here; LoadLocked itself clears the values and the dirty mark.
  s.loaded = false;
  LoadLocked(s);
}

}  // namespace qs
