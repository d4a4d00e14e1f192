// Random picks and shuffles over collections. GetRandom and Shuffle share their own
// generator `rng`, apart from the global one, so they never shift a seeded run's sequence;
// RouletteWheel draws from the global generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/device/log.h"
#include "platform/scene/scene_object.h"

namespace qs::CollectionsExtensionMethods {

// The helpers' own generator (one per runtime), seeded from the clock on first use.
std::mt19937& rng();
// Reseeds `rng` so a test can repeat a sequence.
void SeedForTests(uint32_t seed);

// An element at an index drawn uniformly by `rng`; logs "Empty array!" and returns T{} when
// there is none.
template <class T>
T GetRandom(const std::vector<T>& array) {
  if (array.empty()) {
    Log::Error("Empty array!");
    return T{};
  }
  std::uniform_int_distribution<std::size_t> index(0, array.size() - 1);
  return array[index(rng())];
}

// Fisher-Yates in place with `rng`: for n from the count down to 2, swap element n - 1 with
// one drawn from [0, n). Lists of 0 or 1 element draw nothing.
template <class T>
void Shuffle(std::vector<T>& list) {
  for (std::size_t n = list.size(); n >= 2; --n) {
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::size_t k = pick(rng());
    using std::swap;
    swap(list[k], list[n - 1]);
  }
}

// The first index whose cumulative weight reaches a draw r in [0, sum] of the global
// generator, the last index at most; 0 when the weights are empty or r is 0.
int RouletteWheel(const std::vector<float>& weights);

// The index among `parent`'s direct children of the child whose object is `child`; -1 if none.
int GetChildIndex(const Transform& parent, const SceneObject& child);

}  // namespace qs::CollectionsExtensionMethods
