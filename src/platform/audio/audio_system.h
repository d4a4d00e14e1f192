// AudioSystem: the audio facility of a Runtime. Owns the OpenAL device and context, the
// mixer, the clips uploaded to the device, and the sources that hold OpenAL voices; at the
// end of every frame it applies volumes and frees finished voices.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/loop/runtime.h"

namespace qs {

class AudioSource;

// Where sound goes. Device: the default sound card. NullDevice: OpenAL Soft's silent
// "No Output" driver, which plays in real time. Loopback: a silent device the frame loop
// renders itself, one frame's worth of samples per frame (deterministic). None: nothing
// opened at all (what the program's headless runs ask for: their sound is never heard, and
// mixing it would cost more than the rest of a frame); sources then stay silent and never
// report playing.
enum class AudioOutput { Device, NullDevice, Loopback, None };

class AudioSystem : public System {
 public:
  static constexpr int kLoopbackRate = 44100;

  // Headless runs use the null driver; otherwise the sound card. When the wanted output does
  // not open, the next silent one is used (null driver, then loopback).
  explicit AudioSystem(bool headless = false);
  explicit AudioSystem(AudioOutput output);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current runtime's AudioSystem; null (with one warning per runtime) when it has none.
  static AudioSystem* Current();

  void EndFrame() override;

  AudioOutput output() const { return output_; }
  bool silent() const { return output_ != AudioOutput::Device; }
  const std::string& deviceName() const { return deviceName_; }
  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  // Loopback output only: mixes `frames` sample frames now. lastOutput() holds the most
  // recent block mixed (interleaved stereo floats, at most 4096 frames). (System's Render,
  // which this system leaves alone, stays callable beside it.)
  using System::Render;
  void Render(int frames);
  const std::vector<float>& lastOutput() const { return lastOutput_; }

  // OpenAL sources held by audio sources right now.
  int voiceCount() const;

  // For AudioSource. MakeCurrent is false when there is no context to play on.
  bool MakeCurrent();
  unsigned NewVoice();
  void DeleteVoice(unsigned source);
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  void Track(AudioSource* source);
  void Untrack(AudioSource* source);

 private:
  bool OpenDevice(const char* name);
  bool OpenLoopback();
  void DeleteStaleBuffers();

  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned id = 0;
  };

  AudioOutput output_ = AudioOutput::None;
  std::string deviceName_;
  // OpenAL's device and context, whose types stay in the source: the program includes this header.
  struct Al;
  std::unique_ptr<Al> al_;
  void (*renderSamples_)() = nullptr;  // alcRenderSamplesSOFT, on a loopback device
  double renderDebt_ = 0;              // frames owed to the loopback device
  std::vector<float> lastOutput_;
  AudioMixer mixer_;
  std::map<const AudioClip*, Buffer> buffers_;
  std::vector<AudioSource*> sources_;
  bool sourcesExhausted_ = false;
};

}  // namespace qs
