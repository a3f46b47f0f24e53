#!/bin/sh
# Builds everything with clang, warnings as errors (as test.sh does with GCC),
# into build-clang. With --test it runs the tests of that build too.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
BUILD="$ROOT/build-clang"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRCE_TESTS=ON -DRCE_BENCH=ON -DRCE_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}"
if [ "${1:-}" = "--test" ]; then
  cd "$BUILD"
  ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 900
fi
