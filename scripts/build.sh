#!/usr/bin/env bash
# Configures and builds one configuration: build/ by default, build-asan/ with --sanitize.
# Warnings are errors here (and so in the tests and CI), not for everyone who configures the project.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build; extra=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan; extra=(-DQS_SANITIZE=ON -DQS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug); shift
fi
jobs=$(nproc)
cmake -S . -B "$dir" -G Ninja -DQS_WARNINGS_AS_ERRORS=ON "${extra[@]}" -DQS_BUILD_NUMBER="${QS_BUILD_NUMBER:-$(git rev-list --count HEAD 2>/dev/null || echo 0)}" >/dev/null
cmake --build "$dir" -j "$jobs"
