// Out-of-scale art in a copy of the assets: a picture whose size or pivot is far past any world
// is logged and drawn as the placeholder, and a headless game plays on (it once ended in a
// Box2D assertion, exit 134).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/paths.h"
#include "support/process.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

struct OutOfScale {
  const char* what;
  const char* picture;  // under art/, without .svg
  const char* from;     // text of the picture's root tag to replace
  const char* to;
};

void PrintTo(const OutOfScale& c, std::ostream* os) { *os << c.what; }

class ArtScale : public ::testing::TestWithParam<OutOfScale> {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("qs_art_scale_");
    ASSERT_FALSE(dir_.empty());
    fs::copy(Paths::AssetsDir(), fs::path(dir_) / "assets", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Replaces the first `from` in the picture's text; false when it is not there.
  bool Edit(const std::string& picture, const std::string& from, const std::string& to) {
    const fs::path file = fs::path(dir_) / "assets" / "art" / (picture + ".svg");
    std::string text = test::ReadFile(file.string());
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return true;
  }
  std::string dir_;
};

TEST_P(ArtScale, IsLoggedAndTheGamePlaysOnWithThePlaceholder) {
  const OutOfScale& c = GetParam();
  ASSERT_TRUE(Edit(c.picture, c.from, c.to)) << c.picture << " has no " << c.from;
  test::ProcessResult r = test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "3", "--frames",
                                             "3000", "--data-dir", dir_ + "/data", "--summary"},
                                            {"QUAYSIDE_ASSETS=" + dir_ + "/assets"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json summary = nlohmann::json::parse(test::LastLine(r.out), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.out;
  EXPECT_EQ(summary["frames"], 3000);
  EXPECT_GE(summary["errors"].get<int>(), 1);
  EXPECT_NE(r.err.find(std::string("Sprite '") + c.picture + "'"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, ArtScale,
                         ::testing::Values(OutOfScale{"a ship container 1e38 wide", "containers/ship_container",
                                                      R"(width="16")", R"(width="1e38")"},
                                           OutOfScale{"a ship container 1e38 tall", "containers/ship_container",
                                                      R"(height="14")", R"(height="1e38")"},
                                           OutOfScale{"a weight mark 1e38 tall", "containers/weight_heavy",
                                                      R"(height="6")", R"(height="1e38")"},
                                           OutOfScale{"a spreader pivot 1e30 away", "crane/spreader_ship",
                                                      R"(data-pivot="0.5 0")", R"(data-pivot="1e30 -1e30")"}));

}  // namespace
}  // namespace qs
