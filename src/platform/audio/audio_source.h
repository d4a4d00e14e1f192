// AudioSource: the component that plays clips on its scene object, one main clip (Play,
// looping or not) plus any number of overlapping one-shots. Every sound is plain 2D: it is
// heard the same wherever the object stands. Disabling or destroying the component stops
// its sounds and gives their OpenAL sources back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace qs {

class AudioSystem;

// How a 3D sound would fade with distance. Stored for the game's settings; sounds here are 2D.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // Settings; volume, pitch, loop and routing are applied when a sound starts and at the end
  // of every frame while it plays.
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; 2 plays twice as fast (and an octave up)
  // Kept for the game's settings only: every sound here is 2D.
  float spatialBlend = 0.0f;
  float dopplerLevel = 1.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  std::string outputAudioMixerGroup;  // mixer group name; empty = Master
  bool playOnAwake = false;           // play `clip` whenever the component is enabled

  // Starts `clip` from the beginning (restarts it if it plays). Nothing without a clip.
  void Play();
  // Plays `c` once over whatever plays already, at volume * volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // True while the clip or a one-shot plays, even at volume 0 (false when paused or done).
  bool isPlaying() const;
  // Position in the main clip, in seconds of the clip; 0 when it does not play.
  float time() const;

  // Diagnostics and tests: the OpenAL source of the main clip (0 when none) and how many
  // OpenAL sources this component holds.
  unsigned alSource() const { return main_.source; }
  int voiceCount() const;

  void OnEnable() override;
  void OnDisable() override;

  // Called by AudioSystem with its context current. Refresh applies the settings and frees
  // finished voices; it returns false once nothing is held. Detach drops every voice (the
  // system is going away).
  bool Refresh();
  void Detach();

 private:
  struct Voice {
    unsigned source = 0;
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
  };

  AudioSystem* Attach();
  bool StartVoice(AudioSystem& system, Voice& voice, const std::shared_ptr<AudioClip>& c, bool looping);
  void Apply(const Voice& voice, float groupGain, bool looping) const;
  float GroupGain();
  void ReleaseAll();

  AudioSystem* system_ = nullptr;  // set while this source holds voices
  Voice main_;
  std::vector<Voice> oneShots_;
  std::string warnedGroup_;
};

}  // namespace qs
