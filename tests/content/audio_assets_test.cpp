// The generated sounds under assets/audio/: every clip the game names loads through
// AudioClips in the format the generator writes, sits at a sane level, one-shots start and
// end without a click, loops wrap without a jump, and the folder stays within its budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_clips.h"
#include "platform/content/paths.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

struct ExpectedClip {
  std::string_view name;
  bool loops;  // played looping: its end must run on into its start
};

constexpr ExpectedClip kClips[] = {
    {"spreader_motor_vertical", true},
    {"spreader_motor_horizontal", true},
    {"landing_perfect", false},
    {"landing_good", false},
    {"landing_normal", false},
    {"landing_hit", false},
    {"balance_alarm", false},
    {"radio_crackle", false},
    {"radio_crackle_2", false},
    {"muffi_in", false},
    {"muffi_out", false},
    {"coin", false},
    {"coin_2", false},
    {"button_click", false},
    {"score_count", false},
    {"score_final", false},
    {"rain_loop", true},
    {"thunder", false},
    {"thunder_2", false},
    {"seagull_cry", false},
    {"seagull_cry_2", false},
    {"whale_blow", false},
    {"music_harbour", true},
    {"menu_highlight", false},
};

constexpr int kFullScale = 32767;
constexpr std::uintmax_t kFolderBudgetBytes = 3u * 1024u * 1024u;

std::filesystem::path AudioDir() { return std::filesystem::path(Paths::AssetsDir()) / "audio"; }

class AudioAssets : public ::testing::Test {
 protected:
  Runtime rt;
};

TEST_F(AudioAssets, EveryNamedClipLoadsAsGeneratedMono22kHz) {
  for (const ExpectedClip& expected : kClips) {
    SCOPED_TRACE(std::string(expected.name));
    std::shared_ptr<AudioClip> clip = AudioClips::Load(std::string(expected.name));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), expected.name);
    EXPECT_GT(clip->length(), 0.0f);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
  }
}

// Loud enough to hear next to the others (peak above -20 dBFS), never at full scale.
TEST_F(AudioAssets, PeaksStayBetweenAudibleAndClipping) {
  for (const ExpectedClip& expected : kClips) {
    SCOPED_TRACE(std::string(expected.name));
    std::shared_ptr<AudioClip> clip = AudioClips::Load(std::string(expected.name));
    ASSERT_NE(clip, nullptr);
    int peak = 0;
    for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, kFullScale / 10);
    EXPECT_LT(peak, kFullScale * 95 / 100);
  }
}

// A one-shot that begins or ends away from zero clicks; a loop whose last sample is far from
// its first clicks at every turn.
TEST_F(AudioAssets, EdgesAreClickFree) {
  for (const ExpectedClip& expected : kClips) {
    SCOPED_TRACE(std::string(expected.name));
    std::shared_ptr<AudioClip> clip = AudioClips::Load(std::string(expected.name));
    ASSERT_NE(clip, nullptr);
    const std::vector<int16_t>& s = clip->samples();
    ASSERT_GE(s.size(), 2u);
    if (expected.loops) {
      // The wrap is one more step between neighbours: it must look like the clip's own steps.
      std::vector<int> steps;
      for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
      auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
      std::nth_element(steps.begin(), p99, steps.end());
      EXPECT_LE(std::abs(s.front() - s.back()), 2 * *p99);
    } else {
      EXPECT_LE(std::abs(static_cast<int>(s.front())), kFullScale / 100);
      EXPECT_LE(std::abs(static_cast<int>(s.back())), kFullScale / 100);
    }
  }
}

TEST_F(AudioAssets, EveryFileInTheFolderLoadsAndTheFolderFitsItsBudget) {
  std::uintmax_t bytes = 0;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(AudioDir())) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".wav" && ext != ".ogg")) continue;
    ++files;
    bytes += entry.file_size();
    std::shared_ptr<AudioClip> clip = AudioClips::Load(entry.path().stem().string());
    ASSERT_NE(clip, nullptr) << entry.path().string();
    EXPECT_GT(clip->length(), 0.0f) << entry.path().string();
  }
  EXPECT_GE(files, static_cast<int>(std::size(kClips)));
  EXPECT_LE(bytes, kFolderBudgetBytes) << "assets/audio holds " << bytes << " bytes";
}

}  // namespace
}  // namespace qs
