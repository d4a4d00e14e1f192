#include "effects/audio_instance.h"

#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"

namespace qs {

void AudioInstance::Init() { aSource = &sceneObject().AddComponent<AudioSource>(); }

AudioSource* AudioInstance::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position,
                                            const std::string& outputMixer, float pitchRange) {
  if (!clip) return nullptr;
  AudioInstance* self = instance();
  // Real time: while the game is paused its clock stands still, and a guard on it would keep
  // every clip that played once quiet until play resumes (the pause panel's own clicks).
  const double now = Runtime::Current().clock().unscaledTime;
  auto it = self->playerClipAtPointStamp.find(clip->name());
  const double last = it == self->playerClipAtPointStamp.end() ? -1.0 : it->second;
  if (now - last < kRepeatGuard) return nullptr;
  self->playerClipAtPointStamp[clip->name()] = now;

  SceneObject& o = NewObject("TempAudio");
  o.transform().SetPosition(position);
  AudioSource& source = o.AddComponent<AudioSource>();
  source.clip = clip;
  source.pitch = Random::Range(1.0f - pitchRange, 1.0f + pitchRange);
  source.spatialBlend = 0;
  source.dopplerLevel = 0;
  source.rolloffMode = AudioRolloffMode::Logarithmic;
  source.outputAudioMixerGroup = outputMixer;
  source.Play();
  // The clip lasts its length at pitch 1; slower playback lasts longer.
  Destroy(&o, source.pitch > 0 ? clip->length() / source.pitch : clip->length());
  return &source;
}

AudioSource* AudioInstance::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position) {
  return PlayClipAtPoint(clip, position, std::string(), 0.0f);
}

void AudioInstance::PlayOneShot(const std::shared_ptr<AudioClip>& clip, const glm::vec3& /*position*/) {
  if (!clip) return;
  AudioInstance* self = instance();
  if (!self->aSource) {
    Log::Warning("AudioInstance has no audio source for PlayOneShot");
    return;
  }
  self->aSource->PlayOneShot(clip);
}

}  // namespace qs
