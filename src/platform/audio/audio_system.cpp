#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system_al.h"
#include "platform/device/log.h"

namespace qs {
namespace {

constexpr const char* kNullDeviceName = "No Output";

// OpenAL Soft picks its backend once, at the first ALC call of the process: process-wide.
std::atomic<bool> g_alStarted{false};

void PreferNullDriver() {
  if (!g_alStarted.load()) setenv("ALSOFT_DRIVERS", "null", 1);
}

// The runtime was told once that it has no audio system.
struct NoAudioWarned {
  bool warned = false;
};

}  // namespace

AudioSystem::AudioSystem(bool headless) : AudioSystem(headless ? AudioOutput::NullDevice : AudioOutput::Device) {}

AudioSystem::AudioSystem(AudioOutput wanted) : al_(std::make_unique<Al>()) {
  if (wanted == AudioOutput::None) {
    // Asked for: no device, no mixing thread, no mixing on the frame loop.
    output_ = AudioOutput::None;
    Log::Info("Sound is off: no audio output was wanted");
    return;
  }
  if (wanted != AudioOutput::Device) PreferNullDriver();
  bool open = false;
  if (wanted == AudioOutput::Device) {
    open = OpenDevice(nullptr);
    // The default device can itself be the null driver (ALSOFT_DRIVERS=null).
    if (open) output_ = deviceName_ == kNullDeviceName ? AudioOutput::NullDevice : AudioOutput::Device;
  }
  // By name this only opens when the null driver is OpenAL Soft's backend in this process.
  if (!open && wanted != AudioOutput::Loopback) {
    open = OpenDevice(kNullDeviceName);
    if (open) output_ = AudioOutput::NullDevice;
  }
  // A loopback device needs no backend at all, so it is there even after a real backend
  // was picked and failed.
  if (!open) {
    open = OpenLoopback();
    if (open) output_ = AudioOutput::Loopback;
  }
  g_alStarted = true;
  if (!open) {
    output_ = AudioOutput::None;
    Log::Warning("Sound is off: no audio output could be opened");
    return;
  }
  alcMakeContextCurrent(al_->context);
  if (output_ == AudioOutput::Device) {
    Log::Info("Audio output: " + deviceName_);
  } else if (wanted == AudioOutput::Device && output_ == AudioOutput::NullDevice) {
    Log::Info("Sound is silent: OpenAL's null driver is the audio device");
  } else if (wanted == AudioOutput::Device) {
    Log::Info("Sound is silent: no audio device could be opened");
  } else if (wanted == AudioOutput::NullDevice) {
    Log::Info("Sound is silent: headless run, no audio device");
  } else {
    Log::Info("Sound is silent: audio is rendered by the frame loop");
  }
}

AudioSystem::~AudioSystem() {
  if (!al_->context) return;
  MakeCurrent();
  for (AudioSource* source : std::vector<AudioSource*>(sources_)) source->Detach();
  sources_.clear();
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  buffers_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(al_->context);
  alcCloseDevice(al_->device);
}

bool AudioSystem::OpenDevice(const char* name) {
  al_->device = alcOpenDevice(name);
  if (!al_->device) return false;
  al_->context = alcCreateContext(al_->device, nullptr);
  if (!al_->context) {
    alcCloseDevice(al_->device);
    al_->device = nullptr;
    return false;
  }
  const ALCenum which =
      alcIsExtensionPresent(al_->device, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER;
  const ALCchar* opened = alcGetString(al_->device, which);
  deviceName_ = opened ? opened : "";
  return true;
}

AudioSystem* AudioSystem::Current() {
  if (!Runtime::HasCurrent()) return nullptr;
  Runtime& rt = Runtime::Current();
  if (AudioSystem* system = rt.GetSystem<AudioSystem>()) return system;
  if (NoAudioWarned& w = rt.Service<NoAudioWarned>(); !w.warned) {
    w.warned = true;
    Log::Warning("No AudioSystem in this runtime: sounds are ignored");
  }
  return nullptr;
}

bool AudioSystem::MakeCurrent() {
  if (!al_->context) return false;
  if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
  return true;
}

void AudioSystem::EndFrame() {
  if (!MakeCurrent()) return;
  for (size_t i = 0; i < sources_.size();) {
    if (sources_[i]->Refresh()) {
      ++i;
    } else {
      sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  DeleteStaleBuffers();
  if (output_ == AudioOutput::Loopback && Runtime::HasCurrent()) {
    // Audio time follows real frame time, so it keeps going while the game is paused.
    renderDebt_ += static_cast<double>(Runtime::Current().clock().unscaledDeltaTime) * kLoopbackRate;
    const int frames = static_cast<int>(std::floor(renderDebt_));
    renderDebt_ -= frames;
    Render(frames);
  }
}

int AudioSystem::voiceCount() const {
  int n = 0;
  for (const AudioSource* source : sources_) n += source->voiceCount();
  return n;
}

unsigned AudioSystem::NewVoice() {
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    if (!sourcesExhausted_) Log::Warning("No free OpenAL source: sounds are skipped until one ends");
    sourcesExhausted_ = true;
    return 0;
  }
  sourcesExhausted_ = false;
  // Every sound is 2D: pinned to the listener, no distance fade.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  return source;
}

void AudioSystem::DeleteVoice(unsigned source) {
  if (source == 0) return;
  ALuint id = source;
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  alDeleteSources(1, &id);
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return 0;
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.id;
    // A new clip where a freed one lived: nothing can still play the old buffer.
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() == AL_NO_ERROR) {
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (alGetError() == AL_NO_ERROR) {
      buffers_[clip.get()] = Buffer{clip, buffer};
      return buffer;
    }
    alDeleteBuffers(1, &buffer);
  }
  Log::Error("Audio clip '" + clip->name() + "' could not be handed to the audio device");
  return 0;
}

void AudioSystem::DeleteStaleBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSystem::Track(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace qs
