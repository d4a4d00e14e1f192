#!/usr/bin/env bash
# Headless screenshots of every screen in each locale, for looking at the menus' layout:
#   scripts/screens_screenshots.sh [OUT_DIR]      (default build/screens)
# Each picture is one short run in a fresh data folder (a returning player's profile put there
# first where the screen needs one), driven by an input script of clicks at the places
# content/main_menu_layout.h gives, on the 540 x 960 headless picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screens}"
game=build/quayside
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

# A canvas place (1080 x 1920 units from the centre) as a pixel of the picture (origin bottom-left).
px() { echo $((270 + $1 / 2)); }
py() { echo $((480 + $2 / 2)); }
click() {  # frame x y: a press two frames long at a canvas place
  local f=$1 x y
  x=$(px "$2" "$3"); y=$(py "$2" "$3")
  printf '{"frame":%d,"mouse":{"x":%d,"y":%d}},{"frame":%d,"mouse":{"x":%d,"y":%d,"button":0,"down":true}},{"frame":%d,"mouse":{"x":%d,"y":%d,"button":0,"down":false}}' \
    "$f" "$x" "$y" $((f + 2)) "$x" "$y" $((f + 4)) "$x" "$y"
}
key() { printf '{"frame":%d,"key":"%s","down":true},{"frame":%d,"key":"%s","down":false}' "$1" "$2" $(($1 + 3)) "$2"; }

returning='{"nickname":"ZOÉ","dockname":"MUELLE SUR","country":"Chile","highscore":900,"expertHighscore":0,"isGirl":true,"playOnline":false,"newAccount":false,"tutorialOn":false,"expertTutorialOn":false,"invertYAxisOn":true,"synced":true,"muteMusic":false}'
expert='{"nickname":"ANA","dockname":"NORTH QUAY","country":"Ivory Coast","highscore":640,"expertHighscore":0,"isGirl":false,"playOnline":true,"newAccount":false,"tutorialOn":false,"expertTutorialOn":false,"invertYAxisOn":true,"synced":true,"muteMusic":false}'

# shot NAME LOCALE FRAME PROFILE SCRIPT [ARGS...]
shot() {
  local name=$1 locale=$2 frame=$3 profile=$4 script=$5
  shift 5
  local data="$work/$name-$locale"
  rm -rf "$data" && mkdir -p "$data"
  [ -n "$profile" ] && printf '%s' "$profile" > "$data/profile.data"
  local args=(--headless --locale "$locale" --data-dir "$data" --seed 5 --screenshot "$out/${name}_$locale.png" --at-frame "$frame")
  if [ -n "$script" ]; then
    printf '[%s]' "$script" > "$data/script.json"
    args+=(--input-script "$data/script.json")
  fi
  "$game" "${args[@]}" "$@" > /dev/null 2> "$data/log" || { echo "screens_screenshots: $name $locale failed:"; tail -5 "$data/log"; exit 1; }
  echo "$out/${name}_$locale.png"
}

for l in en-US fr-FR es-ES; do
  shot menu_new "$l" 60 "" ""
  shot menu_returning "$l" 60 "$returning" ""
  shot menu_expert "$l" 60 "$expert" ""
  shot exit_question "$l" 90 "$returning" "$(key 40 escape)"
  shot profile "$l" 120 "$returning" "$(click 40 230 -350)"
  shot profile_countries "$l" 150 "$returning" "$(click 40 230 -350),$(click 110 0 325)"
  shot profile_incomplete "$l" 200 "" "$(click 70 0 -90),$(click 150 -235 -620)"
  shot ranking_offline "$l" 120 "$returning" "$(click 40 -230 -350)"
  shot ranking_country "$l" 150 "$expert" "$(click 40 -230 -350)"
  shot ranking_world "$l" 200 "$expert" "$(click 40 -230 -350),$(click 150 235 640)"
  shot pause "$l" 400 "$returning" "$(key 300 escape)" --scene Game
  # The shift of seed 5 for this player ends at frame 7781 with 865 points: below this player's best of 900.
  shot score_counting "$l" 8080 "$returning" "" --scene Game --autopilot
  shot score_done "$l" 8400 "$returning" "" --scene Game --autopilot
  shot score_new_best "$l" 8150 "" "" --scene Game --autopilot
done
