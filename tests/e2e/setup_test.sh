#!/usr/bin/env bash
# scripts/setup.sh on a machine that lacks pieces: it names what is missing
# (and only that), and without apt-get it stops with a clear message. The
# machine is made by a PATH of links to this one's tools, some left out.
set -euo pipefail

# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
SETUP="$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup.sh"

# A folder of links to the named commands that this machine has.
machine() {
  local dir=$1 cmd
  shift
  mkdir -p "$dir"
  for cmd in "$@"; do
    if command -v "$cmd" >/dev/null; then ln -sf "$(command -v "$cmd")" "$dir/$cmd"; fi
  done
}
BASE=(bash env id cat sed grep head c++ g++ clang++ cmake ninja)

# Runs setup.sh on the machine in folder $1 with the arguments after it;
# the status goes to $rc, the output to $WORK/out and $WORK/err.
setup_on() {
  local path=$1
  shift
  rc=0
  env -u CXX PATH="$path" bash "$SETUP" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}

# Everything the program's build needs: nothing to do, nothing said.
machine "$WORK/full" "${BASE[@]}" pkg-config
setup_on "$WORK/full" run
[[ $rc == 0 ]] || fail "status $rc with every piece there: $(cat "$WORK/err")"
[[ ! -s "$WORK/out" && ! -s "$WORK/err" ]] || fail "output with nothing to do: $(cat "$WORK/out" "$WORK/err")"

# No pkg-config and no apt-get: pkg-config is named, the ncursesw headers
# that are there are not, and the script stops.
machine "$WORK/nopc" "${BASE[@]}"
setup_on "$WORK/nopc" run
[[ $rc == 1 ]] || fail "status $rc without pkg-config and apt-get"
grep -qF "  - pkg-config (Debian: pkg-config)" "$WORK/err" || fail "pkg-config not named: $(cat "$WORK/err")"
grep -qF "ncursesw" "$WORK/err" && fail "ncursesw named though its headers are here: $(cat "$WORK/err")"
grep -qF "no apt-get" "$WORK/err" || fail "no word about apt-get: $(cat "$WORK/err")"

# A mode it does not know.
setup_on "$WORK/full" bogus
[[ $rc == 2 ]] || fail "status $rc for an unknown mode"
grep -qF "Usage: scripts/setup.sh [run|test" "$WORK/err" || fail "no usage: $(cat "$WORK/err")"

echo "setup_test: ok"
