/*
 * Works out the persistent data folder, with a per-runtime override guarded by a mutex, and
 * decides which links may be opened, returning the command as separate arguments.
 */
#include "platform/device/device.h"

#include <mutex>

#include "platform/device/device_os.h"
#include "platform/device/files.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime's data folder (--data-dir).
struct DataFolder {
  std::mutex mutex;
  std::string override;
  std::string created;  // the folder already made, so it is not checked on every call
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string Device::PersistentDataPath() {
  DataFolder& f = Runtime::Current().Service<DataFolder>();
  std::lock_guard<std::mutex> lock(f.mutex);
  std::string dir = f.override.empty() ? device_os::DefaultDataFolder() : f.override;
  // The folder is remembered only once creation succeeds, so a failure is tried again on the next
  // call. A changed override differs from the remembered name and is created in turn. The path is
  // returned either way.
  if (f.created != dir && Files::CreateDirectories(dir)) f.created = dir;
  return dir;
}

std::string Device::PersistentDataFolder() {
  DataFolder& f = Runtime::Current().Service<DataFolder>();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.override.empty() ? device_os::DefaultDataFolder() : f.override;
}

void Device::SetPersistentDataPath(std::string dir) {
  DataFolder& f = Runtime::Current().Service<DataFolder>();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.override = std::move(dir);
}

std::optional<std::vector<std::string>> Device::OpenUrlCommand(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return std::nullopt;
  }
  if (url.size() == schemeLength) return std::nullopt;  // no host
  for (char c : url) {
    // Where char is signed, bytes of 0x80 and above would be negative and fail the test below;
    // unsigned, they pass.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return std::nullopt;  // spaces and control characters
  }
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

}  // namespace qs
