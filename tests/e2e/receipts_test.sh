#!/usr/bin/env bash
# Keying in receipts in a real terminal (tmux, 80 x 25, a fresh folder): the
# worked example of the ledger typed as a user would, the totals it shows,
# storing it with Alt+U, and finding it again after a restart.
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

# The terms and the two receipts, typed as a user would.
type_worked_example
wait_for "Interest \$15.46"
wait_for "Principal \$184.54"

# Store it, then leave: nothing is left to offer for storing.
keys M-u
wait_for "Records:  1"
keys Escape
wait_for " Exit program "
keys Enter
[[ $(wait_status) == 0 ]] || fail "the program did not end cleanly"

# A second start in the same folder finds the stored account.
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
wait_for "Balance \$815.46"
wait_for "Interest \$15.46"
wait_for "Principal \$184.54"
wait_for "02-01-1993"
wait_for "03-01-1993"
screen | grep -qF "Check 101" && fail "a reference cell is shown while no receipt is entered"
keys Escape
wait_for " Exit program "
keys Enter
[[ $(wait_status) == 0 ]] || fail "the program did not end cleanly"

# The file holds it for the stock client as well.
refs=$(sqlite3 "$BOOK/QUORVEX.MDB" "select CurrentBal from People")
[[ "$refs" == "Balance \$815.46"* ]] || fail "stored balance caption is '$refs'"
echo "receipts e2e: ok"
