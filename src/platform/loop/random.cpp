/*
 * Draws all random values from one engine kept by the current runtime, so results depend on the
 * seed and on the calls made before.
 */
#include "platform/loop/random.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/loop/runtime.h"

namespace qs {
namespace {
// The runtime's generator: every runtime starts from the same seed.
struct GlobalGenerator {
  std::mt19937 engine{0x51a7u};
};
std::mt19937& Engine() { return Runtime::Current().Service<GlobalGenerator>().engine; }
}  // namespace

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

uint32_t Random::NextUInt() { return static_cast<uint32_t>(Engine()()); }

float Random::value() {
  // 24 bits are what a float holds exactly; dividing by 2^24 - 1 reaches both 0 and 1.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// max is excluded, and an empty or reversed range gives min without using a draw. The 32-bit draw
// is scaled by the span and shifted down: for Range(0, 10), a draw of 0x80000000 gives 5.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, since the span of two ints can exceed an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

glm::vec2 Random::insideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

// Points too near the centre are redrawn, as dividing by a tiny length is inaccurate or undefined.
glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float len = glm::length(p);
    if (len > 1e-4f) return p / len;
  }
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace qs
