#!/usr/bin/env bash
# Sets up this machine, builds and runs every test. With --sanitize: the address and
# undefined-behaviour sanitizer build instead. The online tests (label "online") start their own
# PostgreSQL and backend server on free ports and stop them; `ctest -LE online` leaves them out.
# Then the browser build is played in headless chromium (./scripts/web.sh test; its
# dependencies are built once into build-web/ and reused); QS_SKIP_WEB=1 leaves it out, and
# the sanitizer run never has it (the page is the same game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mode=()
dir=build
if [ "${1:-}" = "--sanitize" ]; then mode=(--sanitize); dir=build-asan; fi
bash scripts/build.sh "${mode[@]}"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
status=0
(cd "$dir" && ctest -j "$(nproc)" --output-on-failure --timeout 600) || status=$?
if [ ${#mode[@]} -eq 0 ] && [ "${QS_SKIP_WEB:-0}" != 1 ]; then
  bash scripts/web.sh test || status=1
fi
exit $status
