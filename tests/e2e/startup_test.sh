#!/usr/bin/env bash
# Start-up, the main form and the exit, in a real terminal (tmux): the About
# box, the new book, a menu, the exit question, a second start, 43 lines, a
# damaged book and the termination signals.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need sqlite3 sqlite3
need pgrep procps

# ---- First start in an empty folder ----------------------------------------
BOOK="$WORK/book"
mkdir "$BOOK"
# The day before the start and after it: a run across midnight shows either.
day_before=$(date +"%B %-d, %Y")
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
# The About form: 45 x 14 cells at column 17, row 3, its border in the corners.
[[ "$(cell 17 3)" == "┌" && "$(cell 61 3)" == "┐" ]] || fail "About box top corners"
[[ "$(cell 17 16)" == "└" && "$(cell 61 16)" == "┘" ]] || fail "About box bottom corners"
keys Enter
wait_for "Records:  1"
wait_for "$day_before" "$(date +"%B %-d, %Y")"
line 2 | grep -qF " Begin Balance:" || fail "Begin Balance: on row 2"
# A menu opens with Alt+O and closes with Esc.
keys M-o
wait_for "Print Report"
keys Escape
wait_gone "Print Report"
# Esc asks; OK ends.
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status after OK"
[[ -f "$BOOK/QUORVEX.MDB" ]] || fail "no QUORVEX.MDB"
rows=$(sqlite3 "$BOOK/QUORVEX.MDB" "select count(*) from People")
[[ "$rows" == 1 ]] || fail "People holds $rows rows"
grep -q -- " icanon" "$WORK/$SESSION.stty" || fail "terminal left without icanon"
grep -q -- " echo" "$WORK/$SESSION.stty" || fail "terminal left without echo"

# ---- Second start: the same book -------------------------------------------
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys Escape
wait_for "Exit program"
# Cancel keeps the program; the second Esc asks again.
keys Escape
wait_gone "Exit program"
wait_for "Records:  1"
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status on the second run"
rows=$(sqlite3 "$BOOK/QUORVEX.MDB" "select count(*) from People")
[[ "$rows" == 1 ]] || fail "People holds $rows rows after the second run"

# ---- 43 lines: Vemo stands 9 rows down ---------------------------------------
# From here on the shell exports a stale size, as one started in a smaller
# window does: the program must size its screen from the terminal alone.
t set-environment -g LINES 24
t set-environment -g COLUMNS 80
start 43 "$BOOK" 43
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
line 11 | grep -qF " Begin Balance:" || fail "Begin Balance: not on row 11 in 43 lines"
line 9 | grep -qF "Report" || fail "menu bar not on row 9 in 43 lines"
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status in 43 lines"

# ---- A damaged book: the error box, a non-zero status, the file untouched ----
BAD="$WORK/bad"
mkdir "$BAD"
echo garbage > "$BAD/QUORVEX.MDB"
sum=$(md5sum < "$BAD/QUORVEX.MDB")
start 25 "$BAD"
wait_for "Database needs repair        Error #  88"
screen | grep -qF "Quorvex Version 2.0" && fail "About box shown over a damaged book"
keys Enter
status=$(wait_status)
[[ "$status" != 0 ]] || fail "a damaged book ended with status 0"
[[ "$(md5sum < "$BAD/QUORVEX.MDB")" == "$sum" ]] || fail "the damaged book was changed"
grep -q -- " icanon" "$WORK/$SESSION.stty" || fail "terminal not restored after the error"

# ---- Signals end the program and restore the terminal -----------------------
# Each ends it with 128 + the signal's number, as the shell reports a process
# the signal killed.
declare -A signal_status=([TERM]=143 [HUP]=129 [INT]=130)
for sig in TERM HUP INT; do
  start 25 "$BOOK"
  wait_for "Quorvex Version 2.0"
  keys Enter
  wait_for "Records:  1"
  kill -s "$sig" "$(program_pid)"
  status=$(wait_status)
  [[ "$status" == "${signal_status[$sig]}" ]] ||
    fail "exit status $status after SIG$sig, not ${signal_status[$sig]}"
  grep -q -- " icanon" "$WORK/$SESSION.stty" || fail "terminal not restored after SIG$sig"
  grep -q -- " echo" "$WORK/$SESSION.stty" || fail "echo not restored after SIG$sig"
done
rows=$(sqlite3 "$BOOK/QUORVEX.MDB" "select count(*) from People")
[[ "$rows" == 1 ]] || fail "People holds $rows rows after the signals"

echo "startup_test: ok"
