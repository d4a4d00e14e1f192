#!/usr/bin/env bash
# Builds the fuzz targets of the profile, version and input-script readers and of the text
# fields' editing (pasted and composed text) with clang's libFuzzer (address and
# undefined-behaviour sanitizers) into build-fuzz/, and runs each for SECONDS (default 60) from a
# small seed corpus written here. Exits non-zero when a target crashes or fails to build; the
# input that crashed is left in build-fuzz/crashes/.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
out=build-fuzz
cxx="${CXX_FUZZ:-clang++}"

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
  -Isrc "-DQS_ASSETS_DIR=\"$PWD/assets\"" -DGLM_FORCE_SILENT_WARNINGS -DGLM_ENABLE_EXPERIMENTAL)

# What each reader needs from the platform: the JSON field serializer, files, paths and the log.
common=(src/platform/content/json_fields.cpp src/platform/content/paths.cpp
  src/platform/device/files.cpp src/platform/device/log.cpp)
profile_sources=(tests/fuzz/profile_fuzz.cpp src/flow/player_profile_so.cpp
  src/platform/device/device.cpp "${common[@]}")
version_sources=(tests/fuzz/version_fuzz.cpp src/flow/game_version_helper.cpp "${common[@]}")
text_edit_sources=(tests/fuzz/text_edit_fuzz.cpp src/platform/ui/text_edit_buffer.cpp src/platform/ui/utf8.cpp)
# The key table reads SDL's key symbols (constants only: no SDL library is linked).
input_script_sources=(tests/fuzz/input_script_fuzz.cpp src/platform/input/input_script.cpp
  src/platform/input/key_code.cpp src/platform/input/input_axis.cpp src/platform/input/touch.cpp)

mkdir -p "$out/crashes"

echo "building profile_fuzz, version_fuzz, text_edit_fuzz and input_script_fuzz with $cxx"
"$cxx" "${flags[@]}" "${profile_sources[@]}" -o "$out/profile_fuzz" &
build_profile=$!
"$cxx" "${flags[@]}" "${version_sources[@]}" -o "$out/version_fuzz" &
build_version=$!
"$cxx" "${flags[@]}" "${text_edit_sources[@]}" -o "$out/text_edit_fuzz" &
build_text_edit=$!
"$cxx" "${flags[@]}" -I/usr/include/SDL2 -D_REENTRANT "${input_script_sources[@]}" -o "$out/input_script_fuzz" &
build_input_script=$!
wait "$build_profile"
wait "$build_version"
wait "$build_text_edit"
wait "$build_input_script"

# Seeds: what the game writes, and the usual ways a file goes wrong.
seed() {  # seed TARGET NAME TEXT
  mkdir -p "$out/corpus/$1"
  printf '%s' "$3" > "$out/corpus/$1/$2"
}
profile_line='{"nickname":"Ana","dockname":"Quai 7","country":"ES","highscore":512,"expertHighscore":1234,"isGirl":true,"playOnline":true,"newAccount":false,"tutorialOn":false,"expertTutorialOn":false,"invertYAxisOn":false,"synced":false,"muteMusic":true}'
seed profile full "$profile_line"
seed profile defaults '{"nickname":"","dockname":"","country":"","highscore":0,"expertHighscore":0,"isGirl":false,"playOnline":false,"newAccount":true,"tutorialOn":true,"expertTutorialOn":true,"invertYAxisOn":true,"synced":true,"muteMusic":false}'
seed profile truncated "${profile_line:0:90}"
seed profile partial '{"nickname":"Zo\u00eb","highscore":7,"unknown":[1,{"a":null}]}'
seed profile wrong-type '{"highscore":"lots","isGirl":1}'
seed profile not-json 'profile of Ana'
seed profile huge-number '{"nickname":"Ana","highscore":2e903}'
seed version full '{"version":"0.1.0","bundle":"42"}'
seed version only-version '{"version":"0.1.0"}'
seed version wrong-type '{"version":1.5,"bundle":null}'
seed version truncated '{"version":"0.1.'
seed version huge-number '{"version":"0.1.0","bundle":"1","size":-1e999}'
# Text edits: rules byte, limit byte, then edits (kind byte, text) split by zero bytes.
seed text_edit typing "$(printf '\x04\x0f\x00Pe\xc3\xb1a \xc2\xabQuai\xc2\xbb\x00\x22\x00\x00\x34')"
seed text_edit paste "$(printf '\x80\x05\x01a\nb\r\xff\xc3\x00\x0a@B\x00\x02')"
seed input_script keys '[{"frame": 1, "key": "left", "down": true}, {"frame": 3, "key": "left", "down": false}]'
seed input_script typing '[{"frame": 2, "text": "\u00d1and\u00fa"}, {"frame": 2, "composition": "ni", "cursor": 1}]'
seed input_script pointer '[{"frame": 1, "mouse": {"x": 10, "y": 20, "button": 1, "down": true, "scroll": -1}}, {"frame": 2, "touch": {"id": 3, "x": 5, "y": 6, "phase": "began"}}]'
seed input_script bad '[{"frame": 0, "axis": "Sideways"}]'

# Member names and JSON pieces help the fuzzer past the parser.
dict="$out/profile.dict"
: > "$dict"
for token in nickname dockname country highscore expertHighscore isGirl playOnline newAccount \
  tutorialOn expertTutorialOn invertYAxisOn synced muteMusic version bundle \
  frame key down axis value mouse touch text composition cursor scroll button phase; do
  printf '"\\"%s\\""\n' "$token" >> "$dict"
done
printf '"true"\n"false"\n"null"\n"\\\\u00"\n' >> "$dict"

# The targets work in a temporary folder; one left by a crash stays in build-fuzz/tmp.
mkdir -p "$out/tmp"
export TMPDIR="$PWD/$out/tmp"

status=0
for target in profile version text_edit input_script; do
  echo "fuzzing ${target}_fuzz for ${seconds}s"
  if ! "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict="$dict" -artifact_prefix="$out/crashes/${target}-" -print_final_stats=1 \
      "$out/corpus/$target" 2> "$out/${target}_fuzz.log"; then
    echo "${target}_fuzz FAILED; see $out/${target}_fuzz.log and $out/crashes/" >&2
    tail -n 40 "$out/${target}_fuzz.log" >&2
    status=1
  else
    grep -E "^(stat::number_of_executed_units|Done)" "$out/${target}_fuzz.log" || true
  fi
done
exit "$status"
