#!/usr/bin/env bash
# The browser build. Subcommands:
#   build   install what is missing, build the dependency prefix once (build-web/prefix),
#           then the game: its page, .js, .wasm and data in build-web/site/game
#   deps    the dependency prefix only
#   trial   compile the game's sources against the prefix and list what fails
#   check   build a small SDL2 page with the prefix and run it in headless chromium
#   test    build the game and play its page in headless chromium (web/game_check.mjs),
#           against the native build's headless render (build/, or QS_NATIVE_BUILD)
#   serve   serve build-web/site with the cross-origin isolation headers, printing the URL
#   env     print the exports that run emcc by hand: eval "$(./scripts/web.sh env)"
# Everything lands under build-web/; nothing is fetched from the internet at build time
# except Debian's own source packages and the npm packages pinned in web/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${QS_WEB_OUT:-$ROOT/build-web}
PREFIX=$OUT/prefix
JOBS=${QS_WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

say() { echo "web: $*"; }
die() { echo "web: $*" >&2; exit 1; }

# --- tools ---------------------------------------------------------------------------------

# Debian packages of the browser build. The headers of glm and nlohmann-json come from the
# native packages (they are header-only and the same on every target).
TOOL_PACKAGES=(emscripten chromium librsvg2-bin fonts-dejavu-core cmake ninja-build dpkg-dev
  pkg-config libglm-dev nlohmann-json3-dev python3)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else die "need root (or sudo) for: $*"; fi
}

install_tools() {
  local missing=() p
  for p in "${TOOL_PACKAGES[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  # node and npm may come from another packaging of node; only ask Debian when they are absent.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# emcc's JavaScript tools load acorn and friends from Debian's node module folder.
node_module_dir() {
  local files pj
  files=$(dpkg -L node-acorn 2>/dev/null) || die "node-acorn is not installed"
  pj=$(grep -m1 '/acorn/package.json$' <<<"$files" || true)
  [ -n "$pj" ] || die "node-acorn has no acorn/package.json"
  dirname "$(dirname "$pj")"
}

# Debian ships emscripten's cache frozen (read-only, never rebuilt); builds need a writable copy.
setup_emscripten() {
  local sys=/usr/share/emscripten/cache key
  key="emscripten $(dpkg-query -W -f='${Version}' emscripten)"
  if [ "$(cat "$OUT/emcache.stamp" 2>/dev/null)" != "$key" ]; then
    say "copying emscripten's cache ($(du -sh "$sys" | cut -f1)) to $OUT/emcache"
    mkdir -p "$OUT"
    rm -rf "$OUT/emcache" "$OUT/emcache.tmp"
    cp -a --reflink=auto "$sys" "$OUT/emcache.tmp"
    mv "$OUT/emcache.tmp" "$OUT/emcache"
    EM_CACHE=$OUT/emcache EM_FROZEN_CACHE='' NODE_PATH=$(node_module_dir) EMSDK_PYTHON=/usr/bin/python3 \
      emcc --check >/dev/null 2>&1 || die "emcc does not pass its own sanity check (emcc --check)"
    echo "$key" > "$OUT/emcache.stamp"
  fi
  export EM_CACHE=$OUT/emcache
  export EM_FROZEN_CACHE=''  # empty means not frozen; any value, even 0, freezes it
  NODE_PATH=$(node_module_dir)
  export NODE_PATH
  export QS_WEB_PREFIX=$PREFIX
  # Debian's python, the one emscripten is packaged for; a python3 earlier on PATH (a version
  # manager's shim) can cost a quarter second per compiler call, and configure makes hundreds.
  export EMSDK_PYTHON=/usr/bin/python3
  # Checked once above, when the cache was copied; emcc would redo it on every call.
  export EMCC_SKIP_SANITY_CHECK=1
}

npm_packages() {
  local lock=$ROOT/web/package-lock.json stamp=$ROOT/web/node_modules/.qs-lock
  if [ -f "$stamp" ] && cmp -s "$lock" "$stamp"; then return 0; fi
  say "installing the browser driver (web/package-lock.json)"
  (cd "$ROOT/web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$lock" "$stamp"
}

# --- dependency prefix --------------------------------------------------------------------

# Debian source packages, pinned to versions the mirror serves. When a pinned version has
# gone, the newest one the lists offer is used, with a warning (the stamp records it).
declare -A PIN=(
  [freetype]=2.12.1+dfsg-5+deb12u4
  [libsdl2]=2.26.5+dfsg-1
  [libsdl2-ttf]=2.20.1+dfsg-2
  [libsdl2-image]=2.6.3+dfsg-1
  [box2d]=2.4.1-3
  [libsndfile]=1.2.0-1+deb12u1
)
DEPS=(freetype libsdl2 libsdl2-ttf libsdl2-image box2d libsndfile)
# What each is built against: rebuilding one of these rebuilds it.
declare -A BUILT_AGAINST=([libsdl2-ttf]="freetype libsdl2" [libsdl2-image]="libsdl2")
# Main-thread build, no -pthread: the game's only work off the frame thread is waiting on the
# backend, which the browser's fetch does without threads; threads would need every library
# rebuilt with -pthread and every host to send the cross-origin isolation headers.
DEP_CFLAGS="-O2"

# CMake options per source package: only what the game uses, nothing that loads at run time.
dep_options() {
  case "$1" in
    freetype) echo -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2) echo -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF ;;
    libsdl2-ttf) echo -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
      -DSDL2TTF_SAMPLES=OFF ;;
    # stb_image reads PNG and JPEG, miniz writes PNG (screenshots); both ship in the source.
    libsdl2-image) echo -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
      -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
      -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
      -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
      -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
      -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF ;;
    box2d) echo -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    # The game's sounds are WAV: no codec libraries.
    libsndfile) echo -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
      -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF ;;
  esac
}

