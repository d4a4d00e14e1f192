#!/usr/bin/env bash
# Sets up this machine, builds the game and plays it, online on the local backend server: the
# server (scripts/backend.sh) is started when it is not running, installed on first use, and
# its online.json in the game's data folder points the game at it. Extra arguments go to the
# game (--data-dir DIR serves both).
#
#   ./scripts/play.sh              # online, on this machine's own server
#   ./scripts/play.sh --offline    # no server started; the game plays offline
#
# The server keeps running after the game ends (the next play starts at once); stop it with
# scripts/backend.sh stop [--data-dir DIR].
set -euo pipefail
cd "$(dirname "$0")/.."

offline=false
game_args=()
backend_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --offline) offline=true; shift ;;
    --data-dir)
      [ $# -ge 2 ] || { echo "play: --data-dir needs a folder" >&2; exit 2; }
      backend_args=(--data-dir "$2"); game_args+=("$1" "$2"); shift 2 ;;
    *) game_args+=("$1"); shift ;;
  esac
done

bash scripts/setup.sh
bash scripts/build.sh

if [ "$offline" = true ]; then
  export QUAYSIDE_OFFLINE=1
elif ! bash scripts/backend.sh start "${backend_args[@]}"; then
  echo "play: the local backend did not start; playing offline" >&2
  export QUAYSIDE_OFFLINE=1
fi
exec ./build/quayside "${game_args[@]}"
