/*
 * Tests the helpers that pick a weighted index, pick an element, shuffle a list and find a child's
 * index. Two generators are in play: RouletteWheel draws from the global Random, while Shuffle
 * uses the std::mt19937 behind cem::rng(), seeded through SeedForTests; GetRandom must leave the
 * global one untouched. Tests that depend on a sequence create their Runtime first and seed
 * afterwards.
 */
#include "core/random_picks.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

namespace cem = CollectionsExtensionMethods;

struct WheelCase {
  std::string name;
  std::vector<float> weights;
  int expected;
};

class RouletteWheelCases : public ::testing::TestWithParam<WheelCase> {
 protected:
  // GoogleTest builds a new fixture for each row, so every case gets a runtime of its own, alive
  // before the body seeds Random.
  Runtime rt;
};

// An index of 0 has several meanings: a first pick, weights that are all zero, or an empty list.
// Callers that care must check the list themselves.
TEST_P(RouletteWheelCases, AlwaysPicksTheOnlyPossibleIndex) {
  Random::Seed(1234);
  for (int draw = 0; draw < 500; ++draw) EXPECT_EQ(cem::RouletteWheel(GetParam().weights), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Weights, RouletteWheelCases,
                         ::testing::Values(WheelCase{"OnlyLastWeighted", {0, 0, 5}, 2},
                                           WheelCase{"AllZero", {0, 0, 0}, 0}, WheelCase{"Single", {3}, 0},
                                           WheelCase{"SingleZero", {0}, 0}, WheelCase{"Empty", {}, 0}),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

TEST(RouletteWheelTest, PicksInProportionToWeightAndNeverAZeroWeight) {
  Runtime rt;
  Random::Seed(99);
  std::array<int, 3> counts{};
  const int draws = 8000;
  for (int i = 0; i < draws; ++i) ++counts[cem::RouletteWheel({1, 0, 3})];
  EXPECT_EQ(counts[1], 0);
  // The weights sum to 4, so index 0 should take a quarter, about 2000 of 8000 draws. The margin
  // of 0.03 is some six standard deviations.
  EXPECT_NEAR(static_cast<double>(counts[0]) / draws, 0.25, 0.03);
}

TEST(RouletteWheelTest, TakesOneNumberOfTheGlobalGeneratorPerCallEvenWhenEmpty) {
  Runtime rt;
  // A seeded run stays in step only if every call draws the same amount.
  Random::Seed(7);
  // Skips the number that RouletteWheel should consume, so expected is the second after the seed.
  // A call that drew nothing would leave the first one next, and a call that drew two would leave
  // the third.
  Random::NextUInt();
  const uint32_t expected = Random::NextUInt();
  for (const std::vector<float>& weights : {std::vector<float>{}, std::vector<float>{0, 0}, std::vector<float>{2, 1}}) {
    Random::Seed(7);
    cem::RouletteWheel(weights);
    EXPECT_EQ(Random::NextUInt(), expected);
  }
}

TEST(GetRandomTest, EmptyArrayLogsAndReturnsTheDefault) {
  Runtime rt;
  LogCapture capture;
  EXPECT_EQ(cem::GetRandom(std::vector<int>{}), 0);
  EXPECT_EQ(cem::GetRandom(std::vector<std::string>{}), "");
  EXPECT_TRUE(capture.Contains("Empty array!", LogLevel::Error));
  // One error for each of the two calls.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST(GetRandomTest, ReachesEveryElementAndLeavesTheGlobalGeneratorAlone) {
  Runtime rt;
  cem::SeedForTests(5);
  Random::Seed(11);
  const uint32_t globalNext = Random::NextUInt();
  // Seeding again rewinds the generator after the peek; the last line then gets the same number
  // only if no pick drew from it.
  Random::Seed(11);

  const std::vector<std::string> gulls = {"herring", "black-headed", "kittiwake"};
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert(cem::GetRandom(gulls));
  EXPECT_EQ(seen, std::set<std::string>(gulls.begin(), gulls.end()));
  EXPECT_EQ(Random::NextUInt(), globalNext);
}

TEST(ShuffleTest, ListsOfZeroOrOneElementStayAndDrawNothing) {
  Runtime rt;
  cem::SeedForTests(3);
  // A copy of the whole engine. Comparing engines compares their full state, so even one draw
  // would show.
  const std::mt19937 before = cem::rng();
  std::vector<int> none;
  std::vector<int> one = {42};
  cem::Shuffle(none);
  cem::Shuffle(one);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_TRUE(cem::rng() == before);
}

TEST(ShuffleTest, IsAPermutationAndReachesEveryOrder) {
  Runtime rt;
  cem::SeedForTests(17);
  std::vector<int> big(50);
  for (int i = 0; i < 50; ++i) big[i] = i;
  std::vector<int> shuffled = big;
  cem::Shuffle(shuffled);
  EXPECT_NE(shuffled, big);
  // Sorting back to the original proves that no element was lost or duplicated.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, big);

  // All six orders of three: a draw from [0, n - 1) instead of [0, n) only makes the two cycles.
  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 600; ++i) {
    std::vector<int> three = {0, 1, 2};
    cem::Shuffle(three);
    ++orders[three];
  }
  // The loop below sees only orders that occurred, so the size check is what catches a missing
  // one. Each order should come up about 100 times in 600, well above the limit of 50.
  EXPECT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_GT(count, 50) << order[0] << order[1] << order[2];
}

}  // namespace
}  // namespace qs

#include "support/runtime_fixture.h"

namespace qs {
namespace {

class ChildIndexTest : public test::RuntimeTest {};

TEST_F(ChildIndexTest, IndexAmongDirectChildrenOnly) {
  SceneObject& parent = NewObject("parent");
  SceneObject& a = NewObject("a", &parent.transform());
  SceneObject& b = NewObject("b", &parent.transform());
  SceneObject& grandChild = NewObject("g", &b.transform());
  EXPECT_EQ(CollectionsExtensionMethods::GetChildIndex(parent.transform(), a), 0);
  EXPECT_EQ(CollectionsExtensionMethods::GetChildIndex(parent.transform(), b), 1);
  // The grandchild hangs under b, so it is no direct child and gives -1.
  EXPECT_EQ(CollectionsExtensionMethods::GetChildIndex(parent.transform(), grandChild), -1);
}

}  // namespace
}  // namespace qs
