#!/bin/sh
# Installs the Debian packages the build needs and fetches the sources that are
# compiled into the program into build-deps/. Safe to run again: it skips what
# is already there.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS="$ROOT/build-deps"

PACKAGES="cmake ninja-build g++ ccache pkg-config dpkg-dev patch clang clang-format libclang-rt-14-dev \
  qt6-base-dev qt6-serialport-dev libsdl2-dev libfreetype-dev zlib1g-dev \
  liblitehtml-dev libgumbo-dev libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth fonts-roboto-unhinted fonts-dejavu-core fonts-noto-core fonts-noto-cjk python3 python3-fontforge unicode-data"

# Source packages unpacked from their pristine upstream tarballs (the
# Debian patches are not applied). The project's own changes to a source are
# patches/<package>/*.patch, applied in name order after unpacking; when they
# change, the source is unpacked again from the kept tarball and re-patched.
SOURCES="lodepng lua5.3 lua-cjson lua-socket"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

SRCLIST=/etc/apt/sources.list.d/rc-emulator-src.sources
# Fingerprint of a source's patch files ("none" without any).
patch_sum() {
  if ls "$ROOT/patches/$1"/*.patch >/dev/null 2>&1; then
    cat "$ROOT/patches/$1"/*.patch | sha256sum | cut -d' ' -f1
  else
    echo none
  fi
}

need_sources=""
repatch=""
# The stamp holds the fingerprint of the patches applied (empty: none).
stamp() {
  v=$(cat "$DEPS/$1/.fetched" 2>/dev/null || echo missing)
  echo "${v:-none}"
}

for s in $SOURCES; do
  if [ "$(stamp "$s")" = "$(patch_sum "$s")" ]; then
    continue
  elif ls "$DEPS/.orig/$s/"*.orig.tar.* >/dev/null 2>&1; then
    repatch="$repatch $s"
  else
    need_sources="$need_sources $s"
  fi
done

if [ -n "$need_sources" ]; then
  # deb-src twins of the machine's own enabled deb entries (URIs, suites,
  # components and keyring as apt already uses them)
  twins=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      [ "$f" = "$SRCLIST" ] && continue
      awk -v RS= -v ORS='\n\n' '
        /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
          out = ""
          n = split($0, lines, "\n")
          for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^#/) continue
            if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
            out = out lines[i] "\n"
          }
          printf "%s", out; printf "\n"
        }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # one-line entries: deb [options] uri suite components...
      awk '$1 == "deb" {
          i = 2; opts = ""
          if ($2 ~ /^\[/) {
            while (i <= NF) { opts = opts " " $i; if ($(i++) ~ /\]$/) break }
          }
          comps = ""
          for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
          print "Types: deb-src"; print "URIs: " $i; print "Suites: " $(i + 1)
          if (comps != "") print "Components: " comps
          if (match(opts, /signed-by=[^] ]+/)) print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10)
          print ""
        }' "$f"
    done
  )
  if [ -z "$twins" ]; then
    echo "setup: no enabled deb entries found in the apt sources" >&2
    exit 1
  fi
  if [ ! -f "$SRCLIST" ] || [ "$(cat "$SRCLIST")" != "$twins" ]; then
    printf '%s\n' "$twins" | $SUDO tee "$SRCLIST" >/dev/null
    updated=""
  else
    updated="yes"
  fi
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
  rm -rf "$DEPS/.dl-$s"
  mkdir -p "$DEPS/.dl-$s" "$DEPS/.orig/$s"
  (cd "$DEPS/.dl-$s" && apt-get source --download-only --tar-only "$s")
  mv "$(ls "$DEPS/.dl-$s"/*.orig.tar.* | head -n 1)" "$DEPS/.orig/$s/"
  rm -rf "$DEPS/.dl-$s"
done
for s in $need_sources $repatch; do
  rm -rf "$DEPS/$s"
  mkdir -p "$DEPS/$s"
  tar -xf "$(ls "$DEPS/.orig/$s"/*.orig.tar.* | head -n 1)" -C "$DEPS/$s" --strip-components=1
  for p in "$ROOT/patches/$s"/*.patch; do
    [ -f "$p" ] || continue
    patch -d "$DEPS/$s" -p1 --forward --quiet < "$p"
  done
  patch_sum "$s" > "$DEPS/$s/.fetched"
done
