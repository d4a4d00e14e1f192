// AudioInstance: the scene's one-shot sound player. Each sound at a point is a short-lived
// "TempAudio" object removed once its clip has played (its length divided by the pitch); a
// clip name started less than 0.025 s of real time ago is not started again, so raises in
// one frame do not stack one sound, and sounds still play while the game is paused.
// Found in the scene or created as "AudioInstance" on first use; it dies with its scene.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "core/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/object.h"

namespace qs {

class AudioSource;

// The scene's player: instance() creates it on first use, with an audio source of its own for
// PlayOneShot.
class AudioInstance : public Singleton<AudioInstance> {
 public:
  static constexpr const char* OBJECT_NAME = "AudioInstance";
  // The shortest real (unscaled) time between two starts of clips with the same name.
  static constexpr double kRepeatGuard = 0.025;

  // Plays the clip on a new "TempAudio" object at `position`, routed to the mixer group
  // `outputMixer` ("" = default output), at a pitch drawn from [1 - pitchRange, 1 + pitchRange].
  // Null when the guard kept it quiet (or there is no clip).
  static AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position,
                                      const std::string& outputMixer, float pitchRange);
  // The same on the default output at pitch 1.
  static AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position);
  // Plays the clip once on the player's own source; no guard, the position is not used.
  static void PlayOneShot(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position);

  ObjRef<AudioSource> aSource;
  // Unscaled time (seconds) at which a clip of each name was last started.
  std::map<std::string, double> playerClipAtPointStamp;

 protected:
  void Init() override;
};

}  // namespace qs
