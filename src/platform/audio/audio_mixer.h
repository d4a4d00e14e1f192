// The mixer: named groups ("Master", with "Music" and "Effects" under it), each with a
// linear volume 0..1. A source routed to a group is heard at its own volume times the
// volumes of the group and of every group above it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class AudioMixer {
 public:
  // The group a source without a routing feeds.
  static constexpr std::string_view kMaster = "Master";

  AudioMixer();

  bool HasGroup(std::string_view group) const;
  // Sets a group's own volume (clamped to 0..1); false when there is no such group.
  bool SetVolume(std::string_view group, float volume);
  // A group's own volume; empty when there is no such group.
  std::optional<float> Volume(std::string_view group) const;
  // The group's volume times those above it, up to Master; "" means Master.
  std::optional<float> Gain(std::string_view group) const;

  // Facade over the current runtime's AudioSystem, for game code. Unknown groups log a
  // warning; without an AudioSystem nothing happens (GetGroupVolume then reads 1).
  static bool SetGroupVolume(std::string_view group, float volume);
  static float GetGroupVolume(std::string_view group);

 private:
  struct Group {
    std::string name;
    int parent;  // index in groups_, -1 for Master
    float volume;
  };
  int Find(std::string_view group) const;

  std::vector<Group> groups_;
};

}  // namespace qs
