// The parts of Device that ask the operating system: the home folder and the XDG data folder,
// and the desktop's opener for links (xdg-open). The browser's are in device_os_web.cpp.
#include "platform/device/device_os.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/log.h"

extern char** environ;

namespace qs {
namespace {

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

}  // namespace

namespace device_os {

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

}  // namespace device_os

bool Device::OpenURL(std::string_view url) {
  std::optional<std::vector<std::string>> command = Device::OpenUrlCommand(url);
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
