// The clips of the game by name: <assets>/audio/<name>.wav (or .ogg), read once per runtime
// and shared.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace qs {

class AudioClips {
 public:
  // The clip "<name>", the same one on every call; null after an error when no file of that
  // name reads. A name is a path below audio/ without extension ("radio_crackle").
  static std::shared_ptr<AudioClip> Load(const std::string& name);
  // A clip made in code, found by Load under its name from now on (ahead of any file).
  static void Register(std::shared_ptr<AudioClip> clip);
  // Forgets every clip the current runtime cached or registered. Clips already handed out stay
  // valid.
  static void Clear();
};

}  // namespace qs
