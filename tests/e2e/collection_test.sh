#!/usr/bin/env bash
# The monthly collection calculator in a real terminal (tmux): opened from the
# main form's Report menu, a principal, a rate and a term typed, Calculate,
# the table read off the screen, printed to a file, and Exit back to the
# main form.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"

# Alt+O opens the Report menu; M is "Monthly Collection Tables".
keys M-o
wait_for "Monthly Collection Tables"
keys m
wait_for "Monthly Collection Calculator"
wait_for "Beginning Bal:"
wait_for "Term in years"
# The window's design place: its top left corner at column 5, row 1.
[[ "$(cell 5 1)" == "┌" ]] || fail "the calculator's top left corner"

# The fields, Tab between them; the term replaces "1 year".
typed "10000"
keys Tab
typed "8.5"
keys Tab
typed "30"
keys Tab
# Back in the principal, which drops its blanks; the rate shows two decimals.
wait_for "Beginning Bal:10000.00"
wait_for "Rate (%):   8.50"
# Alt+C: Calculate.
keys M-c
wait_for "Monthly Collection Table"
wait_for "\$76.89"
# The table's rows, as a person reads them (LoanTabl's client area from row 14).
expect_row() {
  local got
  got=$(line "$1")
  [[ "$got" == *"$2"* ]] || fail "row $1 is '$got', not '$2'"
}
expect_row 14 "                 7.50%        8.00%        8.50%        9.00%        9.50%"
expect_row 16 "    \$8,000      \$55.94       \$58.70       \$61.51       \$64.37       \$67.27"
expect_row 18 "   \$10,000      \$69.92       \$73.38       \$76.89       \$80.46       \$84.09"
expect_row 20 "   \$12,000      \$83.91       \$88.05       \$92.27       \$96.55      \$100.90"

# Alt+R: "Report Printer/File", then File, the name, OK.
keys M-r
print_to_file "table.txt"
table=$(cat "$BOOK/table.txt")
expect_line() {
  grep -qxF -- "$1" <<<"$table" || fail "the printed table lacks the line '$1'"
}
expect_line "                              MONTHLY PAYMENTS"
expect_line "                   7.50%       8.00%       8.50%       9.00%       9.50%"
expect_line "     \$10,000      \$69.92      \$73.38      \$76.89      \$80.46      \$84.09"
[[ $(form_feeds "$BOOK/table.txt") == 1 ]] || fail "not one copy"

# Printing brings the main form to the front; the menu shows the calculator
# again with what it held, and Exit puts it behind the main form.
wait_gone "Monthly Collection Calculator"
keys M-o
wait_for "Monthly Collection Tables"
keys m
wait_for "Monthly Collection Calculator"
wait_for "30           ↓"
keys Escape
wait_gone "Monthly Collection Calculator"
wait_for "Records:  1"

# The program ends as usual, the calculator with it.
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status"

echo "collection_test: ok"
