#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz, one per reader of outside data (the profile, the version
# file, the input script, the data assets, the locale tables, the SVG size and pivot reader, the
# online settings and kept session, the server's replies, the score table's rows, the text
# fields' editing, shift and actuator recordings, controller descriptions, the player's key
# bindings),
# through CMake's "fuzz" preset (clang's libFuzzer and the address and undefined-behaviour
# sanitizers, into build-fuzz/), and runs each for SECONDS (default 60) from a seed corpus
# written here, at most QS_FUZZ_JOBS (default 6) side by side. Prints each target's executions,
# coverage and crashes. Exits non-zero when a target crashes or fails to build; the input that
# crashed is left in build-fuzz/crashes/, each target's output in build-fuzz/NAME_fuzz.log.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: the NAME of a tests/fuzz/NAME_fuzz.cpp
#                                             (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
all_targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  name=${source##*/}
  all_targets+=("${name%_fuzz.cpp}")
done
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
out=build-fuzz
max_jobs="${QS_FUZZ_JOBS:-6}"

echo "building ${targets[*]/%/_fuzz}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${QS_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzz}"

mkdir -p "$out/crashes" "$out/dict"

# Seeds: what the game writes or ships, and the usual ways a file goes wrong.
seed() {  # seed TARGET NAME TEXT
  mkdir -p "$out/corpus/$1"
  printf '%s' "$3" > "$out/corpus/$1/$2"
}
seed_files() {  # seed_files TARGET FOLDER PATTERN: every shipped file as a seed
  mkdir -p "$out/corpus/$1"
  while IFS= read -r -d '' file; do
    cp "$file" "$out/corpus/$1/shipped-$(printf '%s' "${file#"$2"/}" | tr '/' '_')"
  done < <(find "$2" -name "$3" -type f -print0)
}
# One dictionary entry: the token in double quotes, with quotes and backslashes escaped.
dict() {  # dict TARGET TOKEN...
  local name=$1; shift
  for token in "$@"; do
    printf '"%s"\n' "$(printf '%s' "$token" | sed 's/\\/\\\\/g; s/"/\\"/g')" >> "$out/dict/$name.dict"
  done
}
rm -f "$out"/dict/*.dict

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
# Edit scripts hold zero bytes, which a shell text cannot: printf writes them straight to the file.
mkdir -p "$out/corpus/text_edit"
printf '\x04\x0f\x00Pe\xc3\xb1a \xc2\xabQuai\xc2\xbb\x00\x22\x00\x00\x34' > "$out/corpus/text_edit/typing"
printf '\x80\x05\x01a\nb\r\xff\xc3\x00\x0a@B\x00\x02' > "$out/corpus/text_edit/paste"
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
seed score_rows table '{"results":[{"objectId":"r1","score":900,"player":{"__type":"Object","className":"_User","objectId":"u1","nickname":"ANA","dockname":"SUR","country":"Spain"}},{"objectId":"r2","score":"x","player":{"__type":"Pointer","className":"_User","objectId":"u2"}},{"objectId":"r3"}]}'
seed score_rows empty '{"results":[]}'
seed backend_reply cut $'\x58\x02{"results":[{"objectId":'
seed backend_reply session $'\x58\x02{"objectId":"s","createdAt":"2026-12-24T15:44:53.715Z","expiresAt":{"__type":"Date","iso":"2027-12-24T15:44:53.715Z"}}'


for token in nickname dockname country highscore expertHighscore isGirl playOnline newAccount \
  tutorialOn expertTutorialOn invertYAxisOn synced muteMusic version bundle; do
  dict profile "\"$token\""
done
dict profile true false null '\u00'
cp "$out/dict/profile.dict" "$out/dict/version.dict"
for name in backend_settings backend_reply; do
  dict "$name" serverURL applicationId clientKey caFile sessionToken user objectId createdAt updatedAt ACL \
    results code error __type className Pointer Object Date iso player score read write nickname country true false null
done

seed_files input_script tests/platform/data 'input_script_*.json'
seed input_script keys '[{"frame":1,"key":"left","down":true},{"frame":30,"key":"left","down":false},{"frame":2,"key":"space","down":true}]'
seed input_script axes '[{"frame":5,"axis":"Vertical","value":-1},{"frame":5,"axis":"Horizontal","value":0.5}]'
seed input_script mouse '[{"frame":3,"mouse":{"x":100,"y":200}},{"frame":4,"mouse":{"x":100,"y":200,"button":0,"down":true}}]'
seed input_script touch '[{"frame":7,"touch":{"id":0,"x":10,"y":20,"phase":"began"}},{"frame":9,"touch":{"id":0,"x":15,"y":25,"phase":"ended"}}]'
seed input_script huge-number '[{"frame":1,"axis":"Vertical","value":1e999}]'
seed input_script huge-frame '[{"frame":18446744073709551615,"key":"up","down":true}]'
seed input_script two-kinds '[{"frame":1,"key":"up","down":true,"axis":"Vertical","value":1}]'
seed input_script recording-form '{"format":"quayside-shift","timeline":[{"frame":2,"pad":"PS4 Controller","connected":true},{"frame":3,"key":"backspace","down":true,"repeat":true},{"frame":4,"mouse":{"x":1,"y":2,"place":true,"scroll":-1}}]}'
dict input_script '"frame"' '"key"' '"down"' '"axis"' '"value"' '"mouse"' '"x"' '"y"' '"button"' \
  '"touch"' '"id"' '"phase"' '"began"' '"moved"' '"ended"' '"canceled"' '"stationary"' \
  '"Horizontal"' '"Vertical"' '"Mouse Y"' '"left"' '"right"' '"up"' '"down"' '"space"' \
  '"escape"' '"return"' true false null

# A three-frame recording as the program writes it (digest included), and ways one goes wrong.
shift_line='{"format":"quayside-shift","formatVersion":1,"version":"0.1.0","bundle":"92","seed":7,"choices":{"scene":"Game","expert":false,"goal":"","timetable":null,"weather":"","devKeys":false},"locale":"en-US","profile":{"highscore":0,"expertHighscore":0,"isGirl":false,"playOnline":false,"newAccount":true,"tutorialOn":true,"expertTutorialOn":true,"invertYAxisOn":true,"synced":true,"muteMusic":false},"bindings":{"crane":[{"action":0,"inputKey":{"keyCode":259,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0},"altKey":{"keyCode":97,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0}},{"action":1,"inputKey":{"keyCode":258,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0},"altKey":{"keyCode":100,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0}},{"action":2,"inputKey":{"keyCode":257,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0},"altKey":{"keyCode":115,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0}},{"action":3,"inputKey":{"keyCode":256,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0},"altKey":{"keyCode":119,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0}}],"menus":[]},"frames":3,"gameTime":0.05000000260770321,"frameTimes":[[0.016666666666666666,3]],"score":{"normalDrops":0,"goodDrops":0,"perfectDrops":0,"hits":0,"total":0},"timeline":[],"digest":"sha256:2768a4882d9fadbb16cb98a40e1c817c8f2866cc929aa560abe00260c07c41a4"}'
seed shift_recording written "$shift_line"
seed shift_recording cut "${shift_line:0:700}"
seed shift_recording edited "${shift_line/\"seed\":7/\"seed\":8}"
seed shift_recording long '{"format":"quayside-shift","formatVersion":1,"version":"0.1.0","bundle":"0","seed":1,"choices":{"scene":"Game","expert":true,"goal":"unloading","timetable":3,"weather":"Overcast","devKeys":false},"locale":"es-ES","profile":{},"bindings":{},"frames":2,"gameTime":3600.5,"frameTimes":[[0.5,1],[1e-9,1]],"score":{},"timeline":[{"frame":2,"touch":{"id":3,"x":1,"y":1,"phase":"began"}}],"digest":"sha256:0"}'
seed shift_recording frames '{"format":"quayside-shift","formatVersion":1,"frames":18446744073709551615,"frameTimes":[[0.016,18446744073709551615]]}'
dict shift_recording '"format"' '"quayside-shift"' '"formatVersion"' '"version"' '"bundle"' '"seed"' '"choices"' \
  '"scene"' '"expert"' '"goal"' '"timetable"' '"weather"' '"devKeys"' '"locale"' '"profile"' '"bindings"' \
  '"frames"' '"gameTime"' '"frameTimes"' '"score"' '"timeline"' '"digest"' '"sha256:' '"frame"' '"key"' \
  '"axis"' '"mouse"' '"touch"' '"pad"' '"text"' '"composition"' true false null

seed input_recording written '{"persistedInputList":[{"actuator":10,"inputKey":{"keyCode":13,"axisOrButton":"","type":1,"_value":0.0,"invertValue":false,"modifier":0},"value":1.0,"frame":212,"deltaTime":0.016666668},{"actuator":15,"inputKey":{"keyCode":0,"axisOrButton":"306","type":3,"_value":1.0,"invertValue":false,"modifier":2},"value":0.0,"frame":213,"deltaTime":0.016666668}]}'
seed input_recording empty '{"persistedInputList":[]}'
seed input_recording out-of-range '{"persistedInputList":[{"actuator":16,"inputKey":{"modifier":7},"value":1e999,"frame":-1,"deltaTime":-0.5}]}'
seed input_recording cut '{"persistedInputList":[{"actuator":10,"inputKey":{"keyCode":13'
dict input_recording '"persistedInputList"' '"actuator"' '"inputKey"' '"keyCode"' '"axisOrButton"' '"type"' \
  '"_value"' '"invertValue"' '"modifier"' '"value"' '"frame"' '"deltaTime"' true false null

seed_files controller_description assets/data/Input '*.json'
seed controller_description bad-names '{"ControllerName":"X","inputDevice":1,"binds":[{"actuator":10,"inputKey":{"type":3,"axisOrButton":"A"}},{"actuator":0,"inputKey":{"type":2,"axisOrButton":"Vertcal"}}]}'
seed controller_description numbers '{"inputDevice":0,"binds":[{"actuator":99,"inputKey":{"type":1,"keyCode":-4,"modifier":3}},{"actuator":1,"altKey":{"type":3,"axisOrButton":"-300"}}]}'
cp "$out/dict/input_recording.dict" "$out/dict/controller_description.dict"
dict controller_description '"ControllerName"' '"inputDevice"' '"binds"' '"altKey"' '"Vertical"' '"Horizontal"' \
  '"300"' '"306"' '"escape"' '"return"'

seed bindings defaults '{"crane":[{"action":0,"inputKey":{"keyCode":259,"type":1},"altKey":{"keyCode":97,"type":1}},{"action":1,"inputKey":{"keyCode":258,"type":1},"altKey":{"keyCode":100,"type":1}},{"action":2,"inputKey":{"keyCode":257,"type":1},"altKey":{"keyCode":115,"type":1}},{"action":3,"inputKey":{"keyCode":256,"type":1},"altKey":{"keyCode":119,"type":1}}],"menus":[]}'
seed bindings chosen '{"crane":[{"action":0,"inputKey":{"keyCode":106,"type":1}}],"menus":[{"actuator":15,"inputKey":{"keyCode":112,"type":1}}]}'
seed bindings clash '{"crane":[{"action":1,"inputKey":{"keyCode":97,"type":1}}],"menus":[{"actuator":10,"inputKey":{"type":3,"axisOrButton":"escape"}}]}'
seed bindings twice '{"crane":[{"action":0,"inputKey":{"keyCode":106,"type":1}},{"action":0,"inputKey":{"keyCode":107,"type":1}}]}'
cp "$out/dict/controller_description.dict" "$out/dict/bindings.dict"
dict bindings '"crane"' '"menus"' '"action"'

seed_files data_assets assets/data '*.json'
seed data_assets huge-number '{"gameTime":1e300,"gameGoal":1,"gameScore":"GameScore","productivityDecreaseRate":-1e999}'
seed data_assets wrong-types '{"startTime":"eight","skyStartSprite":3,"oceanTint":{"colorKeys":[{"color":1}]}}'
seed data_assets enum-range '{"cloudCoverage":99,"gameGoal":-7}'
seed data_assets escaping-names '{"gameScore":"../GameScore","skyStartSprite":"/etc/passwd","sfxList":["../../x",null],"visualFX":["NoSuch"]}'
while IFS= read -r token; do dict data_assets "$token"; done < <(
  find assets/data -name '*.json' -type f -exec grep -ohE '"[A-Za-z_][A-Za-z_0-9/ ]*"' {} + | sort -u)
dict data_assets true false null

seed_files locale assets/locales '*.json'
seed locale small '{"Play":"Jouer","Upper":"\u00e9t\u00e9 \u00ff \u0153uvre"}'
seed locale not-texts '{"a":1,"b":null,"c":["x"],"":"empty key","d":{"e":"f"}}'
seed locale duplicates '{"k":"first","k":"second"}'
seed locale huge-number '{"k":"v","n":1e999}'
seed locale truncated '{"Play":"Jou'
dict locale '"\u00' '\u00e9' '\u00ff' '\u0153' '\xc3' '\xc5' true false null

seed_files svg assets/art '*.svg'
seed svg huge-size '<svg xmlns="http://www.w3.org/2000/svg" width="1e38" height="24"/>'
seed svg far-pivot '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="1e30 -1e30"/>'
seed svg view-box '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4" data-pivot="0.5,0"/>'
seed svg units '<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="10%" data-pivot="+1 -2.5e-1"/>'
seed svg no-root 'this is no picture'
dict svg '<svg' 'xmlns="http://www.w3.org/2000/svg"' 'width="' 'height="' 'viewBox="' 'data-pivot="' \
  '/>' '</svg>' '<rect' '<g>' 'e38' 'e-30' 'nan' 'inf' 'mm' 'cm' 'in' 'pt' 'em' '%'

# The targets work in a temporary folder; one left by a crash stays in build-fuzz/tmp.
mkdir -p "$out/tmp"
export TMPDIR="$PWD/$out/tmp"

run() {  # run TARGET: one target's whole run; its exit status in build-fuzz/TARGET.status
  local t=$1 rc=0 dict=()
  # A new target starts from an empty corpus and no dictionary until it is given seeds here.
  mkdir -p "$out/corpus/$t"
  [ -f "$out/dict/$t.dict" ] && dict=(-dict="$out/dict/$t.dict")
  "$out/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "${dict[@]}" -artifact_prefix="$out/crashes/${t}-" -print_final_stats=1 \
    "$out/corpus/$t" > "$out/${t}_fuzz.log" 2>&1 || rc=$?
  echo "$rc" > "$out/$t.status"
}

echo "fuzzing ${targets[*]} for ${seconds}s each, at most $max_jobs at once"
for t in "${targets[@]}"; do
  rm -f "$out/$t.status" "$out/crashes/${t}-"*
  while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n || true; done
  run "$t" &
done
wait

status=0
printf '%-14s %12s %8s %8s %8s  %s\n' target executions cov ft corpus result
for t in "${targets[@]}"; do
  log="$out/${t}_fuzz.log"
  runs=$(grep -oE '^stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(grep -oE 'cov: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || echo '?')
  ft=$(grep -oE 'ft: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || echo '?')
  corp=$(grep -oE 'corp: [0-9]+' <<< "$last" | grep -oE '[0-9]+' || echo '?')
  crashes=$(find "$out/crashes" -name "${t}-*" -type f | wc -l)
  if [ "$(cat "$out/$t.status" 2>/dev/null || echo 1)" != 0 ] || [ "$crashes" -gt 0 ]; then
    result="FAILED ($crashes saved in $out/crashes/, see $log)"
    status=1
  else
    result="no crash"
  fi
  printf '%-14s %12s %8s %8s %8s  %s\n' "$t" "$runs" "$cov" "$ft" "$corp" "$result"
done
for t in "${targets[@]}"; do
  if [ "$(cat "$out/$t.status" 2>/dev/null || echo 1)" != 0 ]; then
    echo "---- ${t}_fuzz" >&2
    tail -n 40 "$out/${t}_fuzz.log" >&2
  fi
done
exit "$status"
