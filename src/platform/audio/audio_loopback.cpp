// AudioSystem's loopback output: OpenAL Soft's ALC_SOFT_loopback extension, a device that the
// frame loop renders itself. The browser's OpenAL has no such extension (audio_loopback_web.cpp).
#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/audio_system_al.h"

namespace qs {
namespace {

constexpr int kRenderBlock = 4096;

}  // namespace

// On return, device and context are both set or both null. The destructor returns early without a
// context, so a device left alone would not be closed.
bool AudioSystem::OpenLoopback() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !render) return false;
  al_->device = openLoopback(nullptr);
  if (!al_->device) return false;
  // Pairs of key and value, ended by 0. The format has to match Render, which provides two floats
  // per frame.
  const ALCint attrs[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate, 0};
  al_->context = alcCreateContext(al_->device, attrs);
  if (!al_->context) {
    alcCloseDevice(al_->device);
    al_->device = nullptr;
    return false;
  }
  // Stored as a plain function pointer because the header keeps OpenAL's types out; Render casts
  // it back before the call.
  renderSamples_ = reinterpret_cast<void (*)()>(render);
  deviceName_ = "Loopback";
  return true;
}

void AudioSystem::Render(int frames) {
  if (output_ != AudioOutput::Loopback || frames <= 0 || !MakeCurrent()) return;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_);
  // Each pass overwrites lastOutput_: 10000 frames render as 4096, 4096 and 1808, and the last
  // block leaves 3616 floats.
  while (frames > 0) {
    const int block = std::min(frames, kRenderBlock);
    lastOutput_.resize(static_cast<size_t>(block) * 2);
    render(al_->device, lastOutput_.data(), block);
    frames -= block;
  }
}

}  // namespace qs
