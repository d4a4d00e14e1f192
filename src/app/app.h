// The program: picks the backends for the options, loads the first scene, runs the frame
// loop until quit or the run's limit, and reports.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace qs {

class InputSystem;
class Runtime;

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

// Runs the game with parsed options (with --verify, RunVerify); returns the process exit
// status.
int RunApp(const Options& options, const RunHooks* hooks = nullptr);

// The first scene when none is named: the menu once it exists, else the game, else empty.
std::string DefaultSceneName();

// Sends raised events and actor state changes to the trace file when one is open.
void InstallTraceObservers();

}  // namespace qs
