#!/usr/bin/env bash
# Configures and builds one configuration of CMakePresets.json: build/ by default, build-asan/
# with --sanitize. Warnings are errors there (and so in the tests and CI), not for everyone who
# configures the project by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize; shift
fi
jobs="${QS_JOBS:-$(nproc)}"
cmake --preset "$preset" -DQS_BUILD_NUMBER="${QS_BUILD_NUMBER:-$(git rev-list --count HEAD 2>/dev/null || echo 0)}" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
