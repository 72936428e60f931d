#!/usr/bin/env bash
# Two copies of the program on one book in real terminals (tmux): A changes
# the name and stores, B (still showing the account as it was) changes the
# balance and stores, and the book holds both; then both type into receipt
# 1, and the second to store is asked which to keep.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need sqlite3 sqlite3

BOOK="$WORK/book"
mkdir "$BOOK"
field() { sqlite3 "$BOOK/QUORVEX.MDB" "select $1 from People"; }
# A field's stored value, read anew at every poll.
field_is() { [[ "$(field "$1")" == "$2" ]]; }

start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
type_worked_example
keys M-u
wait_for "Records:  1"
A=$SESSION

start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Balance \$815.46"
B=$SESSION

# ---- Different fields: both kept -------------------------------------------------
SESSION=$A
keys M-a
typed "Alpha"
keys M-u
until_ok "A's name in the book" field_is CusName Alpha

SESSION=$B
keys M-b
enter_text "2000" "2000"
keys M-u
wait_for "Merged: changed elsewhere"
wait_for "Alpha"
[[ "$(field CusName)" == Alpha ]] || fail "the name is $(field CusName)"
[[ "$(field StartBalance)" == *2000.00 ]] || fail "the balance is $(field StartBalance)"

# ---- The same receipt: the second store asks ---------------------------------------
# Begin Balance, Enter three times: receipt 1's amount.
receipt1() {
  keys M-b
  keys Enter Enter Enter
  wait_for " 1 100.00  "
  typed "$1"
  wait_for " 1 $1"
  keys Enter
  wait_for "Enter Receipt Information."
  keys M-u
}
SESSION=$A
receipt1 150
until_ok "A's receipt in the book" sh -c "sqlite3 '$BOOK/QUORVEX.MDB' 'select Payment from People' | grep -q '^ *150.00'"
[[ "$(field StartBalance)" == *2000.00 ]] || fail "A's store lost B's balance: $(field StartBalance)"
before=$(md5sum < "$BOOK/QUORVEX.MDB")

SESSION=$B
receipt1 160
wait_for "Another copy changed receipt 1 (Payment) of this account"
[[ "$(md5sum < "$BOOK/QUORVEX.MDB")" == "$before" ]] || fail "stored before the choice"
# Yes keeps B's receipt.
keys Enter
until_ok "B's receipt in the book" sh -c "sqlite3 '$BOOK/QUORVEX.MDB' 'select Payment from People' | grep -q '^ *160.00'"
[[ "$(field CusName)" == Alpha ]] || fail "the name is $(field CusName)"

exit_copies "$A" "$B"
[[ "$(sqlite3 "$BOOK/QUORVEX.MDB" "pragma integrity_check")" == ok ]] || fail "the book is damaged"
echo "shared book e2e: ok"
