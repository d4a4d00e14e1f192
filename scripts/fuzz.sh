#!/usr/bin/env bash
# Builds the fuzz targets of the profile, version and online readers (settings, kept session,
# server replies) with clang's libFuzzer (address and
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
backend_common=(src/platform/backend/backend_object.cpp src/platform/backend/backend_error.cpp
  src/platform/backend/json_text.cpp src/platform/backend/outside_file.cpp "${common[@]}")
backend_settings_sources=(tests/fuzz/backend_settings_fuzz.cpp src/platform/backend/backend_settings.cpp
  src/platform/backend/session_store.cpp "${backend_common[@]}")
backend_reply_sources=(tests/fuzz/backend_reply_fuzz.cpp src/platform/backend/backend_reply.cpp "${backend_common[@]}")

mkdir -p "$out/crashes"

targets=(profile version backend_settings backend_reply)
echo "building ${targets[*]/%/_fuzz} with $cxx"
builds=()
"$cxx" "${flags[@]}" "${profile_sources[@]}" -o "$out/profile_fuzz" & builds+=($!)
"$cxx" "${flags[@]}" "${version_sources[@]}" -o "$out/version_fuzz" & builds+=($!)
"$cxx" "${flags[@]}" "${backend_settings_sources[@]}" -o "$out/backend_settings_fuzz" & builds+=($!)
"$cxx" "${flags[@]}" "${backend_reply_sources[@]}" -o "$out/backend_reply_fuzz" & builds+=($!)
for b in "${builds[@]}"; do wait "$b"; done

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
seed backend_settings local '{"serverURL":"https://127.0.0.1:40123/parse","applicationId":"483b5c83dfeb6806b24055c7d9337428ff894d884f","clientKey":"86d117b5c0bf00c9f931c4845daabd24","caFile":"backend/tls/ca.pem"}'
seed backend_settings plain-http '{"serverURL":"http://h/parse","applicationId":"a","clientKey":"k"}'
seed backend_settings header '{"serverURL":"https://h/parse","applicationId":"a\r\nX: y","clientKey":"k"}'
seed backend_settings session '{"serverURL":"https://h/parse","applicationId":"a","sessionToken":"r:1","user":{"objectId":"u","nickname":"ANA","createdAt":"2026-01-02T03:04:05.000Z"}}'
seed backend_settings truncated '{"serverURL":"https://h/pa'
# Replies: two bytes of status (little-endian v, status 100 + v % 500: 58 02 is 200, 2c 01 is 400,
# 93 01 is 503; no zero byte, which a shell text cannot hold), then the body.
seed backend_reply query $'\x58\x02{"results":[{"objectId":"r1","score":800.0,"createdAt":"2026-05-01T12:30:05.123Z","player":{"__type":"Object","className":"_User","objectId":"u1","nickname":"ANA","dockname":"SUR","country":"Spain"},"ACL":{"u1":{"read":true,"write":true},"*":{"read":true}}}]}'
seed backend_reply error $'\x2c\x01{"code":209,"error":"Invalid session token"}'
seed backend_reply html $'\x93\x01<html>Service Unavailable</html>'
seed backend_reply cut $'\x58\x02{"results":[{"objectId":'
seed backend_reply session $'\x58\x02{"objectId":"s","createdAt":"2026-12-24T15:44:53.715Z","expiresAt":{"__type":"Date","iso":"2027-12-24T15:44:53.715Z"}}'

# Member names and JSON pieces help the fuzzer past the parser.
dict="$out/profile.dict"
: > "$dict"
for token in nickname dockname country highscore expertHighscore isGirl playOnline newAccount \
  tutorialOn expertTutorialOn invertYAxisOn synced muteMusic version bundle \
  serverURL applicationId clientKey caFile sessionToken user objectId createdAt updatedAt ACL \
  results code error __type className Pointer Object Date iso player score read write; do
  printf '"\\"%s\\""\n' "$token" >> "$dict"
done
printf '"true"\n"false"\n"null"\n"\\\\u00"\n' >> "$dict"

# The targets work in a temporary folder; one left by a crash stays in build-fuzz/tmp.
mkdir -p "$out/tmp"
export TMPDIR="$PWD/$out/tmp"

status=0
for target in "${targets[@]}"; do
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
