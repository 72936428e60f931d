#!/usr/bin/env bash
# Fuzzes for as long as asked, from random seeds: scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds the fuzz targets (clang, in build/fuzz/), then gives each target (all
# of fuzz/*.cpp, or those named) SECONDS (default 60), starting from its
# saved inputs in fuzz/corpus/<target>/ and from what earlier runs of this
# script found (build/fuzz/corpus/<target>/, which grows run by run).
# A crash input goes to fuzz/corpus/<target>/ as crash-<hash>, where the
# regression run of scripts/test.sh tries it every time: commit it with the
# fix that makes it pass. The script ends by saying how to keep the new
# inputs that reach code the saved ones do not.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || {
  echo "Usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
}
shift $(($# > 0 ? 1 : 0))
"$top/scripts/setup.sh" test
build="$top/build/fuzz"
QUIET=1 "$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORVEX_FUZZ=ON -DQUORVEX_TESTS=OFF -DQUORVEX_BENCH=OFF

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$top"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=()
for name in "${targets[@]}"; do
  bin="$build/fuzz_$name"
  [[ -x "$bin" ]] || { echo "No fuzz target $name (fuzz/$name.cpp)." >&2; exit 2; }
  corpus="$top/fuzz/corpus/$name"
  found="$build/corpus/$name"
  mkdir -p "$corpus" "$found"
  echo "== $name: $seconds s"
  if ! "$bin" -max_total_time="$seconds" -timeout=60 -artifact_prefix="$corpus/" "$found" "$corpus" \
    >"$build/fuzz_$name.log" 2>&1; then
    tail -n 40 "$build/fuzz_$name.log"
    failed+=("$name")
  fi
  grep -E '^Done [0-9]+ runs' "$build/fuzz_$name.log" || true
  echo "   to keep what reaches new code: $bin -merge=1 $corpus $found"
done
git -C "$top" status --short -- fuzz/corpus 2>/dev/null || true
if ((${#failed[@]})); then
  echo "Found a fault in: ${failed[*]} (the crash input is in fuzz/corpus/<target>/; its log in $build/)." >&2
  exit 1
fi
echo "No fault found."
