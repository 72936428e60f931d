#!/usr/bin/env bash
# A book on the tests' PostgreSQL server with the real binary: --init makes
# it, the full-screen program started elsewhere works on it and leaves no
# lock or backup in its folder (a print file named without a folder goes
# there), the commands read what it stored, and a password in QUORVEX_BOOK
# is refused before anything starts.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need psql postgresql-client

# Where the run's server listens (the fixture pgserver.start writes it).
server_file=${QUORVEX_PG_SERVER:-}
PGHOST=
if [[ -n "$server_file" && -f "$server_file" ]]; then
  # shellcheck source=/dev/null
  source "$server_file"
fi
if [[ -z "$PGHOST" ]]; then
  [[ "${CI:-}" != true ]] || fail "no PostgreSQL test server (${server_file:-QUORVEX_PG_SERVER unset})"
  echo "SKIP: no PostgreSQL test server: run this test through ctest" >&2
  exit 77
fi
export PGHOST PGPORT PGUSER
DB="qvx_e2e_$$"
psql -qX -d postgres -c "CREATE DATABASE $DB" || fail "the test database could not be made"
ADDRESS="postgresql:///$DB?host=$PGHOST&port=$PGPORT&user=$PGUSER"
SHOWN="postgresql:///$DB"

out=$("$BIN" --init -b "$ADDRESS") || fail "--init failed: $out"
[[ "$out" == "$SHOWN: a new book, with one empty account" ]] || fail "--init said '$out'"

ELSEWHERE="$WORK/elsewhere"
mkdir "$ELSEWHERE"
start 25 "$ELSEWHERE" -b "$ADDRESS"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
on_server() { "$BIN" -b "$ADDRESS" --csv accounts | grep -q "^Acme Loans,"; }
store_acme_loans "" on_server
# A print file named without a folder goes to the folder it was started in.
keys C-p
BOOK="$ELSEWHERE" print_to_file statement.txt
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the program did not end well"
[[ "$(ls -A "$ELSEWHERE")" == statement.txt ]] ||
  fail "files besides the print file where it was started: $(ls -A "$ELSEWHERE")"
grep -q "Acme Loans" "$ELSEWHERE/statement.txt" || fail "the statement lacks the account"
out=$("$BIN" -b "$ADDRESS" --check) || fail "--check: $out"
[[ "$out" == *"$SHOWN: sound, 1 account" ]] || fail "--check said '$out'"

# A password in the variable: a misuse, said without the password, for a
# command and the full-screen program alike.
for args in --check ""; do
  set +e
  # shellcheck disable=SC2086
  out=$(cd "$ELSEWHERE" && QUORVEX_BOOK="postgresql://clerk:s3cret@db.example/books" "$BIN" $args 2>&1)
  status=$?
  set -e
  [[ $status == 2 ]] || fail "a password in QUORVEX_BOOK ($args): status $status, '$out'"
  [[ "$out" == "quorvex: QUORVEX_BOOK: postgresql://clerk@db.example/books: the address holds a password;"* ]] ||
    fail "a password in QUORVEX_BOOK ($args) said '$out'"
  [[ "$out" != *s3cret* ]] || fail "the password was shown: '$out'"
done
psql -qX -d postgres -c "DROP DATABASE $DB WITH (FORCE)" || true
echo "server book e2e: ok"
