#!/usr/bin/env bash
# What the real binary does with a book it must not use as it lies, in a
# real terminal (tmux) and on the command line: a trigger of another
# program, a book of a newer version, a damaged book whose header says WAL
# mode, books the start has to write to, damage where the reports never
# read, and a stray journal. A refused book is left byte for byte with
# nothing beside it; a book the start writes to is backed up first.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
FIXTURE="$(cd "$(dirname "$0")/../.." && pwd)/fuzz/corpus/book_open/refused_wal_header_damaged_keys"

# A listing of a folder and the sums of what is in it.
state() { (cd "$1" && ls -A && md5sum -- *); }

# A command in folder $1; its status, standard output and error in $st, $out, $err.
run() {
  local dir=$1
  shift
  set +e
  out=$(cd "$dir" && "$BIN" "$@" 2>"$WORK/err")
  st=$?
  set -e
  err=$(cat "$WORK/err")
}

# Starts the program on folder $1 and leaves it at once: Enter (the About
# box or an error box), Esc, Enter. The exit status in $st.
start_and_leave() {
  start 25 "$1"
  wait_for "Quorvex Version 2.0" "Error #"
  keys Enter
  wait_for "Records:" "quorvex:"
  if screen | grep -qF "Records:"; then
    keys Escape
    wait_for "Exit program"
    keys Enter
  fi
  st=$(wait_status)
}

# ---- A book of 353 accounts, written by the program ------------------------
BASE="$WORK/base"
mkdir "$BASE"
start_and_leave "$BASE"
[[ "$st" == 0 ]] || fail "the first start ended with $st"
sqlite3 "$BASE/QUORVEX.MDB" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n
  WHERE i < 352) INSERT INTO People(CusName) SELECT 'Creditor ' || i FROM n"
start_and_leave "$BASE"
[[ "$st" == 0 ]] || fail "the start after the stock client's rows ended with $st"
rm -f "$BASE"/QUORVEX.MDB.*.bak
[[ "$(ls -A "$BASE")" == "QUORVEX.MDB" ]] || fail "the base folder holds $(ls -A "$BASE")"
fresh() {
  rm -rf "$WORK/b"
  mkdir "$WORK/b"
  cp "$BASE/QUORVEX.MDB" "$WORK/b/"
  B="$WORK/b"
}

# ---- A trigger of another program: refused, named, nothing run or dropped ---
fresh
sqlite3 "$B/QUORVEX.MDB" "create trigger evil after update on People begin delete from People; end"
before=$(state "$B")
run "$B" --check
[[ $st == 1 && "$out" == "QUORVEX.MDB: a trigger the program did not make: evil" ]] ||
  fail "--check on a foreign trigger: $st '$out' '$err'"
start 25 "$B"
wait_for "Database needs repair        Error #  88"
wait_for "QUORVEX.MDB holds a trigger the program did not make: evil"
keys Enter
[[ "$(wait_status)" == 1 ]] || fail "the refused start did not end with status 1"
wait_for "quorvex: QUORVEX.MDB holds a trigger the program did not make: evil (error 88)"
[[ "$(state "$B")" == "$before" ]] || fail "the refused book or its folder changed"
[[ "$(sqlite3 "$B/QUORVEX.MDB" "select count(*) from People")" == 353 ]] || fail "accounts lost"
[[ "$(sqlite3 "$B/QUORVEX.MDB" "select name from sqlite_schema where type='trigger' and
  name='evil'")" == evil ]] || fail "the trigger was dropped"

# ---- A book of a newer version of the program: refused, named, untouched -----
fresh
sqlite3 "$B/QUORVEX.MDB" "pragma user_version=3"
before=$(state "$B")
start 25 "$B"
wait_for "Database needs repair        Error #  88"
wait_for "QUORVEX.MDB was written by a newer version of the program (book version 3;"
wait_for "this one reads up to 2)"
keys Enter
[[ "$(wait_status)" == 1 ]] || fail "the start on a newer book did not end with status 1"
# The exit line, as the terminal's 80 columns wrap it.
wait_for "quorvex: QUORVEX.MDB was written by a newer version of the program (book version"
wait_for " 3; this one reads up to 2) (error 88)"
[[ "$(state "$B")" == "$before" ]] || fail "the newer book or its folder changed"

# ---- A damaged book whose header says WAL mode (found by fuzzing) -----------
rm -rf "$WORK/f"
mkdir "$WORK/f"
cp "$FIXTURE" "$WORK/f/QUORVEX.MDB"
chmod 644 "$WORK/f/QUORVEX.MDB"
before=$(state "$WORK/f")
start 25 "$WORK/f"
wait_for "Database needs repair        Error #  88"
keys Enter
[[ "$(wait_status)" == 1 ]] || fail "the damaged WAL-mode book did not fail the start"
[[ "$(state "$WORK/f")" == "$before" ]] || fail "the start changed the refused book or its folder"
for command in --check --csv --statement; do
  run "$WORK/f" $command
  [[ $st != 0 && "$err" == quorvex:\ QUORVEX.MDB*"(error 88)" ]] ||
    fail "$command on the damaged WAL-mode book: $st '$err'"
  [[ "$(state "$WORK/f")" == "$before" ]] || fail "$command changed the refused book or its folder"
