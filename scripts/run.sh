#!/usr/bin/env bash
# Builds Quorvex and runs it in the current directory: scripts/run.sh [25|43|50]
# The build needs neither GoogleTest nor Google Benchmark; only what is
# missing for it is installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" run
echo "Building Quorvex (the first time takes a minute or two)..."
QUIET=1 "$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEX_TESTS=OFF -DQUORVEX_BENCH=OFF
exec "$top/build/release/quorvex" "$@"
