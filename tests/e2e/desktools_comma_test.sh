#!/usr/bin/env bash
# The calculator in a real terminal (tmux, 80 x 25) under a decimal-comma
# locale (de_DE.UTF-8 for LC_NUMERIC): its decimal key shows a comma, and a
# comma or a point typed is the decimal separator; the readout writes a comma.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

comma=$(locale -a 2>/dev/null | grep -ixE 'de_DE\.utf-?8' | head -n1 || true)
if [[ -z "$comma" ]]; then
  [[ "${CI:-}" != true ]] || fail "no de_DE.UTF-8 locale: scripts/setup.sh test makes it (Debian: locales)"
  echo "SKIP: no de_DE.UTF-8 locale: as root, scripts/setup.sh test makes it (Debian: locales)" >&2
  exit 77
fi
cat >"$WORK/comma-quorvex" <<EOF
#!/bin/sh
unset LC_ALL
export LANG=C.UTF-8 LC_NUMERIC=$comma
exec '$BIN' "\$@"
EOF
chmod +x "$WORK/comma-quorvex"
BIN="$WORK/comma-quorvex"

# The calculator's readout text ends at column 50 of row 5.
readout_is() { wait_line 5 " $1│ │"; }

BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys M-c
wait_for "Calculator"
wait_line 18 "│ , │"
typed "1,5+1="
readout_is 2,5
typed "0.25*2="
readout_is 0,5
keys Escape
wait_gone "Calculator"
keys Escape
wait_for " Exit program "
keys Enter
[[ $(wait_status) == 0 ]] || fail "the program did not end cleanly under $comma"

echo "desktools_comma_test: ok"
