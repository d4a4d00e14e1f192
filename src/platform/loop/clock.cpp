/*
 * Reads and adjusts the clock of the current Runtime, looked up anew at each call, so no time is
 * stored here. The wall-clock functions ask the system instead and ignore the time scale.
 */
#include "platform/loop/clock.h"

#include "platform/loop/runtime.h"

namespace qs {
namespace {
FrameClock& C() { return Runtime::Current().clock(); }
}  // namespace

float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) { C().fixedDeltaTime = dt; }
float Time::timeScale() { return C().timeScale; }
// Negative scales become 0, so scaled time can stand still but cannot be told to run backwards.
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0 ? 0 : scale; }
uint64_t Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }

std::tm Time::LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  // The _r form fills the caller's struct instead of a static buffer shared between calls.
  localtime_r(&t, &out);
  return out;
}

std::tm Time::UtcNow() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

int64_t Time::UtcSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace qs
