#!/usr/bin/env bash
# Quorvex installed with cmake --install --strip (as the README has it) into
# a prefix of its own: the files land where Linux looks for them, the
# program without its symbols, and the installed program, started from an
# empty folder, makes its book there, finds its help file through the prefix
# and ends cleanly.
set -euo pipefail

BUILD=${QUORVEX_BUILD:?QUORVEX_BUILD must name the build tree}
VERSION=${QUORVEX_VERSION:?QUORVEX_VERSION must be the project version}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

# ---- The install: a prefix of this run's own --------------------------------
# (cmake --install also writes install_manifest.txt into the build tree; no
# test reads it, so two runs at once cannot trip over it.)
PREFIX="$WORK/prefix with blank"
cmake --install "$BUILD" --prefix "$PREFIX" --strip >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
BIN="$PREFIX/bin/quorvex"
[[ -x "$BIN" ]] || fail "no executable bin/quorvex in the prefix"
need file file
file -L "$BIN" | grep -q ', stripped' || fail "bin/quorvex is not stripped: $(file -L "$BIN")"
zcat "$PREFIX/share/man/man1/quorvex.1.gz" 2>/dev/null | cmp -s "$SRC/doc/quorvex.1" - ||
  fail "share/man/man1/quorvex.1.gz is not the manual page"
# man finds the page from PATH alone, as after an install to ~/.local.
found=$(unset MANPATH; PATH="$PREFIX/bin:$PATH" man -w quorvex 2>&1) ||
  fail "man does not find quorvex through the prefix's bin/: $found"
[[ "$found" == "$PREFIX/share/man/man1/quorvex.1.gz" ]] || fail "man finds $found"
cmp -s "$SRC/README.md" "$PREFIX/share/doc/quorvex/README.md" || fail "share/doc/quorvex/README.md is missing"
cmp -s "$SRC/LICENSE" "$PREFIX/share/doc/quorvex/copyright" || fail "share/doc/quorvex/copyright is missing"
zcat "$PREFIX/share/doc/quorvex/changelog.gz" 2>/dev/null | cmp -s "$SRC/debian/changelog" - ||
  fail "share/doc/quorvex/changelog.gz is not debian/changelog"
cmp -s "$SRC/data/QUORVEX.HLP" "$PREFIX/share/quorvex/QUORVEX.HLP" ||
  fail "share/quorvex/QUORVEX.HLP is not the help file"
out=$("$BIN" --version) || fail "the installed quorvex --version failed"
[[ "$out" == "Quorvex $VERSION" ]] || fail "quorvex --version says '$out', not 'Quorvex $VERSION'"

# ---- The installed program in an empty folder ---------------------------------
BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
[[ -f "$BOOK/QUORVEX.MDB" ]] || fail "no QUORVEX.MDB in the folder the program was started in"
# The cursor starts in Begin Balance; its topic comes from the installed file
# (the folder holds none, nor does bin/).
keys F1
wait_for "Help: Beginning Balance"
keys Escape
wait_gone "Help: "
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status"

echo "install_test: ok"
