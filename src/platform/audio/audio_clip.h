// A sound: 16-bit PCM samples in memory with a name, channel count and sample rate. Clips
// are immutable and shared; each AudioSystem uploads a clip to its device when first played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qs {

class AudioClip {
 public:
  // A clip from interleaved samples (tests, generators). Mono or stereo, rate above 0 and
  // whole frames; otherwise logs an error and returns null.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate);
  // Reads a WAV or OGG file with libsndfile; named after the file's stem. Null after an error
  // naming the file.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

  const std::string& name() const { return name_; }
  // Seconds at pitch 1.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames() / double(sampleRate_)) : 0.0f; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Interleaved samples, frames() * channels() of them.
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
      : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

  std::string name_;
  std::vector<int16_t> samples_;
  int channels_;
  int sampleRate_;
};

}  // namespace qs
