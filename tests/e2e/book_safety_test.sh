#!/usr/bin/env bash
# The book and the user's files under stress, in a real terminal (tmux):
# copies side by side on one book (under its own name and others), a start
# refused by an older program's lock, lock files
# of other users, a termination signal while a question is open and after a
# save (the book left one file, its lock given up), a file
# size limit, and a FIFO under the book's name.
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

# A copy started in DIR is refused as the book is held by WHO, ends with
# status 1 and leaves BOOK with the md5 SUM it had.
refused_in() {
  local dir=$1 who=$2 book=$3 sum=$4 status
  start 25 "$dir"
  wait_for "Permission denied        Error #  70"
  wait_for "QUORVEX.MDB is in use by $who."
  keys Enter
  status=$(wait_status)
  [[ "$status" == 1 ]] || fail "the copy in $dir ended with status $status"
  wait_for "quorvex: QUORVEX.MDB: in use by $who (error 70)"
  [[ "$(md5sum < "$book")" == "$sum" ]] || fail "the copy in $dir changed the book"
}

# Ends each copy in the sessions given, in turn, the ordinary way.
exit_each() {
  local s
  for s in "$@"; do
    SESSION=$s
    keys Escape
    wait_for "Exit program"
    keys Enter
    [[ "$(wait_status)" == 0 ]] || fail "a copy on the shared book did not end normally"
  done
}

restored() {
  grep -q -- " icanon" "$WORK/$SESSION.stty" || fail "terminal left without icanon ($1)"
  grep -q -- " echo" "$WORK/$SESSION.stty" || fail "terminal left without echo ($1)"
}

BOOK="$WORK/book"
mkdir "$BOOK"

# ---- A second copy on the same book opens beside the first ------------------
start 25 "$BOOK"
started
first=$SESSION
start 25 "$BOOK"
started
second=$SESSION
[[ "$(wc -l < "$BOOK/QUORVEX.MDB.lock")" == 2 ]] || fail "the lock file lists $(cat "$BOOK/QUORVEX.MDB.lock")"
exit_each "$second" "$first"
restored "second copy"
[[ ! -e "$BOOK/QUORVEX.MDB.lock" ]] || fail "the last copy left its lock file"

# ---- An older program holding the lock file alone refuses the start ----------
# flock(1) holds it exclusively as programs before shared use did.
# -o: the lock stays with flock itself, not with the command it runs.
flock -o "$BOOK/QUORVEX.MDB.lock" sleep 600 &
older=$!
until_ok "the older program's lock" grep -q "FLOCK  ADVISORY  WRITE $older " /proc/locks
sum=$(md5sum < "$BOOK/QUORVEX.MDB")
refused_in "$BOOK" "process $older" "$BOOK/QUORVEX.MDB" "$sum"
kill $(pgrep -P "$older") "$older"
wait "$older" 2>/dev/null || true

# ---- Every other name of a book in use opens it too ---------------------------
# A symlinked book, a symlinked folder, a hard link: the second copy shares
# the book with the first and sees what it stored; the reports read it by
# any name.
A="$WORK/A"
mkdir "$A" "$WORK/S" "$WORK/H"
start 25 "$A"
started
first=$SESSION
ln -s "$A/QUORVEX.MDB" "$WORK/S/QUORVEX.MDB"
ln -s "$A" "$WORK/F"
ln "$A/QUORVEX.MDB" "$WORK/H/QUORVEX.MDB"
keys M-a
typed "AAA"
keys M-u
for i in $(seq 100); do
  csv=$(cd "$WORK/S" && "$BIN" --csv) || fail "--csv through the symlink failed"
  grep -qF "AAA," <<<"$csv" && break
  sleep 0.1
done
grep -qF "AAA," <<<"$csv" || fail "the stored name is not in the book: $csv"
for name in S F H; do
  start 25 "$WORK/$name"
  wait_for "Quorvex Version 2.0"
  keys Enter
  wait_for "Records:  1"
  wait_for "AAA"
  keys Escape
  wait_for "Exit program"
  keys Enter
  [[ "$(wait_status)" == 0 ]] || fail "the copy in $WORK/$name did not end normally"
done
[[ "$(ls -A "$WORK/H")" == "QUORVEX.MDB" ]] || fail "the copy through the hard link left $(ls -A "$WORK/H")"
SESSION=$first
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the first copy did not end normally"
[[ ! -e "$A/QUORVEX.MDB.lock" ]] || fail "the first copy left its lock file"

