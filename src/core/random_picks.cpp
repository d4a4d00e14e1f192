#include "core/random_picks.h"

#include <chrono>

#include "platform/loop/random.h"
#include "platform/loop/runtime.h"

namespace qs::CollectionsExtensionMethods {
namespace {

// The runtime's own generator for the helpers.
struct HelperGenerator {
  std::mt19937 generator{static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
};

}  // namespace

std::mt19937& rng() { return Runtime::Current().Service<HelperGenerator>().generator; }

void SeedForTests(uint32_t seed) { rng().seed(seed); }

int RouletteWheel(const std::vector<float>& weights) {
  float sum = 0;
  for (float w : weights) sum += w;
  // Drawn before the empty check so every call takes exactly one number from the global
  // generator, keeping seeded runs in step.
  float r = Random::Range(0.0f, sum);
  if (weights.empty() || !(r > 0)) return 0;
  const int last = static_cast<int>(weights.size()) - 1;
  float total = 0;
  for (int i = 0; i <= last; ++i) {
    if (i == last) return i;
    total += weights[i];
    if (total >= r) return i;
  }
  return last;
}

int GetChildIndex(const Transform& parent, const SceneObject& child) {
  const auto& kids = parent.children();
  for (size_t i = 0; i < kids.size(); ++i) {
    if (&kids[i]->sceneObject() == &child) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qs::CollectionsExtensionMethods
