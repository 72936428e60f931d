#!/usr/bin/env bash
# Builds everything (benchmarks included) and runs all tests, then runs them
# again under AddressSanitizer and UndefinedBehaviorSanitizer. Both halves run
# even when the first fails; the script fails when either did.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
failed=()

"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$top/build/test" && ctest --output-on-failure -j "$jobs") || failed+=("tests")

"$top/scripts/build.sh" "$top/build/asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON -DQUORVEX_BENCH=OFF
(cd "$top/build/asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs") || failed+=("sanitizer tests")

if ((${#failed[@]})); then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed, plain and under the sanitizers."
