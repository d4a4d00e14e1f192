// The program: picks the backends for the options, loads the first scene, runs the frame
// loop until quit or the run's limit, and reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/frame_stats.h"
#include "input/shift_recording.h"

namespace qs {

class InputSystem;
class RenderSystem;
class Runtime;
namespace InputMapper {
class ShiftRecorder;
}  // namespace InputMapper

// How a run that plays a recording again (--verify) differs from a live one.
struct RunHooks {
  // Right after the input system is made, before anything else is added to the runtime or a
  // scene loads; false refuses the run (exit 2).
  std::function<bool(Runtime&, InputSystem&)> prepare;
  // Each frame's unscaled time; the run ends when it gives none (or the game quits). The
  // limits of a live run (--frames, the end of a headless game) do not apply.
  std::function<std::optional<double>()> nextFrameTime;
  // After the last frame, while the runtime still exists; `failure` is why the run failed.
  std::function<void(Runtime&, const std::string& failure)> finished;
};

// One run of the game, a frame at a time, so that whoever owns the frame loop (a loop of our
// own, the browser's animation frame) can drive it: Begin, then Frame until it says the run
// is over, then End.
class MenuAutopilot;

class AppRun {
 public:
  AppRun(const Options& options, const RunHooks* hooks);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // Sets the run up and loads the first scene; -1 to go on, else the exit status of a refused run.
  int Begin();
  // Runs one frame; false once the run is over (a limit, a quit, a failure): then call End.
  bool Frame();
  // Writes what the run was asked for (screenshot failures, trace, recording, summary) and
  // returns the process exit status.
  int End();

  Runtime& runtime() { return *runtime_; }
  // A windowed run's frames advance by the headless frame time, whatever the clock says, while
  // this is on: a page holding one frame for a comparison shows the moment a headless run
  // draws, not one that depends on how fast the machine drew the frames before it.
  void SetSteadyPace(bool on) { steadyPace_ = on; }

 private:
  std::string StartFailure() const;

  const Options o_;
  const RunHooks* hooks_;
  std::unique_ptr<Runtime> runtime_;
  RenderSystem* render_ = nullptr;
  InputMapper::ShiftRecorder* recorder_ = nullptr;
  MenuAutopilot* menuPilot_ = nullptr;  // with --autopilot from the menu: the run ends with its games
  std::optional<InputMapper::ShiftRecording> recording_;
  std::optional<uint32_t> seed_;
  std::string failure_;
  bool replayed_ = false;
  bool limited_ = false;
  bool steadyPace_ = false;
  std::chrono::steady_clock::time_point lastFrame_;
  FrameStats frameStats_;  // --frame-stats
};

// Runs the frames of a begun run until it is over and returns End's status (frame_driver.cpp).
// In the browser the page's animation frame runs them and this never returns
// (frame_driver_web.cpp).
int DriveFrames(std::unique_ptr<AppRun> run);

// Runs the game with parsed options (with --verify, RunVerify); returns the process exit
// status.
int RunApp(const Options& options, const RunHooks* hooks = nullptr);

// The first scene when none is named: the menu once it exists, else the game, else empty.
std::string DefaultSceneName();

// Sends raised events and actor state changes to the trace file when one is open.
void InstallTraceObservers();

}  // namespace qs