# What a dependency's build depends on; a change rebuilds it and everything after it.
dep_key() {
  echo "$1=$2 $(dep_options "$1") cflags=$DEP_CFLAGS emscripten=$(dpkg-query -W -f='${Version}' emscripten)" \
    "toolchain=$(sha1sum < "$ROOT/cmake/WebToolchain.cmake" | cut -c1-12)"
}

headers_key() {
  echo "glm=$(dpkg-query -W -f='${Version}' libglm-dev) json=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
}

prefix_up_to_date() {
  local p
  for p in "${DEPS[@]}"; do
    [ "$(cat "$PREFIX/stamps/$p" 2>/dev/null)" = "$(dep_key "$p" "${PIN[$p]}")" ] || return 1
  done
  [ "$(cat "$PREFIX/stamps/headers" 2>/dev/null)" = "$(headers_key)" ]
}

APT_DIR=$OUT/apt
apt_private() {
  apt-get -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}
apt_cache_private() {
  apt-cache -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" "$@"
}

# The deb-src twins of the package sources apt uses now (from its policy, so any mirror or
# snapshot configured on this machine serves the sources too).
source_lines() {
  apt-cache policy | awk '$NF == "Packages" && $2 ~ /:\/\// {
      n = split($3, a, "/"); comp = a[n]; suite = substr($3, 1, length($3) - length(comp) - 1)
      print "deb-src " $2 " " suite " " comp }' | sort -u
}

# A private apt list with those lines, leaving the system's configuration alone.
setup_source_lists() {
  [ -f "$APT_DIR/lists.stamp" ] && return 0
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  local lines
  lines=$(source_lines)
  if [ -z "$lines" ]; then  # a fresh machine whose lists were never read
    as_root apt-get update -qq
    lines=$(source_lines)
  fi
  [ -n "$lines" ] || die "no Debian package sources configured (apt-cache policy lists none)"
  echo "$lines" > "$APT_DIR/sources.list"
  say "reading the source package lists"
  apt_private update -qq
  touch "$APT_DIR/lists.stamp"
}

