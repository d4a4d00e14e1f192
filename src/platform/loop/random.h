// The one global generator of the game, one per runtime. Seeded from the command line so that
// a seeded headless run is the same frame for frame (and a fresh runtime starts from the same
// seed); the conversions below are our own so the sequence does not depend on the standard
// library's distributions.
#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace qs {

class Random {
 public:
  static void Seed(uint32_t seed);
  static uint32_t NextUInt();
  // Uniform float in [0, 1], both ends included.
  static float value();
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform whole number in [min, max), max excluded; min when max <= min.
  static int Range(int min, int max);
  static glm::vec2 insideUnitCircle();
  static glm::vec3 insideUnitSphere();
  static glm::vec3 onUnitSphere();
};

// Rounds to the nearest whole number, a half going to the even neighbour (0.5 -> 0, 1.5 -> 2).
int RoundToEven(float v);

}  // namespace qs
