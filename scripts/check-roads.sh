#!/bin/sh
# Fails when code in SRC goes around one of the roads (CONTRIBUTING.md,
# "Guarded roads"). An optional argument names another root holding SRC/.
set -eu
exec python3 "$(dirname "$0")/check-roads.py" "$@"
