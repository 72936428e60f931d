#!/usr/bin/env bash
# The book and the user's files under stress, in a real terminal (tmux): a
# second copy on a held book, a termination signal while a question is
# open, a file size limit, and a FIFO under the book's name.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
REAL_BIN=$BIN
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need pgrep procps

started() {
  wait_for "Quorvex Version 2.0"
  keys Enter
  wait_for "Records:  1"
}

restored() {
  grep -q -- " icanon" "$WORK/$SESSION.stty" || fail "terminal left without icanon ($1)"
  grep -q -- " echo" "$WORK/$SESSION.stty" || fail "terminal left without echo ($1)"
}

BOOK="$WORK/book"
mkdir "$BOOK"

# ---- A second copy on the same book is refused and changes nothing ---------
start 25 "$BOOK"
started
first=$SESSION
holder=$(program_pid "$REAL_BIN")
sum=$(md5sum < "$BOOK/QUORVEX.MDB")
start 25 "$BOOK"
wait_for "Permission denied        Error #  70"
wait_for "QUORVEX.MDB is in use by process $holder."
keys Enter
status=$(wait_status)
[[ "$status" == 1 ]] || fail "the second copy ended with status $status"
wait_for "quorvex: QUORVEX.MDB: in use by process $holder (error 70)"
restored "second copy"
[[ "$(md5sum < "$BOOK/QUORVEX.MDB")" == "$sum" ]] || fail "the second copy changed the book"
SESSION=$first
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the first copy did not end normally"

# ---- A termination signal at the overwrite question leaves the file ---------
for sig in TERM HUP; do
  start 25 "$BOOK"
  started
  printf 'the old statement\n' > "$BOOK/statement.txt"
  keys C-p
  wait_for "Print Target"
  keys M-f
  keys Tab
  typed "statement.txt"
  keys Enter
  wait_for "Overwrite Existing File?"
  kill -s "$sig" "$(program_pid "$REAL_BIN")"
  status=$(wait_status)
  want=$((128 + $(kill -l "$sig")))
  [[ "$status" == "$want" ]] || fail "status $status after SIG$sig, wanted $want"
  restored "SIG$sig"
  [[ "$(cat "$BOOK/statement.txt")" == "the old statement" ]] || fail "SIG$sig: the file was written"
done

# ---- A file size limit fails the store with "Disk full" ---------------------
sum=$(md5sum < "$BOOK/QUORVEX.MDB")
cat > "$WORK/limited" <<EOF
#!/bin/sh
ulimit -f 8
exec '$REAL_BIN' "\$@"
EOF
chmod +x "$WORK/limited"
BIN="$WORK/limited"
start 25 "$BOOK"
started
typed "1000"
keys M-u
# The run's backup, made before its first change, fails first: said once, and on.
wait_for "No backup copy of QUORVEX.MDB could be made:"
keys Enter
wait_gone "No backup copy"
wait_for "Disk full        Error #  61"
keys Enter
wait_gone "Disk full"
wait_for "Records:  1"
keys Escape
wait_for "Record has been changed"
keys n
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "status $status after the failed store"
restored "file size limit"
[[ "$(md5sum < "$BOOK/QUORVEX.MDB")" == "$sum" ]] || fail "the failed store changed the book"
BIN=$REAL_BIN

# ---- A FIFO under the book's name gives its error at once --------------------
FIFO="$WORK/fifo"
mkdir "$FIFO"
mkfifo "$FIFO/QUORVEX.MDB"
start 25 "$FIFO"
wait_for "Path/File access error        Error #  75"
keys Enter
[[ "$(wait_status)" == 1 ]] || fail "a FIFO book did not end the start with status 1"

echo "book_safety_test: ok"
