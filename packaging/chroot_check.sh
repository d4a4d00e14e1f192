#!/usr/bin/env bash
# Installs the built Debian package on a fresh Debian 12 (a minimal debootstrap into a folder) with
# apt, so its dependencies come from the archive alone, then plays a headless shift there as an
# ordinary user. Needs root and Debian's archive; takes a couple of minutes and about 500 MB.
#
#   packaging/chroot_check.sh [build/quayside_VERSION_ARCH.deb] [FOLDER]
#
# The folder (default build/chroot_check) is removed at the end unless KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls -t build/quayside_*.deb 2>/dev/null | head -1)}
dir=${2:-build/chroot_check}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "chroot_check: no package; make one with: (cd build && cpack)" >&2; exit 1
fi
if [ "$(id -u)" -ne 0 ]; then echo "chroot_check: needs root (debootstrap, chroot)" >&2; exit 1; fi
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
mirror=${MIRROR:-http://deb.debian.org/debian}
root=$(realpath -m "$dir")/root

cleanup() {
  # The mounts go first, so removing the folder can never reach the host's /dev.
  mountpoint -q "$root/dev" && umount "$root/dev"
  mountpoint -q "$root/proc" && umount "$root/proc"
  if [ "${KEEP:-0}" != 1 ] && ! mountpoint -q "$root/dev" && ! mountpoint -q "$root/proc"; then
    rm -rf "$root"
  fi
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "chroot_check: debootstrap bookworm into $root"
  mkdir -p "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$dir/debootstrap.log" 2>&1
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"  # the game finds its data folder from /proc/self/exe
mount --bind /dev "$root/dev"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
echo "chroot_check: apt-get install ./$name"
chroot "$root" sh -c "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get install -y -q /tmp/$name" \
  >"$dir/apt.log" 2>&1 || { tail -20 "$dir/apt.log" >&2; exit 1; }
grep -E "newly installed" "$dir/apt.log" || true
chroot "$root" sh -c 'id player >/dev/null 2>&1 || useradd -m player'
echo "chroot_check: quayside --headless --scene Game --autopilot --summary (as user player)"
chroot "$root" su player -s /bin/sh -c \
  'cd && env -i HOME=/home/player PATH=/usr/bin:/bin quayside --headless --scene Game --autopilot --summary 2>/tmp/play.log' \
  | tee "$dir/summary.json"
grep -q '"status":"ok"' "$dir/summary.json"
test -s "$root/home/player/.local/share/quayside/profile.data"
echo "chroot_check: the package installed and played a shift on a fresh system"
