// Smooth 2D gradient noise for things that drift without repeating (the ship's bobbing).
#pragma once

namespace qs {

// Perlin noise at (x, y) in [0, 1]: exactly 0.5 at every integer lattice point, continuous
// with a continuous slope everywhere, and the same for the same point on every run.
float PerlinNoise(float x, float y);

}  // namespace qs