# Fetches and unpacks one source package (with Debian's patches) into build-web/src/PKG/;
# sets FETCHED_DIR and FETCHED_VERSION.
fetch_source() {
  local pkg=$1 want=$2 version=$2 home=$OUT/src/$1 dir offered
  dir=$(find "$home" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1 || true)
  if [ -n "$dir" ] && [ "$(head -1 "$home/wanted" 2>/dev/null)" = "$want" ]; then
    FETCHED_VERSION=$(cat "$home/version"); FETCHED_DIR=$dir; return 0
  fi
  setup_source_lists
  offered=$(apt_cache_private showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -uV)
  if ! grep -Fqx "$want" <<<"$offered"; then
    version=$(tail -1 <<<"$offered")
    [ -n "$version" ] || die "no source package $pkg on the configured mirror"
    say "warning: $pkg $want is not on the mirror, using $version"
  fi
  rm -rf "$home"
  mkdir -p "$home"
  if ! (cd "$home" && apt_private source -qq "$pkg=$version" >"$home/fetch.log" 2>&1); then
    # Lists read on an earlier day can name files the mirror has since dropped: read them again.
    rm -f "$APT_DIR/lists.stamp"
    setup_source_lists
    rm -rf "$home" && mkdir -p "$home"
    (cd "$home" && apt_private source -qq "$pkg=$version" >"$home/fetch.log" 2>&1) \
      || { tail -20 "$home/fetch.log" >&2; die "cannot fetch the source of $pkg=$version"; }
  fi
  dir=$(find "$home" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -n "$dir" ] || die "the source of $pkg=$version did not unpack"
  echo "$want" > "$home/wanted"
  echo "$version" > "$home/version"
  FETCHED_VERSION=$version; FETCHED_DIR=$dir
}

# Runs a build command with its output in a log, printing a line every tenth of the way.
with_progress() {
  local name=$1 log=$2; shift 2
  if ! "$@" 2>&1 | tee -a "$log" | awk -v name="$name" '
      match($0, /^\[[0-9]+\/[0-9]+\]/) {
        split(substr($0, 2, RLENGTH - 2), a, "/"); step = int(10 * a[1] / a[2])
        if (step > last) { last = step; printf "web:   %s %d%% (%d/%d)\n", name, 10 * step, a[1], a[2]; fflush() }
      }'; then
    return 1  # pipefail: the build's own status, though tee and awk succeed
  fi
}

# Runs a configure step with its output in a log, printing how far it got every 15 s
# (emscripten makes each of SDL2's few hundred checks take a good half second).
with_ticker() {
  local name=$1 log=$2 pid t=0; shift 2
  "$@" >>"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    t=$((t + 1))
    [ $((t % 15)) -eq 0 ] && say "  $name: configuring, $(grep -c '^-- ' "$log") checks done ($t s)"
  done
  wait "$pid"
}

build_dep() {
  local pkg=$1 n=$2 total=$3 key log bdir t0
  fetch_source "$pkg" "${PIN[$pkg]}"
  key=$(dep_key "$pkg" "${PIN[$pkg]}")
  bdir=$OUT/deps-build/$pkg
  log=$OUT/logs/$pkg.log
  mkdir -p "$OUT/logs" "$PREFIX/stamps"
  : > "$log"
  t0=$(date +%s)
  say "[$n/$total] $pkg $FETCHED_VERSION: configure"
  rm -rf "$bdir"
  # shellcheck disable=SC2046  # options are words
  if ! with_ticker "$pkg" "$log" cmake -S "$FETCHED_DIR" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/WebToolchain.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DCMAKE_C_FLAGS_RELEASE="$DEP_CFLAGS -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$DEP_CFLAGS -DNDEBUG" \
      $(dep_options "$pkg"); then
    tail -30 "$log" >&2; die "$pkg: configure failed (log: build-web/logs/$pkg.log)"
  fi
  say "[$n/$total] $pkg: build"
  with_progress "$pkg" "$log" cmake --build "$bdir" -j "$JOBS" \
    || { tail -30 "$log" >&2; die "$pkg: build failed (log: build-web/logs/$pkg.log)"; }
  cmake --install "$bdir" >>"$log" 2>&1 || { tail -30 "$log" >&2; die "$pkg: install failed"; }
  echo "$key" > "$PREFIX/stamps/$pkg"
  say "[$n/$total] $pkg: done in $(( $(date +%s) - t0 )) s"
}

install_headers() {
  local key
  key=$(headers_key)
  [ "$(cat "$PREFIX/stamps/headers" 2>/dev/null)" = "$key" ] && return 0
  mkdir -p "$PREFIX/include" "$PREFIX/stamps"
  rm -rf "$PREFIX/include/glm" "$PREFIX/include/nlohmann"
  cp -a /usr/include/glm /usr/include/nlohmann "$PREFIX/include/"
  echo "$key" > "$PREFIX/stamps/headers"
}

