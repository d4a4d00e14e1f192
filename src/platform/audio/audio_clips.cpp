/*
 * Finds clips by name in a per-runtime cache and reads them from the audio folder on a miss. Load
 * asks the registered clips first, then the files already read, then the disk, where .wav goes
 * before .ogg. One mutex guards both maps, but it is not held while a file is decoded, so a slow
 * read does not block other lookups.
 */
#include "platform/audio/audio_clips.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime's clips.
struct ClipCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<AudioClip>> registered;  // by clip name
  std::map<std::string, std::shared_ptr<AudioClip>> files;       // by folder + name
};

ClipCache& Cache() { return Runtime::Current().Service<ClipCache>(); }

// Names come from data assets; keep them inside the audio folder.
bool IsAssetName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Compares whole path parts: "a/../b" is refused, "a..b" passes.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClips::Load(const std::string& name) {
  if (!IsAssetName(name)) {
    Log::Error("Audio clip name '" + name + "' is not a name below the audio folder");
    return nullptr;
  }
  const std::string dir = Paths::Join(Paths::AssetsDir(), "audio");
  // The folder is part of the key, so after a change of assets folder a clip read from the old one
  // is not returned.
  const std::string key = dir + '\n' + name;
  ClipCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.registered.find(name); it != cache.registered.end()) return it->second;
    if (auto it = cache.files.find(key); it != cache.files.end()) return it->second;
  }
  for (const char* ext : {".wav", ".ogg"}) {
    const std::string path = Paths::Join(dir, name + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(path);
    // A .wav that exists but does not read ends the search without trying the .ogg. Nothing is
    // cached, so the next call reads again.
    if (!clip) return nullptr;  // LoadFile said why
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Another thread may have read it meanwhile: everyone shares the first.
    return cache.files.emplace(key, std::move(clip)).first->second;
  }
  Log::Error("Audio clip '" + name + "' not found: no " + name + ".wav or " + name + ".ogg in " + dir);
  return nullptr;
}

void AudioClips::Register(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  ClipCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // std::move is only a cast, so the name can still be read for the key. A clip registered earlier
  // under that name is replaced.
  cache.registered[clip->name()] = std::move(clip);
}

void AudioClips::Clear() {
  ClipCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.registered.clear();
  cache.files.clear();
}

}  // namespace qs
