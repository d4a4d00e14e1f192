#include "platform/device/device.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

extern char** environ;

namespace qs {
namespace {

// The runtime's data folder (--data-dir).
struct DataFolder {
  std::mutex mutex;
  std::string override;
  std::string created;  // the folder already made, so it is not checked on every call
};

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

std::string DefaultDataFolder() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/quayside";
  }
  std::string home = HomeFolder();
  if (home.empty()) {
    Log::Warning("No home folder; keeping the game's data in ./quayside-data");
    return "quayside-data";
  }
  return home + "/.local/share/quayside";
}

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
  std::string dir = f.override.empty() ? DefaultDataFolder() : f.override;
  if (f.created != dir && Files::CreateDirectories(dir)) f.created = dir;
  return dir;
}

std::string Device::PersistentDataFolder() {
  DataFolder& f = Runtime::Current().Service<DataFolder>();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.override.empty() ? DefaultDataFolder() : f.override;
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
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return std::nullopt;  // spaces and control characters
  }
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

bool Device::OpenURL(std::string_view url) {
  std::optional<std::vector<std::string>> command = OpenUrlCommand(url);
  if (!command) {
    Log::Error("Not opening '" + std::string(url) + "': only http and https links are opened");
    return false;
  }
  std::vector<char*> argv;
  for (std::string& arg : *command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("Cannot open " + std::string(url) + ": " + argv[0] + ": " + std::strerror(rc));
    return false;
  }
  // Reap the opener when it ends so it does not linger as a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace qs
