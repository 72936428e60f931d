#!/usr/bin/env bash
# --book and QUORVEX_BOOK with the real binary: the full-screen program
# started in another folder keeps the book, its lock and its backups in the
# named one; the commands read it there; an export imported into a new
# book's folder gives the same export back.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need sqlite3 sqlite3

NAMED="$WORK/named"
ELSEWHERE="$WORK/elsewhere"
mkdir "$NAMED" "$ELSEWHERE"
start 25 "$ELSEWHERE" -b "$NAMED"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
[[ -f "$NAMED/QUORVEX.MDB" ]] || fail "no book in the named folder: $(ls -A "$NAMED")"
[[ -e "$NAMED/QUORVEX.MDB.lock" ]] || fail "no lock beside the named book"
[[ -z "$(ls -A "$ELSEWHERE")" ]] || fail "files in the folder it was started in: $(ls -A "$ELSEWHERE")"

store_acme_loans "$NAMED"
ls "$NAMED"/QUORVEX.MDB.*.bak >/dev/null 2>&1 || fail "no backup beside the named book"
# A print file named without a folder goes beside the book.
keys C-p
BOOK="$NAMED" print_to_file statement.txt
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the program did not end well"
[[ -z "$(ls -A "$ELSEWHERE")" ]] || fail "files in the folder it was started in: $(ls -A "$ELSEWHERE")"

# The variable names the folder (or the book's file) for the commands;
# --book wins over it.
out=$(cd "$ELSEWHERE" && QUORVEX_BOOK="$NAMED/QUORVEX.MDB" "$BIN" --check) ||
  fail "--check by QUORVEX_BOOK's file: $out"
[[ "$out" == "$NAMED/QUORVEX.MDB: sound, 1 account" ]] || fail "--check by QUORVEX_BOOK's file said '$out'"
out=$(cd "$ELSEWHERE" && QUORVEX_BOOK="$NAMED" "$BIN" --check) || fail "--check by QUORVEX_BOOK: $out"
[[ "$out" == "$NAMED/QUORVEX.MDB: sound, 1 account" ]] || fail "--check by QUORVEX_BOOK said '$out'"
set +e
out=$(cd "$ELSEWHERE" && QUORVEX_BOOK="$NAMED" "$BIN" --book "$ELSEWHERE" --check 2>&1)
status=$?
set -e
[[ $status == 2 && "$out" == "quorvex: $ELSEWHERE/QUORVEX.MDB: File not found (error 53)" ]] ||
  fail "--book over QUORVEX_BOOK: $status '$out'"

# Out and back in: the files relative to the folder the command runs in.
(cd "$ELSEWHERE" && "$BIN" -b "$NAMED" --csv accounts -o accounts.csv &&
  "$BIN" -b "$NAMED" --csv receipts -o receipts.csv) || fail "the exports failed"
COPY="$WORK/copy"
mkdir "$COPY"
out=$(cd "$ELSEWHERE" && "$BIN" -b "$COPY" --import accounts.csv --receipts receipts.csv) ||
  fail "--import failed: $out"
[[ "$out" == "$COPY/QUORVEX.MDB: 1 account imported with 0 receipts" ]] || fail "--import said '$out'"
cmp -s <("$BIN" -b "$COPY" --csv accounts) "$ELSEWHERE/accounts.csv" ||
  fail "the imported book exports otherwise"
[[ ! -e "$COPY/QUORVEX.MDB.lock" ]] || fail "the import left its lock behind"

# A folder that is not there: said, and nothing started.
set +e
out=$("$BIN" -b "$WORK/missing" 2>&1)
status=$?
set -e
[[ $status == 1 && "$out" == "quorvex: $WORK/missing: No such file or directory" ]] ||
  fail "a missing folder: $status '$out'"
echo "book option e2e: ok"