done

# ---- Only starting and leaving: what the start writes comes after a backup --
for change in "update People set CusName='X' where rowid=1" \
  "update QvxTable set record_count=7" "pragma journal_mode=WAL" "delete from People"; do
  fresh
  sqlite3 "$B/QUORVEX.MDB" "$change" >/dev/null
  mkdir -p "$WORK/pre"
  cp "$B/QUORVEX.MDB" "$WORK/pre/QUORVEX.MDB"
  start_and_leave "$B"
  [[ "$st" == 0 ]] || fail "'$change': the start ended with $st"
  backup=$(cd "$B" && ls QUORVEX.MDB.*.bak) || fail "'$change': no backup made by the start"
  [[ "$(ls -A "$B" | wc -l)" == 2 ]] || fail "'$change': the folder holds $(ls -A "$B")"
  cp "$B/$backup" "$WORK/pre/copy.bak"
  [[ "$(sqlite3 "$WORK/pre/copy.bak" .dump)" == "$(sqlite3 "$WORK/pre/QUORVEX.MDB" .dump)" ]] ||
    fail "'$change': the backup is not the book as it was"
  cmp -s "$B/QUORVEX.MDB" "$WORK/pre/QUORVEX.MDB" && fail "'$change': the start wrote nothing"
  rm -rf "$WORK/pre"
done

# ---- Damage where the reports never read -------------------------------------
fresh
page=$(sqlite3 "$B/QUORVEX.MDB" "select rootpage from sqlite_schema where name='QvxKeys2'")
at=$(((page - 1) * 4096))
content=$(od -An -tu1 -j $((at + 5)) -N 2 "$B/QUORVEX.MDB" | awk '{print $1 * 256 + $2}')
printf '\xff\x13\x77\x00' | dd of="$B/QUORVEX.MDB" bs=1 seek=$((at + content)) conv=notrunc 2>/dev/null
# As another program's commit leaves it: SQLite adds one to the change
# counter (offset 24) and copies it to offset 92. Damage written straight
# into a book Quorvex wrote last is --check's to find, not the open's.
counter=$(($(od -An -tu4 --endian=big -j 24 -N 4 "$B/QUORVEX.MDB") + 1))
for at in 24 92; do
  printf "$(printf '\\%03o' $((counter >> 24 & 255)) $((counter >> 16 & 255)) $((counter >> 8 & 255)) $((counter & 255)))" |
    dd of="$B/QUORVEX.MDB" bs=1 seek=$at conv=notrunc 2>/dev/null
done
before=$(state "$B")
run "$B" --check
[[ $st == 1 && "$out" == *"SQLite integrity check"* ]] || fail "--check on the damage: $st '$out'"
for command in --csv --statement; do
  run "$B" $command
  [[ $st == 1 && -z "$out" && "$err" == "quorvex: QUORVEX.MDB is damaged: "*"(error 88)" ]] ||
    fail "$command on the damaged book: $st '$err' and $(wc -c <<<"$out") bytes out"
done
start 25 "$B"
wait_for "Database needs repair        Error #  88"
wait_for "QUORVEX.MDB is damaged:"
keys Enter
[[ "$(wait_status)" == 1 ]] || fail "the damaged book did not fail the start"
[[ "$(state "$B")" == "$before" ]] || fail "the damaged book or its folder changed"

# ---- A stray journal: the commands say to start once; the start copies it ---
fresh
printf 'no journal of this book %.0s' {1..120} >"$B/QUORVEX.MDB-journal"
cp "$B/QUORVEX.MDB" "$WORK/book.before"
cp "$B/QUORVEX.MDB-journal" "$WORK/journal.before"
before=$(state "$B")
for command in --check --csv --statement "--payoff C --as-of 04-01-1993"; do
  run "$B" $command
  [[ $st == 1 && "$err" == "quorvex: QUORVEX.MDB: an unfinished change must be recovered: start quorvex once on this book" ]] ||
    fail "$command beside a stray journal: $st '$err'"
  [[ "$(state "$B")" == "$before" ]] || fail "$command touched the book or its journal"
done
start 25 "$B"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  353"
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the start beside a stray journal did not end well"
backup=$(cd "$B" && ls QUORVEX.MDB.*.bak) || fail "no backup of the book with its journal"
cmp -s "$B/$backup" "$WORK/book.before" || fail "the backup is not the book as it lay"
cmp -s "$B/$backup-journal" "$WORK/journal.before" || fail "the journal was not copied with it"
[[ ! -e "$B/QUORVEX.MDB-journal" ]] || fail "the recovery left the journal"
run "$B" --check
[[ $st == 0 && "$out" == "QUORVEX.MDB: sound, 353 accounts" ]] || fail "--check after: $st '$out'"

echo "book_open_test: ok"
