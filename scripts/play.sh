#!/usr/bin/env bash
# Sets up this machine, builds the game and plays it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/quayside "$@"
