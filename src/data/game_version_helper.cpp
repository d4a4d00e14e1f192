#include "data/game_version_helper.h"

#include <memory>

#include "platform/content/install_layout.h"
#include "platform/content/paths.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

#ifndef QS_BUILD_DIR
#define QS_BUILD_DIR ""
#endif

namespace qs {
namespace {

// The runtime's version, read on first use, and the folder a test reads it from.
struct VersionState {
  std::unique_ptr<GameVersionHelper> helper;
  std::string folder;
};

VersionState& State() { return Runtime::Current().Service<VersionState>(); }

}  // namespace

GameVersionHelper& GameVersionHelper::instance() {
  std::unique_ptr<GameVersionHelper>& slot = State().helper;
  if (!slot) {
    slot.reset(new GameVersionHelper());
    slot->Init();
  }
  return *slot;
}

void GameVersionHelper::SetFolderForTests(std::string folder) { State().folder = std::move(folder); }

std::vector<std::string> GameVersionHelper::SearchFolders() {
  if (const std::string& folder = State().folder; !folder.empty()) return {folder};
  std::vector<std::string> folders;
  if (std::string own = InstallLayout::ProgramDir(); !own.empty()) folders.push_back(std::move(own));
  // An installed program reads the file of its own package and never that of the folder it
  // happened to be built in, which may hold another build's number or be gone.
  if (const std::string& installed = InstallLayout::InstalledDataDir(); !installed.empty()) {
    folders.push_back(installed);
    return folders;
  }
  const std::string build = QS_BUILD_DIR;
  if (!build.empty() && (folders.empty() || folders.front() != build)) folders.push_back(build);
  return folders;
}

std::optional<GameVersion> GameVersionHelper::Parse(std::string_view text) {
  // The JSON reader lets some bad texts (a number too large for a double, "1e999") escape
  // as an exception rather than a failed read.
  try {
    return JsonFields::Parse<GameVersion>(text);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

void GameVersionHelper::Init() {
  std::optional<GameVersion> read;
  for (const std::string& folder : SearchFolders()) {
    const std::string file = Paths::Join(folder, fileName);
    if (!Files::Exists(file)) continue;
    std::optional<std::string> text = Files::ReadAllText(file);
    read = text ? Parse(*text) : std::nullopt;
    break;
  }
  if (!read) {
    Log::Error("Cannot load game data!");
    loadedData = GameVersion("0", "0");
    return;
  }
  loadedData = std::move(*read);
}

}  // namespace qs
