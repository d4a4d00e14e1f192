#!/usr/bin/env bash
# Sets up this machine, builds and runs every test. With --sanitize: the address and
# undefined-behaviour sanitizer build instead. The online tests (label "online") start their own
# PostgreSQL and backend server on free ports and stop them; `ctest -LE online` leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mode=()
dir=build
if [ "${1:-}" = "--sanitize" ]; then mode=(--sanitize); dir=build-asan; fi
bash scripts/build.sh "${mode[@]}"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
cd "$dir"
ctest -j "$(nproc)" --output-on-failure --timeout 600
