// The program: picks the backends for the options, loads the first scene, runs the frame
// loop until quit or the run's limit, and reports.
#pragma once

#include <string>

#include "app/command_line.h"

namespace qs {

// Runs the game with parsed options; returns the process exit status.
int RunApp(const Options& options);

// The first scene when none is named: the menu once it exists, else the game, else empty.
std::string DefaultSceneName();

// Sends raised events and actor state changes to the trace file when one is open.
void InstallTraceObservers();

}  // namespace qs
