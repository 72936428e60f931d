#!/usr/bin/env bash
# Printing a statement in a real terminal (tmux): Ctrl+P, the print target
# dialog, File with a typed name, OK; the file then holds the statement.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

BOOK="$WORK/book"
mkdir "$BOOK"
# The day before the start and after the print: a run across midnight prints either.
day_before=$(date +"%B %-d, %Y")
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"

# The beginning balance, where the form puts the cursor at start; Tab leaves
# the field, which shows it as an amount.
typed "1000"
keys Tab
wait_for "1000.00"

# Ctrl+P opens the print target dialog; Alt+F chooses File, Tab enters the name.
keys C-p
wait_for "Print Target"
wait_for "If file exists:"
keys M-f
keys Tab
typed "statement.txt"
wait_for "statement.txt"
keys Enter
wait_gone "Print Target"
wait_document "$BOOK/statement.txt"

day_after=$(date +"%B %-d, %Y")
statement=$(cat "$BOOK/statement.txt")
expect_line() {
  grep -qxF -- "$1" <<<"$statement" || fail "the statement lacks the line '$1'"
}
expect_line "Creditor Information                   Debtor Information"
grep -qxF -e "$day_before" -e "$day_after" <<<"$statement" ||
  fail "the statement lacks the date ('$day_before' or '$day_after')"
expect_line "Beginning balance:    \$1,000.00"
expect_line "Date            Receipt  Reference      Interest   Principal        Balance"
expect_line "Current Balance:                    \$0.00"
[[ $(form_feeds "$BOOK/statement.txt") == 1 ]] || fail "not one copy"

# A second run with Replace on the same file: the question, Yes, one copy again.
keys C-p
wait_for "Print Target"
keys M-f
keys Tab
typed "statement.txt"
keys Enter
wait_for "Overwrite Existing File?"
wait_for "File Already Exist!"
keys Enter
wait_gone "Print Target"
wait_document "$BOOK/statement.txt"
[[ $(form_feeds "$BOOK/statement.txt") == 1 ]] || fail "Replace kept the old copy"
[[ "$(cat "$BOOK/statement.txt")" == "$statement" ]] || fail "the new copy differs from the first"

echo "print_test: ok"
