#!/usr/bin/env bash
# Builds Quorvex and runs it in the current directory: scripts/run.sh [25|43|50]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
echo "Building Quorvex..."
QUIET=1 "$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCH=OFF
exec "$top/build/release/quorvex" "$@"
