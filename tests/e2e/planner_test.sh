#!/usr/bin/env bash
# The payoff planner in a real terminal (tmux, 80 x 25, a fresh folder): the
# worked example typed and stored, Report, Payoff Plan opened on it, a plan
# worked out both ways and read off the screen, printed to a file, and back
# to the main form with the account as it was, on the screen and in the book.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need sqlite3 sqlite3

BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"

# The worked example, stored.
type_worked_example
keys M-u
wait_for "Records:  1"
stored=$(sqlite3 "$BOOK/QUORVEX.MDB" "select * from People")

# Alt+O opens the Report menu; L is "Payoff Plan".
keys M-o
wait_for "Payoff Plan"
keys l
wait_for "Regular amount:"
# The account as it stands: 815.46 owed since the receipt of 03-01-1993, the
# first receipt a month later.
wait_for "Balance owed:        815.46  since 03-01-1993"
wait_for "First receipt:  04-01-1993"

# $100.00 a month: Project (Alt+J).
typed "100"
wait_for "Regular amount: 100"
keys M-j
wait_for "Cleared on December 1, 1993 by 9 receipts: 8 of \$100.00 and a last of \$48.33;"
wait_for "interest \$32.87 in all"
wait_for "    1  04-01-1993       100.00     31       6.93      93.07       722.39"

# Within 12 receipts: Required amount (Alt+Q), which fills in the amount.
keys M-w
typed "12"
wait_for "Paid off within 12"
keys M-q
wait_for "\$71.72 a month is the least that clears it within 12 receipts."
wait_for "Regular amount:       71.72"

# Print copy (Alt+Y): File, the name, OK.
keys M-y
print_to_file "plan.txt"
plan=$(cat "$BOOK/plan.txt")
expect_line() {
  grep -qxF -- "$1" <<<"$plan" || fail "the printed plan lacks the line '$1'"
}
expect_line "                              PAYOFF PLAN"
expect_line "Balance owed:  \$815.46 since March 1, 1993 at 10.00 % a year"
expect_line "Receipts:      \$71.72 a month from April 1, 1993"
expect_line "   12  03-01-1994        71.63     28       0.55      71.08         0.00"
[[ $(form_feeds "$BOOK/plan.txt") == 1 ]] || fail "not one copy"
# The planner stays in front after printing, the caret where it was.
wait_for "Regular amount:"
typed "3"
wait_for "Paid off within 3 "

# Esc: back to the main form, the account as it was.
keys Escape
wait_gone "Regular amount:"
wait_for "Records:  1"
wait_for "Balance \$815.46"
wait_for "Interest \$15.46"
wait_for "Principal \$184.54"

# Nothing to store on the way out; the book holds what was stored.
keys Escape
wait_for " Exit program "
screen | grep -qF "Record has been changed" && fail "the planner marked the account as changed"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status"
[[ "$(sqlite3 "$BOOK/QUORVEX.MDB" "select * from People")" == "$stored" ]] ||
  fail "the stored account changed"

echo "planner_test: ok"
