/*
 * Checks the pure interpolation helpers against values worked out by hand. Map rescales a number
 * from one range to another, CatmullRom evaluates one curve segment between two neighbours, and
 * CatmullLerp spreads t from 0 to 1 over the segments of a whole list. The curve helpers come in
 * float and glm::vec3 forms, which agree inside the path but not before its start.
 */
#include "core/tweening_math.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

namespace qs {
namespace {

namespace tem = TweeningExtensionMethods;

TEST(MapTest, RemapsLinearlyWithoutClamping) {
  struct Row {
    float value, from1, to1, from2, to2, expected;
  };
  // The row with a falling target gives 10 + 2/4 * (0 - 10) = 5; values outside the source range
  // continue along the same line, as 15 of [0, 10] gives 1.5.
  for (const Row& r : {Row{5, 0, 10, 100, 200, 150}, Row{15, 0, 10, 0, 1, 1.5f}, Row{-5, 0, 10, 0, 1, -0.5f},
                       Row{2, 0, 4, 10, 0, 5}, Row{-1, -2, 2, 0, 8, 2}}) {
    EXPECT_FLOAT_EQ(tem::Map(r.value, r.from1, r.to1, r.from2, r.to2), r.expected)
        << r.value << " from [" << r.from1 << ", " << r.to1 << "] to [" << r.from2 << ", " << r.to2 << "]";
  }
}

TEST(CatmullRomTest, RunsFromStartToEndAndIgnoresTension) {
  // The neighbours -7 and 40 lie far off to show that they have no pull at either end, where the
  // result must be exact.
  EXPECT_EQ(tem::CatmullRom(-7, 3, 11, 40, 0, 2), 3.0f);
  EXPECT_EQ(tem::CatmullRom(-7, 3, 11, 40, 2, 2), 11.0f);
  // Evenly spaced points on a line: the curve is the line itself, halfway is the middle.
  EXPECT_FLOAT_EQ(tem::CatmullRom(0, 1, 2, 3, 2, 4), 1.5f);
  // Shaped by the neighbours: previous 1, start 1, end 4, next 2 at u = 0.5 is 2.625.
  EXPECT_FLOAT_EQ(tem::CatmullRom(1, 1, 4, 2, 0.5f, 1), 2.625f);
  EXPECT_EQ(tem::CatmullRom(1, 1, 4, 2, 0.5f, 1, 0.0f), tem::CatmullRom(1, 1, 4, 2, 0.5f, 1, 1.0f));
}

TEST(CatmullRomTest, VectorsFollowTheFloatCurvePerComponent) {
  const glm::vec3 prev(1, -7, 0), start(1, 3, 0), end(4, 11, 1), next(2, 40, 2);
  EXPECT_EQ(tem::CatmullRom(prev, start, end, next, 0, 1), start);
  EXPECT_EQ(tem::CatmullRom(prev, start, end, next, 1, 1), end);
  const glm::vec3 mid = tem::CatmullRom(prev, start, end, next, 0.3f, 1);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(mid[i], tem::CatmullRom(prev[i], start[i], end[i], next[i], 0.3f, 1));
}

TEST(CatmullLerpTest, FloatPathThroughEveryValue) {
  struct Row {
    std::string what;
    std::vector<float> values;
    float t, expected;
  };
  // Three values make two segments, so t = 0.25 lies at 0.5 in the first, with neighbours 1, 1, 4,
  // 2, giving 2.625. For t = -0.25 the position is -0.5: segment 0 with fraction -0.5, and the
  // curve through 0, 0, 10, 20 gives 0.625 there. The 1e30 row covers a position too large for an
  // int index.
  const std::vector<Row> rows = {
      {"first at 0", {1, 4, 2}, 0, 1},
      {"last at 1", {1, 4, 2}, 1, 2},
      {"middle value at 0.5", {1, 4, 2}, 0.5f, 4},
      {"first segment repeats the first value as previous", {1, 4, 2}, 0.25f, 2.625f},
      {"evenly spaced values give a line", {0, 1, 2, 3}, 0.5f, 1.5f},
      // Below 0 the segment index truncates toward zero and the fraction keeps its sign.
      {"before the start truncates toward zero", {0, 10, 20}, -0.25f, 0.625f},
      {"beyond the end stays on the last value", {0, 10, 20}, 1.5f, 20},
      {"far beyond the end", {0, 10, 20}, 1e30f, 20},
      {"single value", {6}, 0.7f, 6},
      {"empty", {}, 0.5f, 0},
  };
  for (const Row& r : rows) EXPECT_FLOAT_EQ(tem::CatmullLerp(r.values, r.t), r.expected) << r.what;
}

TEST(CatmullLerpTest, VectorPathLimitsTToTheEnds) {
  const std::vector<glm::vec3> points = {{0, 0, 0}, {10, 5, 0}, {20, 0, 1}};
  EXPECT_EQ(tem::CatmullLerp(points, 0), points.front());
  EXPECT_EQ(tem::CatmullLerp(points, 1), points.back());
  EXPECT_EQ(tem::CatmullLerp(points, 0.5f), points[1]);
  // Here the vector form differs from the float one, which runs on past the start for a negative
  // t.
  EXPECT_EQ(tem::CatmullLerp(points, -3), points.front());
  EXPECT_EQ(tem::CatmullLerp(points, 4), points.back());
  // Inside a segment it agrees with the curve through the clamped neighbours.
  EXPECT_EQ(tem::CatmullLerp(points, 0.25f), tem::CatmullRom(points[0], points[0], points[1], points[2], 0.5f, 1));
  EXPECT_EQ(tem::CatmullLerp(std::vector<glm::vec3>{{3, 4, 5}}, 0.4f), glm::vec3(3, 4, 5));
  // An empty path gives the zero vector rather than an error, so a caller cannot tell it from a
  // real point at the origin.
  EXPECT_EQ(tem::CatmullLerp(std::vector<glm::vec3>{}, 0.4f), glm::vec3(0));
}

}  // namespace
}  // namespace qs
