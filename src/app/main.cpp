// quayside: the game's program.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "content/scenes.h"
#include "data/game_version_helper.h"
#include "platform/loop/runtime.h"

int main(int argc, char** argv) {
  // Before the command line: --help and --scene check against the registered scenes.
  qs::RegisterScenes();
  std::vector<std::string> args(argv + 1, argv + argc);
  qs::ParseResult parsed = qs::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quayside: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(qs::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    // The build number comes from the version file the build wrote (the menu shows the same).
    qs::Runtime rt;
    const std::string& bundle = qs::GameVersionHelper::instance().loadedData.bundle;
    std::printf("Quayside %s (build %s)\n", QS_VERSION, bundle.c_str());
    return 0;
  }
  return qs::RunApp(parsed.options);
}
