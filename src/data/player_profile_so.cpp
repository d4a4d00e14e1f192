#include "data/player_profile_so.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/content/paths.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/tasks/tasks.h"

namespace qs {
namespace {

// A profile is a few hundred bytes; anything past this is not one.
constexpr size_t kMaxFileBytes = 1u << 20;

}  // namespace

std::string PlayerProfileSO::path() { return Paths::Join(Device::PersistentDataPath(), FILE_NAME); }

std::string PlayerProfileSO::ToFileText() const { return JsonFields::ToJson(*this); }

JsonReadResult PlayerProfileSO::FromFileText(std::string_view text) {
  // The JSON reader lets some bad texts (a number too large for a double, "1e999") escape
  // as an exception rather than a failed read; a profile file must never stop the game.
  try {
    return JsonFields::FromJson(text, *this);
  } catch (const nlohmann::json::exception& e) {
    return {false, std::string("not valid JSON: ") + e.what()};
  }
}

void PlayerProfileSO::Load() {
  // Filled once: applying the defaults again would wipe what this run changed but has not
  // saved (a nickname typed in the menu, a best score) at the next scene change.
  if (filled) return;
  filled = true;
  const std::string file = path();
  if (!Files::Exists(file)) {
    Log::Warning("Profile not found, setting default values.");
    ApplyNoFileDefaults();
    return;
  }
  // A file that exists but cannot be read is kept aside like a corrupt one: a Save over it
  // would lose it for good.
  std::optional<std::string> text = Files::ReadAllText(file, kMaxFileBytes);
  JsonReadResult result = text ? FromFileText(*text) : JsonReadResult{false, "the file cannot be read"};
  if (result) {
    loaded = true;
    return;
  }
  const std::string kept = KeepAside(file);
  if (kept.empty()) {
    Log::Error("The profile " + file + " does not read (" + result.error +
               ") and could not be moved aside; setting default values.");
  } else {
    Log::Error("The profile " + file + " does not read (" + result.error + "); it is kept as " + kept +
               " and default values are set.");
  }
  ApplyNoFileDefaults();
}

namespace {

// Saves come from the frame thread (Save) and from workers (SaveAsync): each text is numbered
// when it is taken, and one older than the text already in place is not written.
struct SaveOrder {
  std::mutex mutex;
  std::atomic<uint64_t> taken{0};
  uint64_t written = 0;  // guarded by mutex
};

SaveOrder& Order() {
  // The process's, not a runtime's: the file is the machine's, and a save still running for a
  // runtime that has ended must not overwrite the newer text of the next one.
  static SaveOrder order;
  return order;
}

bool WriteInOrder(const std::string& file, const std::string& text, uint64_t number) {
  SaveOrder& order = Order();
  std::lock_guard<std::mutex> lock(order.mutex);
  if (number < order.written) return true;  // a newer text is in place already
  if (!Files::WriteAllText(file, text)) {
    Log::Error("The profile was not saved to " + file + "; the previous file is unchanged.");
    return false;
  }
  order.written = number;
  return true;
}

}  // namespace

bool PlayerProfileSO::Save() const { return WriteInOrder(path(), ToFileText(), ++Order().taken); }

Task<bool> PlayerProfileSO::SaveAsync() const {
  return Tasks::Run(
      [file = path(), text = ToFileText(), number = ++Order().taken] { return WriteInOrder(file, text, number); });
}

void PlayerProfileSO::ApplyNoFileDefaults() {
  nickname.clear();
  dockname.clear();
  country.clear();
  highscore = 0;
  isGirl = false;
  playOnline = false;
  newAccount = true;
  tutorialOn = true;
  invertYAxisOn = true;
}

std::string PlayerProfileSO::KeepAside(const std::string& file) { return Files::KeepAside(file); }

}  // namespace qs
