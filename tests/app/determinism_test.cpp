// Pins what three seeded autopilot shifts do, by a hash of their whole trace and summary, the
// way physics libraries pin a determinism hash: a change that claims to change no behaviour
// (a clean-up, a speed-up) must leave these hashes as they are. A change that means to change
// play updates them in the same commit, and says why. (Last: the score screen records the new
// best as it opens, and the service reports over it that the best could not be sent (no server):
// the last frame of the two normal shifts holds the overlay popup's lines; with those taken out
// the traces hash as before. The expert run ends on its time limit, before its game is over.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace qs {
namespace {

// FNV-1a, 64 bits: enough to notice any changed byte, with no library behind it.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

struct PinnedShift {
  const char* name;
  std::vector<std::string> args;
  const char* hash;
};

void PrintTo(const PinnedShift& s, std::ostream* os) { *os << s.name; }

class PinnedShiftTest : public ::testing::TestWithParam<PinnedShift> {};

TEST_P(PinnedShiftTest, TraceAndSummaryHashAsPinned) {
  const PinnedShift& shift = GetParam();
  const std::string dir = test::MakeTempDir("qs_pinned_");
  // The radio's texts (and so their timing) follow the locale: pinned, whatever the machine's language.
  std::vector<std::string> args{"--headless", "--scene",     "Game",    "--autopilot",        "--locale", "en-US",
                                "--data-dir", dir + "/data", "--trace", dir + "/trace.jsonl", "--summary"};
  args.insert(args.end(), shift.args.begin(), shift.args.end());
  test::ProcessResult run = test::RunQuayside(args, test::RunOptions{{}, 0, 600});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string summary = test::LastLine(run.out);
  const std::string trace = test::ReadFile(dir + "/trace.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(Hex(Fnv1a(trace + summary + "\n")), shift.hash) << "the shift played differently; summary: " << summary;
}

// Recording the shift must not change how it plays.
TEST_P(PinnedShiftTest, RecordingItChangesNothing) {
  const PinnedShift& shift = GetParam();
  const std::string dir = test::MakeTempDir("qs_pinned_recorded_");
  std::vector<std::string> args{
      "--headless",         "--scene",   "Game",     "--autopilot",      "--data-dir", dir + "/data", "--trace",
      dir + "/trace.jsonl", "--summary", "--record", dir + "/shift.json"};
  args.insert(args.end(), shift.args.begin(), shift.args.end());
  test::ProcessResult run = test::RunQuayside(args, test::RunOptions{{}, 0, 600});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string trace = test::ReadFile(dir + "/trace.jsonl");
  EXPECT_EQ(Hex(Fnv1a(trace + test::LastLine(run.out) + "\n")), shift.hash);
  EXPECT_FALSE(test::ReadFile(dir + "/shift.json").empty());
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, PinnedShiftTest,
    ::testing::Values(PinnedShift{"Loading", {"--seed", "7"}, "798d0cb201984c4b"},
                      PinnedShift{"Unloading", {"--seed", "11", "--goal", "unloading"}, "4b9272700855322b"},
                      PinnedShift{
                          "ExpertEveningGale",
                          {"--seed", "3", "--expert", "--seconds", "300", "--weather", "overcast", "--timetable", "2"},
                          "a1cae3f093637177"}),
    [](const ::testing::TestParamInfo<PinnedShift>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qs