# ---- Lock files of another user ----------------------------------------------
# As root the other user is root and the starts run as nobody; else the lock
# file is our own without the permission, which we meet as another user would.
# nobody runs a copy in the work folder, with the help file beside it: the
# build may lie in a private folder that nobody cannot read.
mkdir "$WORK/for-nobody"
cp "$REAL_BIN" "$WORK/for-nobody/"
cp "$(dirname "$REAL_BIN")/QUORVEX.HLP" "$WORK/for-nobody/"
chmod -R a+rX "$WORK/for-nobody"
NOBODY="$WORK/as-nobody"
printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups %q "$@"\n' \
  "$WORK/for-nobody/$(basename "$REAL_BIN")" > "$NOBODY"
chmod +x "$NOBODY"
OTHER="$WORK/other"
mkdir "$OTHER"
chmod 777 "$OTHER"
as_other=$REAL_BIN
if [[ $(id -u) == 0 ]]; then
  chmod o+x "$WORK"
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -w "$OTHER" &&
     "$NOBODY" --help >/dev/null 2>&1; then
    as_other=$NOBODY
  else
    as_other=
    echo "book_safety_test: lock files of another user skipped: user nobody cannot run $REAL_BIN here"
  fi
fi
if [[ -n "$as_other" ]]; then
  BIN=$as_other
  # One we may not open, that nobody holds: refused, the lock file named.
  echo 1 > "$OTHER/QUORVEX.MDB.lock"
  chmod 600 "$OTHER/QUORVEX.MDB.lock"
  [[ $(id -u) == 0 ]] || chmod 000 "$OTHER/QUORVEX.MDB.lock"
  start 25 "$OTHER"
  wait_for "Permission denied        Error #  70"
  wait_for "QUORVEX.MDB.lock, the book's lock file, cannot be"
  keys Enter
  status=$(wait_status)
  [[ "$status" == 1 ]] || fail "a start on another user's lock ended with status $status"
  wait_for "quorvex: QUORVEX.MDB.lock: Permission denied (error 70)"
  [[ "$(ls -A "$OTHER")" == "QUORVEX.MDB.lock" ]] || fail "the refused start left $(ls -A "$OTHER")"
  chmod 644 "$OTHER/QUORVEX.MDB.lock"
  [[ "$(cat "$OTHER/QUORVEX.MDB.lock")" == 1 ]] || fail "the lock file was changed"

  # One we may read but not write: the first copy holds it without writing
  # its pid, and a second copy shares it; the "1" in the file stays.
  [[ $(id -u) == 0 ]] || chmod 444 "$OTHER/QUORVEX.MDB.lock"
  start 25 "$OTHER"
  started
  first=$SESSION
  start 25 "$OTHER"
  started
  exit_each "$SESSION" "$first"
  [[ "$(cat "$OTHER/QUORVEX.MDB.lock")" == 1 ]] || fail "the other user's lock file was changed"
fi
BIN=$REAL_BIN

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

# ---- A termination signal after a save leaves the book one file -------------
# The save takes the book to WAL mode (its log beside it while the program
# runs); the exit by the signal closes the book, which takes it back.
for sig in TERM HUP; do
  SAVED="$WORK/saved-$sig"
  mkdir "$SAVED"
  in_report() { [[ "$(cd "$SAVED" && "$BIN" --csv)" == *"SIG$sig,"* ]]; }
  start 25 "$SAVED"
  started
  keys M-a
  typed "SIG$sig"
  keys M-u
  # No report before the save: one reading the book at that moment would
  # keep it in rollback mode until the next save.
  until_ok "SIG$sig: the log beside the book after the save" test -e "$SAVED/QUORVEX.MDB-wal"
  until_ok "the save of SIG$sig" in_report
  kill -s "$sig" "$(program_pid "$REAL_BIN")"
  status=$(wait_status)
  [[ "$status" == $((128 + $(kill -l "$sig"))) ]] || fail "status $status after SIG$sig"
  [[ ! -e "$SAVED/QUORVEX.MDB-wal" && ! -e "$SAVED/QUORVEX.MDB-shm" ]] ||
    fail "SIG$sig left $(ls -A "$SAVED")"
  [[ ! -e "$SAVED/QUORVEX.MDB.lock" ]] || fail "SIG$sig left the lock file"
  in_report || fail "SIG$sig: the save is not in the book"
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
