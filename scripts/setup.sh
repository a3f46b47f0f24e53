#!/bin/sh
# Installs the Debian packages the build needs and fetches the sources that are
# compiled into the program into build-deps/. Safe to run again: it skips what
# is already there.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS="$ROOT/build-deps"

PACKAGES="cmake ninja-build g++ ccache pkg-config dpkg-dev clang libclang-rt-14-dev \
  qt6-base-dev qt6-serialport-dev libsdl2-dev libfreetype-dev zlib1g-dev \
  liblitehtml-dev libgumbo-dev libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth fonts-roboto-unhinted fonts-noto-core fonts-noto-cjk python3 python3-fontforge unicode-data"

# Source packages unpacked from their pristine upstream tarballs.
SOURCES="lodepng"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

SRCLIST=/etc/apt/sources.list.d/rc-emulator-src.sources
need_sources=""
for s in $SOURCES; do
  [ -f "$DEPS/$s/.fetched" ] || need_sources="$need_sources $s"
done

if [ -n "$need_sources" ] && [ ! -f "$SRCLIST" ]; then
  # deb-src twin of the machine's Debian entries
  $SUDO sh -c "cat > $SRCLIST" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  updated=""
else
  updated="yes"
fi

if [ -n "$missing" ] || { [ -n "$need_sources" ] && [ -z "$updated" ]; }; then
  $SUDO apt-get update
fi
if [ -n "$missing" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

mkdir -p "$DEPS"
for s in $need_sources; do
  rm -rf "$DEPS/$s" "$DEPS/.dl-$s"
  mkdir -p "$DEPS/.dl-$s"
  (cd "$DEPS/.dl-$s" && apt-get source --download-only "$s")
  tarball=$(ls "$DEPS/.dl-$s"/*.orig.tar.* | head -n 1)
  mkdir -p "$DEPS/$s"
  tar -xf "$tarball" -C "$DEPS/$s" --strip-components=1
  rm -rf "$DEPS/.dl-$s"
  touch "$DEPS/$s/.fetched"
done
