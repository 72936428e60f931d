#!/usr/bin/env bash
# The command-line reports of the real binary beside the program running in
# another terminal (tmux): --check, --statement, --csv, --payoff and --plan
# read the book it holds open and change nothing; its first change makes a
# backup.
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

# ---- While the program runs ---------------------------------------------------
before=$(sha256sum "$BOOK/QUORVEX.MDB")
files=$(ls -A "$BOOK")
out=$(cd "$BOOK" && "$BIN" --check) || fail "--check failed beside the running program: $out"
[[ "$out" == "QUORVEX.MDB: sound, 1 account" ]] || fail "--check said '$out'"
(cd "$BOOK" && "$BIN" --statement --output "$WORK/s.txt") || fail "--statement failed"
grep -qF "Creditor Information" "$WORK/s.txt" || fail "no statement in the output"
[[ "$(tail -c 1 "$WORK/s.txt" | od -An -c | tr -d ' ')" == '\f' ]] || fail "no form feed at the end"
[[ "$(sha256sum "$BOOK/QUORVEX.MDB")" == "$before" ]] || fail "a command changed the book"
[[ "$(ls -A "$BOOK")" == "$files" ]] || fail "a command left a file: $(ls -A "$BOOK")"

# The beginning balance, a name, Update: the first change makes the backup.
store_acme_loans "$BOOK"
backup=$(cd "$BOOK" && ls QUORVEX.MDB.*.bak) || fail "no backup after the first change"
[[ "$backup" =~ ^QUORVEX\.MDB\.[0-9]{8}-[0-9]{6}\.bak$ ]] || fail "backup named '$backup'"
[[ "$(sqlite3 "$BOOK/$backup" "select count(*) from People where CusName=''")" == 1 ]] ||
  fail "the backup does not hold the book before the change"
csv=$(cd "$BOOK" && "$BIN" --csv) || fail "--csv failed"
grep -qF "Acme Loans,,1000.00" <<<"$csv" || fail "--csv lacks the stored account: $csv"
payoff=$(cd "$BOOK" && "$BIN" --payoff "acme loans" --as-of 01-01-2000 2>&1) && fail "payoff of an account without a date: $payoff"
grep -qF "quorvex: Acme Loans: the account's balance cannot be worked out" <<<"$payoff" ||
  fail "payoff said '$payoff'"
# The account has no rate yet: the planner's own words, status 1.
set +e
plan=$(cd "$BOOK" && "$BIN" --plan "acme loans" --payment 100 2>&1)
status=$?
set -e
[[ $status == 1 && "$plan" == "quorvex: Please enter the Interest Rate" ]] ||
  fail "plan of an account without a rate: $status '$plan'"

keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the program did not end well"

# ---- Standard output that takes nothing: the error, never a success -------------
for command in --check --statement --csv --help --version; do
  set +e
  err=$(cd "$BOOK" && "$BIN" $command 2>&1 >/dev/full)
  status=$?
  set -e
  [[ $status != 0 && "$err" == "quorvex: standard output: Disk full (error 61)" ]] ||
    fail "$command to a full disk: $status '$err'"
done

# ---- Without a book -------------------------------------------------------------
mkdir "$WORK/empty"
set +e
err=$(cd "$WORK/empty" && "$BIN" --check 2>&1)
status=$?
set -e
[[ $status == 2 && "$err" == "quorvex: QUORVEX.MDB: File not found (error 53)" ]] ||
  fail "--check without a book: $status '$err'"
[[ -z "$(ls "$WORK/empty")" ]] || fail "--check made a file"
set +e
err=$(cd "$WORK/empty" && "$BIN" --plan Acme --receipts 12 2>&1)
status=$?
set -e
[[ $status == 1 && "$err" == "quorvex: QUORVEX.MDB: File not found (error 53)" ]] ||
  fail "--plan without a book: $status '$err'"
[[ -z "$(ls "$WORK/empty")" ]] || fail "--plan made a file"
# Read whole first: grep -q ends at its match, and a write of the rest into
# the closed pipe is the failed write that --help reports.
help=$("$BIN" --help) || fail "--help failed"
grep -qF -- "--payoff NAME --as-of MM-DD-YYYY" <<<"$help" || fail "--help lacks --payoff"

# ---- "-" is standard output ------------------------------------------------------
csv=$(cd "$BOOK" && "$BIN" --csv -o -) || fail "--csv -o - failed"
grep -qF "Acme Loans,,1000.00" <<<"$csv" || fail "--csv -o - lacks the account: $csv"
[[ ! -e "$BOOK/-" ]] || fail "--csv -o - wrote a file named -"
echo "batch e2e: ok"
