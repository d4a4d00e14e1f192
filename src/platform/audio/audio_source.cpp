/*
 * Plays clips through OpenAL sources borrowed from the AudioSystem. Play and PlayOneShot attach to
 * the system, which tracks this component, and StartVoice then sets up a voice. At the end of each
 * frame the system calls Refresh, which applies changed settings and frees finished voices.
 * system_ is set while the component is attached, and has to outlast the voices because they are
 * given back through it.
 */
#include "platform/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/device/log.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// Source 0 counts as stopped, so callers need not check whether a voice exists.
ALint StateOf(unsigned source) {
  ALint state = AL_STOPPED;
  if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioSource::~AudioSource() { Stop(); }

// Runs at every enable, not just the first. OnDisable has released the voices by then, so the clip
// starts over instead of resuming.
void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Joins the current runtime's system at the first sound and keeps to it until Stop, Detach or
// Refresh clears system_. Being tracked is what gets this component refreshed each frame and
// detached when the system is destroyed.
AudioSystem* AudioSource::Attach() {
  if (system_) return system_->MakeCurrent() ? system_ : nullptr;
  AudioSystem* system = AudioSystem::Current();
  if (!system || !system->MakeCurrent()) return nullptr;
  system_ = system;
  system_->Track(this);
  return system_;
}

float AudioSource::GroupGain() {
  const AudioMixer& mixer = system_->mixer();
  if (std::optional<float> gain = mixer.Gain(outputAudioMixerGroup)) return *gain;
  // Refresh comes through here every frame, so the name is remembered to avoid repeating the
  // warning each time.
  if (warnedGroup_ != outputAudioMixerGroup) {
    warnedGroup_ = outputAudioMixerGroup;
    Log::Warning("No audio mixer group named '" + outputAudioMixerGroup + "' for the audio source on '" +
                 sceneObject().name() + "': it plays through Master");
  }
  return mixer.Gain(AudioMixer::kMaster).value_or(1.0f);
}

void AudioSource::Apply(const Voice& voice, float groupGain, bool looping) const {
  const float scale = std::isfinite(voice.volumeScale) ? std::max(voice.volumeScale, 0.0f) : 0.0f;
  // OpenAL refuses negative pitches; there is no backwards playback.
  const float alPitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
  // Volume 0.5, scale 2 and group gain 0.4 give 0.4. Unlike volume, the scale has no upper limit
  // here.
  alSourcef(voice.source, AL_GAIN, Unit(volume) * scale * groupGain);
  alSourcef(voice.source, AL_PITCH, alPitch);
  alSourcei(voice.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

// After false, the voice may still hold its stopped source; for the main clip the next Refresh
// frees it.
bool AudioSource::StartVoice(AudioSystem& system, Voice& voice, const std::shared_ptr<AudioClip>& c, bool looping) {
  // Whatever played before stops, even when the new clip turns out to have nothing to play;
  // a playing source's buffer cannot change anyway.
  if (voice.source) alSourceStop(voice.source);
  if (c->frames() == 0) return false;
  const unsigned buffer = system.BufferFor(c);
  if (!buffer) return false;
  if (!voice.source) {
    voice.source = system.NewVoice();
    if (!voice.source) return false;
  }
  alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
  // Holding the clip keeps its buffer in use: the system has only a weak reference and deletes
  // buffers whose clip has expired.
  voice.clip = c;
  Apply(voice, GroupGain(), looping);
  alSourcePlay(voice.source);
  return true;
}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source on '" + sceneObject().name() + "'");
    return;
  }
  AudioSystem* system = Attach();
  if (!system) return;
  main_.volumeScale = 1.0f;
  StartVoice(*system, main_, clip, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) {
    Log::Warning("PlayOneShot was called without a clip on '" + sceneObject().name() + "'");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source on '" + sceneObject().name() + "'");
    return;
  }
  AudioSystem* system = Attach();
  if (!system) return;
  Voice voice;
  voice.volumeScale = volumeScale;
  if (StartVoice(*system, voice, c, false)) {
    // Stored only once started, so each entry in oneShots_ has a source.
    oneShots_.push_back(std::move(voice));
  } else if (voice.source) {
    system->DeleteVoice(voice.source);
  }
}

// Needs system_ and its current context, so callers clear system_ afterwards. Sources are deleted
// before the clip references go, which lets the buffers be freed later.
void AudioSource::ReleaseAll() {
  if (main_.source) system_->DeleteVoice(main_.source);
  main_ = Voice{};
  for (const Voice& v : oneShots_) system_->DeleteVoice(v.source);
  oneShots_.clear();
}

void AudioSource::Stop() {
  if (!system_) return;
  system_->MakeCurrent();
  ReleaseAll();
  system_->Untrack(this);
  system_ = nullptr;
}

// Does not untrack itself: the system's destructor walks a copy of its list and clears the list
// afterwards.
void AudioSource::Detach() {
  ReleaseAll();
  system_ = nullptr;
}

void AudioSource::Pause() {
  if (!system_ || !system_->MakeCurrent()) return;
  if (StateOf(main_.source) == AL_PLAYING) alSourcePause(main_.source);
  for (const Voice& v : oneShots_) {
    if (StateOf(v.source) == AL_PLAYING) alSourcePause(v.source);
  }
}

void AudioSource::UnPause() {
  if (!system_ || !system_->MakeCurrent()) return;
  // Only paused voices are resumed, since alSourcePlay would start a playing one again from the
  // beginning.
  if (StateOf(main_.source) == AL_PAUSED) alSourcePlay(main_.source);
  for (const Voice& v : oneShots_) {
    if (StateOf(v.source) == AL_PAUSED) alSourcePlay(v.source);
  }
}

bool AudioSource::Refresh() {
  const float gain = GroupGain();
  // A voice that has run out is freed here; a paused one is kept.
  if (main_.source) {
    if (StateOf(main_.source) == AL_STOPPED) {
      system_->DeleteVoice(main_.source);
      main_ = Voice{};
    } else {
      Apply(main_, gain, loop);
    }
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    if (StateOf(it->source) == AL_STOPPED) {
      system_->DeleteVoice(it->source);
      it = oneShots_.erase(it);
    } else {
      Apply(*it, gain, false);
      ++it;
    }
  }
  if (main_.source || !oneShots_.empty()) return true;
  // False tells EndFrame to erase this component from its list. Calling Untrack here would change
  // that list in the middle of its loop.
  system_ = nullptr;
  return false;
}

bool AudioSource::isPlaying() const {
  if (!system_ || !system_->MakeCurrent()) return false;
  if (StateOf(main_.source) == AL_PLAYING) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [](const Voice& v) { return StateOf(v.source) == AL_PLAYING; });
}

float AudioSource::time() const {
  if (!main_.source || !system_ || !system_->MakeCurrent()) return 0.0f;
  ALfloat seconds = 0;
  alGetSourcef(main_.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// Includes paused voices, and finished ones that Refresh has yet to free.
int AudioSource::voiceCount() const { return (main_.source ? 1 : 0) + static_cast<int>(oneShots_.size()); }

}  // namespace qs
