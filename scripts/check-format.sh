#!/bin/sh
# Fails when a C++ file of the project is not clang-formatted.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
find SRC tests bench \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/data/*' -print0 |
  xargs -0 clang-format --dry-run -Werror
