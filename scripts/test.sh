#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh
#   - the tests (unit, end-to-end in tmux, the manual page) in the release
#     build, with the benchmarks (build/test/), and again under
#     AddressSanitizer and UndefinedBehaviorSanitizer, built with clang, with a
#     slice of the soak (build/asan/);
#   - the fuzz targets' regression runs, built with clang (build/fuzz/);
#   - what a user builds: scripts/run.sh's build, installed into a temporary
#     prefix, and the Debian package of scripts/package.sh;
#   - the test of scripts/setup.sh.
# The builds run one after the other, each on every core; each build's tests
# start as soon as it is done and run beside the next builds. Every part runs
# even when one before it fails; the script fails when any did, and ends
# with the time each part took (build/logs/ holds their output).
# Under CI (CI=true) warnings are errors, and a piece the tests need that is
# missing fails them rather than skipping them.
#   SOAK_SEED, SOAK_EVENTS: the soak slice's first seed (of two) and steps.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs="$top/build/logs"
rm -rf "$logs"
mkdir -p "$logs"
werror=OFF
[[ "${CI:-}" != true ]] || werror=ON
version=$(sed -n 's/^project(quorvex VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")

# step NAME COMMAND...: runs it here; lane NAME COMMAND...: in the background.
# Either way its output goes to $logs/NAME.log, its status, its seconds and
# the processor time it took beside it.
names=()
run_part() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  (
    rc=0
    "$@" >"$logs/$name.log" 2>&1 </dev/null || rc=$?
    # The children's user and system time, e.g. "2m3.500s 0m4.250s" (times
    # itself in this shell: in a pipe it would count a new one's).
    times >"$logs/$name.times"
    tail -n 1 "$logs/$name.times" | sed -E 's/([0-9]+)m([0-9.]+)s/\1 \2/g' |
      awk '{ printf "%.0f\n", $1 * 60 + $2 + $3 * 60 + $4 }' >"$logs/$name.cpu"
    exit "$rc"
  ) || rc=$?
  echo "$rc" >"$logs/$name.rc"
  echo $(($(date +%s) - start)) >"$logs/$name.time"
  if ((rc == 0)); then
    echo "done: $name ($(cat "$logs/$name.time") s)"
  else
    echo "FAILED: $name (status $rc, $(cat "$logs/$name.time") s; its output: build/logs/$name.log)"
  fi
}
step() {
  names+=("$1")
  echo "start: $1"
  run_part "$@"
}
lanes=()
lane() {
  names+=("$1")
  echo "start: $1 (beside what follows)"
  run_part "$@" &
  lanes+=($!)
}
ok() { [[ -f "$logs/$1.rc" && $(cat "$logs/$1.rc") == 0 ]]; }

# A tree of this script's own: configured afresh each run, so that the
# options here always hold. The sanitizer and fuzz builds keep line tables
# (-g1), enough for every backtrace, not full debug info: the same code, a
# third less work.
# The builds run at a lower priority than the tests beside them, which are
# the ones that wait on the processor (the soak above all).
configure() {
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -G Ninja -DQUORVEX_WERROR="$werror" "$@"
}
build() { nice -n 10 cmake --build "$@"; }
tests_in() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

"$top/scripts/setup.sh" test

lane setup-test bash "$top/tests/scripts/setup_test.sh"

# The soak is the longest test by far: it starts as soon as it is built.
asan="$top/build/asan"
# clang: its sanitizers build the tests in half the time GCC's take.
build_soak() {
  configure "$asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DQUORVEX_SANITIZE=ON -DQUORVEX_BENCH=OFF \
    -DQUORVEX_SOAK_SEED="${SOAK_SEED:-1}" -DQUORVEX_SOAK_EVENTS="${SOAK_EVENTS:-10000}" &&
    build "$asan" --target soak
}
step build-soak build_soak
ok build-soak && lane soak tests_in "$asan" -R '^asan\.soak\.'
step build-asan build "$asan"
ok build-asan && lane tests-asan tests_in "$asan" -E '^asan\.soak\.'

# The plain tests run on the build users run: scripts/run.sh's Release
# build, with the tests and the benchmarks. The run build below then finds
# its objects in ccache (its cache in the tree; depend mode, so a miss costs
# no extra preprocessing); the package's, made with Debian's build flags,
# are its own.
# Each tree has its own include folders (build/<tree>/layers/): paths under
# the top folder are hashed relative to the tree, so both trees' commands
# are the same.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="$top/build/ccache" CCACHE_DEPEND=true \
  CCACHE_BASEDIR="$top"
plain="$top/build/test"
build_plain() {
  configure "$plain" -DCMAKE_BUILD_TYPE=Release && build "$plain"
}
step build-test build_plain
ok build-test && lane tests tests_in "$plain"

fuzz="$top/build/fuzz"
build_fuzz() {
  configure "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_COMPILER_LAUNCHER= -DQUORVEX_FUZZ=ON -DQUORVEX_TESTS=OFF \
    -DQUORVEX_BENCH=OFF &&
    build "$fuzz" --target fuzz_targets
}
step build-fuzz build_fuzz
ok build-fuzz && lane fuzz tests_in "$fuzz"

# What the README has a user do: run the program, install it, package it.
run_build() {
  local out
  out=$("$top/scripts/run.sh" --version) || return 1
  echo "$out"
  [[ "$(tail -n 1 <<<"$out")" == "Quorvex $version" ]] || {
    echo "scripts/run.sh --version ended with '$(tail -n 1 <<<"$out")', not 'Quorvex $version'"
    return 1
  }
}
step run-build run_build
ok run-build &&
  lane install env QUORVEX_BUILD="$top/build/release" QUORVEX_VERSION="$version" \
    bash "$top/tests/e2e/install_test.sh"
package() {
  "$top/scripts/package.sh" &&
    bash "$top/tests/scripts/package_test.sh" "$(ls "$top"/build/package/quorvex_*.deb)" "$version"
}
step package package

wait "${lanes[@]}" || true

failed=()
echo
echo "== Each part: wall time, processor time, outcome"
for name in "${names[@]}"; do
  if ok "$name"; then outcome=ok; else outcome=FAILED; failed+=("$name"); fi
  printf '  %-12s %5s s %6s s  %s\n' "$name" "$(cat "$logs/$name.time" 2>/dev/null || echo '?')" \
    "$(cat "$logs/$name.cpu" 2>/dev/null || echo '?')" "$outcome"
done
for name in tests soak tests-asan fuzz; do
  [[ -f "$logs/$name.log" ]] || continue
  echo
  echo "== $name"
  grep -E '^(Total Test time|[0-9]+% tests passed|The following tests)' "$logs/$name.log" || true
done
for name in "${failed[@]}"; do
  echo
  echo "== The output of $name (build/logs/$name.log)"
  tail -n 300 "$logs/$name.log"
done
if ((${#failed[@]})); then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
echo "All tests passed: plain, under the sanitizers, fuzz regressions, and the user's builds."
