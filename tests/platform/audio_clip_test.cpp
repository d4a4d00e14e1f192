/*
 * Writes real sound files into a temporary asset folder, loads them through AudioClips::Load, and
 * checks the resulting clips or the refusal. A clip is asked for by its path below "audio" without
 * an extension, so the fixture has to set the asset folder before the first load. Clips can also
 * be built straight from samples and registered, which needs no file at all. Refused input is
 * judged by a null result together with the error lines that LogCapture collects.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_clips.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Builds interleaved samples by repeating one 440 Hz value for each channel, so the result holds
// frames times channels values. For example, 0.5 s of stereo at 22050 Hz is 11025 frames and 22050
// values. The peak of 12000 stays inside the int16_t range.
std::vector<int16_t> Sine(int channels, int rate, double seconds) {
  const int frames = static_cast<int>(std::lround(seconds * rate));
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// Writes samples with libsndfile in the given container and encoding.
void WriteSound(const fs::path& path, int format, int channels, int rate, const std::vector<int16_t>& samples) {
  // For writing, libsndfile takes rate, channels and format from this struct, so all three are
  // filled in before sf_open.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  // The assertion that follows returns from this helper only. A failed open is reported, but the
  // calling test still goes on to its load.
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  // The count is in frames, not single values. Passing the undivided size for stereo would make
  // libsndfile read past the end of the vector.
  sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  // Closing completes the file, which must happen before a test tries to load it.
  sf_close(f);
}

// Each test gets its own runtime and an asset folder with an empty "audio" subfolder, so files
// written by one test cannot satisfy a load in another.
class AudioClipTest : public ::testing::Test {
 protected:
  Runtime rt;
  void SetUp() override {
    fs::create_directories(root / "audio");
    Paths::SetAssetsDir(root.string());
  }
  fs::path audio() const { return root / "audio"; }

  test::TempFolder folder{"qs_audio_clip_"};
  // Initialized from folder, so it must stay declared after it.
  const fs::path root = folder.path();
};

struct FileCase {
  const char* file;
  int format;
  int channels;
  int rate;
};

class AudioClipFormatTest : public AudioClipTest, public ::testing::WithParamInterface<FileCase> {};

// Writes half a second of sound in the case's format and checks that the loaded clip reports the
// shape that was written. The size check ties the two counts together: samples() counts single
// values, while frames() counts one per moment for all channels.
TEST_P(AudioClipFormatTest, LoadsByStemWithLengthChannelsAndRate) {
  const FileCase& c = GetParam();
  const std::vector<int16_t> written = Sine(c.channels, c.rate, 0.5);
  WriteSound(audio() / c.file, c.format, c.channels, c.rate, written);
  const std::string stem = fs::path(c.file).stem().string();

  std::shared_ptr<AudioClip> clip = AudioClips::Load(stem);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), stem);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->sampleRate(), c.rate);
  ASSERT_EQ(clip->samples().size(), clip->frames() * static_cast<size_t>(c.channels));
  // The mask strips the container bits and leaves the encoding. Only 16-bit PCM keeps the written
  // integers unchanged; Vorbis is lossy and the float file goes through a conversion, so those are
  // checked by shape alone.
  if ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
    EXPECT_EQ(clip->samples(), written);
  }
  // Cached: every user shares one clip.
  EXPECT_EQ(AudioClips::Load(stem), clip);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioClipFormatTest,
                         ::testing::Values(FileCase{"radio_crackle.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
                                           FileCase{"thunder.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050},
                                           FileCase{"gull.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000}));

// The two files differ in length, so the length of the loaded clip tells which one was read: 0.5 s
// for the WAV, 0.25 s for the Ogg.
TEST_F(AudioClipTest, WavIsPreferredOverOggOfTheSameName) {
  WriteSound(audio() / "horn.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, Sine(1, 44100, 0.25));
  WriteSound(audio() / "horn.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, Sine(1, 44100, 0.5));
  std::shared_ptr<AudioClip> clip = AudioClips::Load("horn");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
}

// The subfolder is part of the load request but not of the clip's name.
TEST_F(AudioClipTest, ClipsInSubfoldersAreNamedByStem) {
  fs::create_directories(audio() / "radio");
  WriteSound(audio() / "radio" / "crackle.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, Sine(1, 44100, 0.1));
  std::shared_ptr<AudioClip> clip = AudioClips::Load("radio/crackle");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "crackle");
}

// No file called "beep" is written, so the load can succeed only through the registration.
// Comparing pointers shows that the same object comes back, not a copy.
TEST_F(AudioClipTest, RegisteredClipIsFoundWithoutAFile) {
  std::shared_ptr<AudioClip> made = AudioClip::FromSamples("beep", Sine(1, 22050, 0.2), 1, 22050);
  ASSERT_NE(made, nullptr);
  AudioClips::Register(made);
  EXPECT_EQ(AudioClips::Load("beep"), made);
}

// Both folders hold a "bell", 0.5 s in the first and 0.25 s in the second. A cache keyed by name
// alone would hand back the first clip after the switch and fail the length check.
TEST_F(AudioClipTest, CacheFollowsTheAssetsFolder) {
  WriteSound(audio() / "bell.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, Sine(1, 44100, 0.5));
  std::shared_ptr<AudioClip> first = AudioClips::Load("bell");
  const fs::path other = root / "other";
  fs::create_directories(other / "audio");
  WriteSound(other / "audio" / "bell.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, Sine(1, 44100, 0.25));
  Paths::SetAssetsDir(other.string());
  std::shared_ptr<AudioClip> second = AudioClips::Load("bell");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->length(), 0.25f, 1e-3f);
}

// Each way a clip can fail to load: null and one error line that names the clip.
struct RefusedCase {
  const char* label;
  const char* name;
  const char* expectedInError;
};

class AudioClipRefusedTest : public AudioClipTest, public ::testing::WithParamInterface<RefusedCase> {};

// All the files are set up for every case, and the parameter only picks the name to ask for.
TEST_P(AudioClipRefusedTest, ReturnsNullAndLogsOneError) {
  // A sound just outside the audio folder, for the escape attempt to find.
  WriteSound(root / "secret.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, Sine(1, 44100, 0.1));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. It starts like a WAV file but has no valid header after that.
  std::ofstream(audio() / "broken.wav") << "RIFF this is not a sound";
  WriteSound(audio() / "surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 44100, Sine(3, 44100, 0.1));

  // Starts after the files are written, so the count covers the load alone.
  LogCapture logs;
  EXPECT_EQ(AudioClips::Load(GetParam().name), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains(GetParam().expectedInError, LogLevel::Error));
}

// The expected text is the requested name in quotes, except where a file was found but rejected:
// there it is the file name or the channel count. Labels become test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, AudioClipRefusedTest,
                         ::testing::Values(RefusedCase{"Missing", "no_such_clip", "'no_such_clip' not found"},
                                           RefusedCase{"Unreadable", "broken", "broken.wav"},
                                           RefusedCase{"ThreeChannels", "surround", "3 channels"},
                                           RefusedCase{"OutsideFolder", "../secret", "'../secret'"},
                                           RefusedCase{"Absolute", "/tmp/secret", "'/tmp/secret'"},
                                           RefusedCase{"Empty", "", "''"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Each refused call breaks one rule: 5 values do not divide into 2 channels, a rate of 0 gives no
// length, and 4 channels are too many. One error each makes the total of 3.
TEST(AudioClipSamplesTest, FromSamplesChecksShape) {
  LogCapture logs;
  EXPECT_EQ(AudioClip::FromSamples("odd", std::vector<int16_t>(5), 2, 44100), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("norate", std::vector<int16_t>(4), 1, 0), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("quad", std::vector<int16_t>(8), 4, 44100), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::Error), 3);

  // 44100 values over 2 channels are 22050 frames, which last exactly 1 s at 22050 Hz.
  std::shared_ptr<AudioClip> stereo = AudioClip::FromSamples("pair", std::vector<int16_t>(22050 * 2), 2, 22050);
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(stereo->frames(), 22050u);
  EXPECT_FLOAT_EQ(stereo->length(), 1.0f);
}

}  // namespace
}  // namespace qs