# Builds the stale dependencies: the sources are fetched one after another (one apt list), then
# those that need nothing else stale configure and build side by side (SDL2's and libsndfile's
# configure runs are long chains of one-core checks), then the ones built against them.
build_deps() {
  if prefix_up_to_date; then
    say "dependencies up to date ($(du -sh "$PREFIX" | cut -f1) in ${PREFIX#"$ROOT"/})"
    return 0
  fi
  local t0 p q stale_list=() first=() second=()
  t0=$(date +%s)
  for p in "${DEPS[@]}"; do
    local stale=0 after=0
    [ "$(cat "$PREFIX/stamps/$p" 2>/dev/null)" = "$(dep_key "$p" "${PIN[$p]}")" ] || stale=1
    for q in ${BUILT_AGAINST[$p]:-}; do
      case " ${stale_list[*]} " in *" $q "*) stale=1; after=1 ;; esac
    done
    [ $stale -eq 1 ] || continue
    stale_list+=("$p")
    if [ $after -eq 1 ]; then second+=("$p"); else first+=("$p"); fi
  done
  for p in "${stale_list[@]}"; do fetch_source "$p" "${PIN[$p]}"; done
  build_wave() {  # numbered from $1, then the packages
    local n=$1 pkg pid pids=() failed=0
    shift
    for pkg in "$@"; do
      n=$((n + 1))
      build_dep "$pkg" "$n" "${#stale_list[@]}" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ $failed -eq 0 ] || die "a dependency did not build (logs: build-web/logs/)"
  }
  build_wave 0 "${first[@]}"
  build_wave ${#first[@]} "${second[@]}"
  install_headers
  say "dependencies built in $(( $(date +%s) - t0 )) s with $JOBS jobs ($(du -sh "$PREFIX" | cut -f1) in ${PREFIX#"$ROOT"/})"
}

# --- trial, check, serve ------------------------------------------------------------------

configure_web() {  # source dir, build dir, extra cmake args...
  local src=$1 dir=$2; shift 2
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/WebToolchain.cmake" "$@" >"$dir.configure.log" 2>&1 \
    || { tail -30 "$dir.configure.log" >&2; die "configure of $src failed"; }
}

trial() {
  local dir=$OUT/trial mode
  mkdir -p "$dir"
  for mode in plain compat; do
    local flag=OFF
    [ $mode = compat ] && flag=ON
    configure_web "$ROOT/web/trial" "$dir/$mode" -DQS_TRIAL_COMPAT="$flag"
    say "trial ($mode): compiling the game's sources"
    cmake --build "$dir/$mode" -j "$JOBS" -- -k 0 >"$dir/$mode.log" 2>&1 || true
    python3 "$ROOT/web/trial_report.py" "$dir/$mode.log" "$ROOT/src" > "$dir/$mode.txt"
    say "trial ($mode): $(head -1 "$dir/$mode.txt") (build-web/trial/$mode.txt)"
  done
}

DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

build_check_page() {
  local site=$OUT/site/check assets=$OUT/check/assets
  mkdir -p "$assets" "$site"
  # Game art rasterised the way the port will pre-rasterise it, a game sound and the font.
  rsvg-convert -w 128 "$ROOT/assets/art/containers/ship_container.svg" -o "$assets/picture.png"
  cp "$ROOT/assets/audio/button_click.wav" "$assets/sound.wav"
  cp "$DEJAVU" "$assets/DejaVuSans.ttf"
  configure_web "$ROOT/web/sdl_check" "$OUT/check/build" -DQS_CHECK_ASSETS="$assets"
  say "building the check page"
  cmake --build "$OUT/check/build" -j "$JOBS" >"$OUT/check/build.log" 2>&1 \
    || { tail -30 "$OUT/check/build.log" >&2; die "the check page does not build (build-web/check/build.log)"; }
  cp "$OUT/check/build/sdl_check."{js,wasm,data} "$ROOT/web/sdl_check/index.html" "$site/"
}

