#!/usr/bin/env bash
# Installs the Debian packages Quayside needs to build, test and play, only those missing.
# Runs as root, or through sudo when it is available.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-dev libcairo2-dev
  libbox2d-dev libopenal-dev libsndfile1-dev libcurl4-openssl-dev libssl-dev
  libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfontconfig-dev fonts-dejavu-core
  xvfb xdotool x11-utils openbox imagemagick clang libclang-rt-14-dev
  nodejs postgresql-15 openssl curl
  librsvg2-bin dpkg-dev desktop-file-utils appstream
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The backend server's packages come through npm; some Node.js builds bring it, Debian's does not.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
