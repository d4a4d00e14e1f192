// The frame loop's clocks: scaled game time (stands still at time scale 0), unscaled time,
// the fixed physics step, the frame counter, and the wall clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace qs {

struct FrameClock {
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real frame seconds since start
  double fixedTime = 0;     // scaled seconds at the last fixed step
  float deltaTime = 0;      // scaled time of this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // fixed steps never catch up more than this per frame
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
  double accumulator = 0;
};

// Static view of the running Runtime's clock, for game code.
class Time {
 public:
  // Inside a fixed step these give the fixed step's values, as physics code expects.
  static float deltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static bool inFixedTimeStep();

  // Wall clock: local and UTC, broken down.
  static std::tm LocalNow();
  static std::tm UtcNow();
  static int64_t UtcSeconds();
};

}  // namespace qs