# The game itself, through the project's own CMakeLists with the browser toolchain.
build_game() {
  local dir=$OUT/game t0
  t0=$(date +%s)
  mkdir -p "$dir"
  # The build number of the version line, as scripts/build.sh gives the native program.
  local number=${QS_BUILD_NUMBER:-$(git -C "$ROOT" rev-list --count HEAD 2>/dev/null || echo 0)}
  if [ ! -f "$dir/build.ninja" ]; then
    configure_web "$ROOT" "$dir" -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCH=OFF -DQS_WARNINGS_AS_ERRORS=ON \
      -DQS_BUILD_NUMBER="$number"
  elif ! grep -qx "QS_BUILD_NUMBER:STRING=$number" "$dir/CMakeCache.txt"; then
    cmake "$dir" -DQS_BUILD_NUMBER="$number" >>"$dir.configure.log" 2>&1 \
      || { tail -30 "$dir.configure.log" >&2; die "configure of the game failed"; }
  fi
  say "building the game"
  with_progress game "$OUT/logs/game.log" cmake --build "$dir" -j "$JOBS" \
    || { grep -E "^[^ ]+:[0-9]+:[0-9]+: (fatal )?error" "$OUT/logs/game.log" | sort -u | head -40 >&2; die "the game does not build (build-web/logs/game.log)"; }
  rm -rf "$OUT/site/game"
  mkdir -p "$OUT/site"
  cp -a "$dir/site" "$OUT/site/game"
  say "game built in $(( $(date +%s) - t0 )) s: $(cd "$OUT/site/game" && du -ch quayside.wasm quayside.data quayside.js | tail -1 | cut -f1) in build-web/site/game"
}

# The browser test: the native program gives the first scene's name and its headless picture
# of frame 30 for the same seed, which the page's own picture of that frame must match.
test_game() {
  local native=${QS_NATIVE_BUILD:-$ROOT/build}/quayside out=$OUT/test scene
  [ -x "$native" ] || die "no native program at $native: build it first (./scripts/build.sh)"
  rm -rf "$out" && mkdir -p "$out"
  scene=$(ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$native" --headless --frames 1 --summary \
    --data-dir "$out/native-data" 2>/dev/null | tail -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["scene"])') \
    || die "the native program does not run ($native)"
  ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "$native" --headless --seed 3 --screenshot "$out/native.png" \
    --at-frame 30 --data-dir "$out/native-data" >"$out/native.log" 2>&1 \
    || { tail -20 "$out/native.log" >&2; die "the native headless screenshot failed"; }
  say "playing the page in headless chromium (first scene $scene)"
  node "$ROOT/web/game_check.mjs" --site "$OUT/site" --native-shot "$out/native.png" --first-scene "$scene" \
    --seed 3 --frame 30 --out "$out" "$@"
}

cmd=${1:-build}
[ $# -gt 0 ] && shift
case "$cmd" in
  deps)
    install_tools; setup_emscripten; build_deps ;;
  build)
    install_tools; setup_emscripten; build_deps
    mkdir -p "$OUT/logs"; : > "$OUT/logs/game.log"
    build_game ;;
  trial)
    install_tools; setup_emscripten; build_deps; trial ;;
  check)
    install_tools; setup_emscripten; build_deps; npm_packages
    build_check_page
    node "$ROOT/web/browser_check.mjs" --site "$OUT/site" --page check/ --screenshot "$OUT/check/page.png" "$@" ;;
  test)
    install_tools; setup_emscripten; build_deps; npm_packages
    mkdir -p "$OUT/logs"; : > "$OUT/logs/game.log"
    build_game
    test_game "$@" ;;
  serve)
    [ -d "$OUT/site" ] || die "nothing built yet: run ./scripts/web.sh build (or check) first"
    say "pages: $(cd "$OUT/site" && ls -d -- */ 2>/dev/null | tr '\n' ' ')"
    exec python3 "$ROOT/web/serve.py" --root "$OUT/site" "$@" ;;
  env)
    setup_emscripten >&2
    echo "export EM_CACHE='$EM_CACHE' EM_FROZEN_CACHE= NODE_PATH='$NODE_PATH' QS_WEB_PREFIX='$PREFIX' EMSDK_PYTHON=$EMSDK_PYTHON EMCC_SKIP_SANITY_CHECK=1" ;;
  *)
    die "unknown command $cmd (build, deps, trial, check, test, serve, env)" ;;
esac
