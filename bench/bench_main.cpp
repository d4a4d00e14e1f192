// The benchmarks' main: the content's scenes are registered first, as the program does.
#include <benchmark/benchmark.h>

#include "content/scenes.h"

int main(int argc, char** argv) {
  qs::RegisterScenes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
