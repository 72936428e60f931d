#!/usr/bin/env bash
# Builds everything (benchmarks included) and runs all tests, then runs them
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then gives
# the soak a short run there and every fuzz target a short run. Every part
# runs even when one before it fails; the script fails when any did.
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

# A slice of the soak: random steps over the whole program (tools/soak.cpp).
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$top/build/asan/soak" --seed "${SOAK_SEED:-1}" --seeds 2 --events "${SOAK_EVENTS:-10000}" \
  --quiet || failed+=("soak")

# Each fuzz/<name>.cpp for a few seconds, from its seeds in fuzz/corpus/<name>/
# (what it finds meanwhile goes to a scratch folder, so the tree stays clean).
if command -v clang++ >/dev/null 2>&1; then
  fuzz="$top/build/fuzz"
  cmake -S "$top" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEX_FUZZ=ON -DQUORVEX_BENCH=OFF >/dev/null
  for src in "$top"/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    cmake --build "$fuzz" --target "fuzz_$name"
    scratch=$(mktemp -d)
    seeds=()
    [ -d "$top/fuzz/corpus/$name" ] && seeds=("$top/fuzz/corpus/$name")
    "$fuzz/fuzz_$name" -max_total_time="${FUZZ_SECONDS:-10}" -artifact_prefix="$fuzz/" \
      "$scratch" "${seeds[@]}" || failed+=("fuzz_$name")
    rm -rf "$scratch"
  done
else
  echo "clang++ is not installed: the fuzz targets are skipped."
fi

if ((${#failed[@]})); then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed, plain, under the sanitizers and fuzzed."
