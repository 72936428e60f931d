#!/usr/bin/env bash
# The desk tools in a real terminal (tmux, 80 x 25, a fresh folder): the
# calculator from the main form with typed keys and mouse clicks, closed with
# Esc into the beginning balance; the calendar moved a month with the
# keyboard, days picked with a click and a double click, the message read,
# and cancelled. (desktools_comma_test.sh: the calculator under a
# decimal-comma locale.)
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

# Mouse reports (SGR) at a cell of the terminal, counted from 0.
press_release() {
  printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) $(($2 + 1))
}
send_bytes() {
  # shellcheck disable=SC2046
  t send-keys -t "$SESSION" -H $(od -An -tx1)
}
click() { press_release "$1" "$2" | send_bytes; }
double_click() { { press_release "$1" "$2"; press_release "$1" "$2"; } | send_bytes; }

cursor() { t display-message -p -t "$SESSION" '#{cursor_x} #{cursor_y}'; }

# The cursor stands in the beginning balance field: row 2, columns 16 to 26.
cursor_in_start_balance() {
  local x y
  read -r x y < <(cursor)
  ((y == 2 && x >= 16 && x <= 26))
}
in_start_balance() {
  until_ok "the cursor in the beginning balance (it is at $(cursor))" cursor_in_start_balance
}

# The calculator stands at row 2, column 24; its readout's text on row 5
# ends at column 50. Key centres: digit 9 (38, 9), 5 (33, 12), * (45, 15), = (45, 18).
readout_is() { wait_line 5 " $1│ │"; }

BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"

# ---- The calculator ------------------------------------------------------------
keys M-c
wait_for "Calculator"
readout_is 0
typed "12+30="
readout_is 42
click 38 9
readout_is 9
click 45 15
click 33 12
readout_is 5
click 45 18
readout_is 45
typed "/0="
wait_for "Can't divide by zero"
keys Enter
wait_gone "Can't divide by zero"
readout_is 45
keys Escape
wait_gone "Calculator"
in_start_balance

# ---- The calendar ----------------------------------------------------------------
# Its client area starts at row 5, column 23; the title is on row 6.
before=$(date '+%B, %Y')
keys M-l
wait_for "Su Mo Tu We Th Fr Sa"
title() { line 6 | grep -oE '[A-Z][a-z]+, [0-9]{4}' || true; }
first=$(title)
# Today's month (read on both sides, in case a month ended meanwhile).
[[ "$first" == "$before" || "$first" == "$(date '+%B, %Y')" ]] ||
  fail "the calendar opened on '$first'"
# The focus is on the month bar: one month on (back from December).
if [[ "$first" == December,* ]]; then
  keys Left
  want=$(date -d "1 ${first/,/} -1 month" '+%B, %Y')
else
  keys Right
  want=$(date -d "1 ${first/,/} +1 month" '+%B, %Y')
fi
wait_for "$want"
month=${want%%,*}
year=${want##* }
lead=$(date -d "$month 1 $year" +%w)  # blank cells before day 1
# Screen cell of a day: element i = lead + day, row 3 + (i - 1) / 7, column 2 + 3 * ((i - 1) % 7).
day_col() { echo $((23 + 2 + 3 * ((lead + $1 - 1) % 7))); }
day_row() { echo $((5 + 3 + (lead + $1 - 1) / 7)); }

click "$(day_col 20)" "$(day_row 20)"
keys Enter
wait_for "$month 20, $year"
wait_for "Date Selected"
keys Enter
wait_gone "Date Selected"

double_click "$(day_col 15)" "$(day_row 15)"
wait_for "$month 15, $year"
screen | grep -qF "Date Selected" || fail "the message has no title 'Date Selected'"
keys Enter
wait_gone "Date Selected"
# The year bar's arrows with the mouse (row 17; the left arrow at column 25, the right at 45).
click 45 17
wait_for "$month, $((year + 1))"
click 25 17
wait_for "$month, $year"
keys Escape
wait_gone "Su Mo Tu We Th Fr Sa"
in_start_balance

keys Escape
wait_for " Exit program "
keys Enter
[[ $(wait_status) == 0 ]] || fail "the program did not end cleanly"

echo "desktools_test: ok"
