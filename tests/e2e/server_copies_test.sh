#!/usr/bin/env bash
# A book on a PostgreSQL server (a private one of the test's own, on a Unix
# socket) in real terminals (tmux): the first copy is asked before the book
# is made, the worked example typed in it is seen by a second copy after
# Next and Prev; a statement of the server book equals that of a file book
# holding the same account; the server stopped while a copy edits gives the
# error box, the edits stay, and once the server is back the same Update
# stores them.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need psql postgresql-client
SERVER="$(dirname "$0")/../support/pg_server.sh"
PGSTATE="$WORK/pg"
bash "$SERVER" start "$PGSTATE" >/dev/null || fail "the test server did not start"
stop_server() {
  bash "$SERVER" stop "$PGSTATE" >/dev/null 2>&1 || true
  cleanup
}
trap stop_server EXIT
set -a
# shellcheck disable=SC1091
source "$PGSTATE/server.env"
set +a
psql -qX -d postgres -c "CREATE DATABASE book" >/dev/null || fail "no database made"
ADDR="postgresql:///book"
sql() { psql -qAtX -d book -c "$1"; }
# The creditors' names, one a line, the empty one first.
name_is() { [[ "$(sql 'SELECT "CusName" FROM quorvex."People" ORDER BY "CusName"' 2>/dev/null)" == "$1" ]]; }

# ---- No: nothing is made, and the program ends -------------------------------------
start 25 "$WORK" --book "$ADDR"
wait_for "Make one there?"
keys M-n
[[ "$(wait_status)" != 0 ]] || fail "a declined book ended as if opened"
[[ -z "$(sql "SELECT 1 FROM pg_namespace WHERE nspname='quorvex'")" ]] || fail "made after No"

# ---- Yes: the first copy makes the book -------------------------------------------
start 25 "$WORK" --book "$ADDR"
wait_for "Make one there?"
wait_for "pg_dump"
[[ -z "$(sql "SELECT 1 FROM pg_namespace WHERE nspname='quorvex'")" ]] || fail "made before the answer"
keys Enter
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys M-a
typed "Acme Loans"
wait_for "Acme Loans"
type_worked_example
keys M-u
until_ok "the first account on the server" name_is "Acme Loans"
A=$SESSION

start 25 "$WORK" --book "$ADDR"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Acme Loans"
wait_for "Balance \$815.46"
B=$SESSION

# ---- Typed in one, seen in the other after Next and Prev ----------------------------
# A new account "Zed Loans" with the worked example, after the empty one.
SESSION=$A
keys M-r
wait_for "Records:  2"
keys M-a
typed "Zed Loans"
wait_for "Zed Loans"
type_worked_example
keys M-u
until_ok "the example on the server" name_is $'Acme Loans\nZed Loans'
SESSION=$B
keys M-n
wait_for "Zed Loans"
wait_for "Balance \$815.46"
keys M-p
wait_for "Acme Loans"
wait_gone "Zed Loans"

# ---- A statement of the server book equals that of a file book ----------------------
mkdir "$WORK/folder"
"$BIN" --copy-book "$ADDR" "$WORK/folder" >/dev/null || fail "--copy-book to a folder failed"
"$BIN" --book "$ADDR" --statement > "$WORK/server.txt" || fail "--statement on the server failed"
"$BIN" --book "$WORK/folder" --statement > "$WORK/file.txt" || fail "--statement on the file failed"
cmp -s "$WORK/server.txt" "$WORK/file.txt" || fail "the statements differ: $(diff "$WORK/server.txt" "$WORK/file.txt" | head)"
grep -q "815.46" "$WORK/server.txt" || fail "the statement lacks the balance"

# ---- The server stopped while a copy edits -------------------------------------------
SESSION=$A
keys M-a End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
wait_gone "Zed Loans"
typed "Beta Loans"
wait_for "Beta Loans"
bash "$SERVER" halt "$PGSTATE" || fail "the server did not stop"
keys M-u
wait_for "Error #  57" "Error #  68"
wait_for "$ADDR"
keys Enter
wait_gone "Error #"
wait_for "Beta Loans"
bash "$SERVER" resume "$PGSTATE" || fail "the server did not start again"
keys M-u
until_ok "the edits stored once the server is back" name_is $'Acme Loans\nBeta Loans'
wait_for "Records:  2"

exit_copies "$A" "$B"
echo "server book in two copies e2e: ok"
