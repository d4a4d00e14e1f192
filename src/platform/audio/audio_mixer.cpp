/*
 * Keeps the volume groups in one vector, linked to their parents by index and found by a linear
 * search on the name. Volumes are limited when they are set, so Gain can simply multiply them. The
 * static functions forward to the mixer of the current runtime's AudioSystem.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/device/log.h"

namespace qs {

// Master has to come first: the others refer to it as parent 0, and its own -1 ends the walk in
// Gain.
AudioMixer::AudioMixer() {
  groups_.push_back({std::string(kMaster), -1, 1.0f});
  groups_.push_back({"Music", 0, 1.0f});
  groups_.push_back({"Effects", 0, 1.0f});
}

int AudioMixer::Find(std::string_view group) const {
  if (group.empty()) group = kMaster;
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == group) return static_cast<int>(i);
  }
  return -1;
}

bool AudioMixer::HasGroup(std::string_view group) const { return Find(group) >= 0; }

bool AudioMixer::SetVolume(std::string_view group, float volume) {
  int i = Find(group);
  if (i < 0) return false;
  // NaN and both infinities become 0 and mute the group, while 1.5 is clamped to 1.
  groups_[i].volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return true;
}

std::optional<float> AudioMixer::Volume(std::string_view group) const {
  int i = Find(group);
  if (i < 0) return std::nullopt;
  return groups_[i].volume;
}

std::optional<float> AudioMixer::Gain(std::string_view group) const {
  int i = Find(group);
  if (i < 0) return std::nullopt;
  float gain = 1.0f;
  // With Music at 0.5 and Master at 0.8, Music gives 0.5 * 0.8 = 0.4.
  for (; i >= 0; i = groups_[i].parent) gain *= groups_[i].volume;
  return gain;
}

bool AudioMixer::SetGroupVolume(std::string_view group, float volume) {
  AudioSystem* system = AudioSystem::Current();
  if (!system) return false;
  if (!system->mixer().SetVolume(group, volume)) {
    Log::Warning("No audio mixer group named '" + std::string(group) + "'");
    return false;
  }
  return true;
}

float AudioMixer::GetGroupVolume(std::string_view group) {
  AudioSystem* system = AudioSystem::Current();
  if (!system) return 1.0f;
  std::optional<float> v = system->mixer().Volume(group);
  // An empty name means Master, so it does not end up here.
  if (!v) {
    Log::Warning("No audio mixer group named '" + std::string(group) + "'");
    return 1.0f;
  }
  return *v;
}

}  // namespace qs
