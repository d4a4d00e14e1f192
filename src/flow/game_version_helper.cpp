#include "flow/game_version_helper.h"

#include <memory>

#include "platform/content/paths.h"
#include "platform/device/files.h"
#include "platform/device/log.h"

namespace qs {
namespace {

std::unique_ptr<GameVersionHelper>& Slot() {
  static std::unique_ptr<GameVersionHelper> helper;
  return helper;
}

}  // namespace

GameVersionHelper& GameVersionHelper::instance() {
  std::unique_ptr<GameVersionHelper>& slot = Slot();
  if (!slot) {
    slot.reset(new GameVersionHelper());
    slot->Init();
  }
  return *slot;
}

void GameVersionHelper::ResetForTests() { Slot().reset(); }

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
  const std::string file = Paths::Join(Paths::AssetsDir(), fileName);
  std::optional<std::string> text = Files::ReadAllText(file);
  std::optional<GameVersion> read = text ? Parse(*text) : std::nullopt;
  if (!read) {
    Log::Error("Cannot load game data!");
    loadedData = GameVersion("0", "0");
    return;
  }
  loadedData = std::move(*read);
}

}  // namespace qs
