/*
 * Builds clips from samples in memory or from a sound file. FromSamples and LoadFile both pass
 * through ValidShape before they construct a clip, which is what lets frames() divide by the
 * channel count. Failure gives a log line and a null pointer.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <filesystem>

#include "platform/device/log.h"

namespace qs {
namespace {

bool ValidShape(const std::string& what, size_t samples, int channels, int sampleRate) {
  if (channels != 1 && channels != 2) {
    Log::Error("Audio clip '" + what + "' has " + std::to_string(channels) + " channels; only mono and stereo play");
    return false;
  }
  if (sampleRate <= 0) {
    Log::Error("Audio clip '" + what + "' has no sample rate");
    return false;
  }
  // The channel test above keeps this modulo from dividing by zero. In stereo, 7 samples are
  // refused and 8 make 4 frames.
  if (samples % static_cast<size_t>(channels) != 0) {
    Log::Error("Audio clip '" + what + "' does not hold whole frames");
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int sampleRate) {
  if (!ValidShape(name, samples.size(), channels, sampleRate)) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    Log::Error("Audio clip '" + path + "' could not be read: " + sf_strerror(nullptr));
    return nullptr;
  }
  // Nothing is read yet, so 0 samples pass the whole-frame test and only the channels and rate are
  // judged, before the channel count sizes the block.
  if (!ValidShape(path, 0, info.channels, info.samplerate)) {
    sf_close(file);
    return nullptr;
  }
  // Read in blocks rather than trusting the header's frame count for one allocation.
  constexpr sf_count_t kBlock = 4096;
  std::vector<int16_t> samples;
  std::vector<int16_t> block(static_cast<size_t>(kBlock * info.channels));
  for (;;) {
    // Counts frames, not samples: 4096 stereo frames fill 8192 values.
    sf_count_t got = sf_readf_short(file, block.data(), kBlock);
    if (got <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
  }
  // The loop ends alike at the end of the file and on an error, so the error is asked for here.
  // Its text is copied before sf_close ends the handle.
  int err = sf_error(file);
  std::string message = err ? sf_strerror(file) : "";
  sf_close(file);
  if (err) {
    Log::Error("Audio clip '" + path + "' could not be read: " + message);
    return nullptr;
  }
  std::string name = std::filesystem::path(path).stem().string();
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), info.channels, info.samplerate));
}

}  // namespace qs
