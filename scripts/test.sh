#!/bin/sh
# Builds everything with the sanitizers on and runs every test.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/check-roads.sh"
BUILD="$ROOT/build-test"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRCE_SANITIZE=ON -DRCE_TESTS=ON -DRCE_BENCH=ON -DRCE_FUZZ=ON -DRCE_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}"
cd "$BUILD"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# A test that hangs fails after 15 minutes instead of holding the run.
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 900
