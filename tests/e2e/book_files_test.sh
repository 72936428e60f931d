#!/usr/bin/env bash
# The book's files against the real binary's writes: the print dialog's
# file name refused for a backup, the lock and a journal (tmux); --output
# and standard output under a file size limit; --output through a hard link
# in a folder the user cannot write, as an unprivileged user.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

BOOK="$WORK/book"
BACKUP=QUORVEX.MDB.20270102-161248.bak
mkdir "$BOOK"

# A first run makes the book; a copy of it stands for a backup.
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the first run did not end well"
cp "$BOOK/QUORVEX.MDB" "$BOOK/$BACKUP"

# ---- The print dialog's file name: never a file of the book ----------------------
start 25 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
for name in "$BACKUP" QUORVEX.MDB.lock QUORVEX.MDB-journal; do
  before=$(cd "$BOOK" && sha256sum QUORVEX.MDB "$BACKUP" QUORVEX.MDB.lock)
  # F10, Enter, Enter: the Report menu's Print Report; Down x 3: File.
  keys F10
  keys Enter
  keys Enter
  wait_for "Print Target"
  keys Down Down Down Tab
  typed "$name"
  wait_for "${name: -16}"
  keys Enter
  wait_for "File already open" "Overwrite Existing File?"
  screen | grep -qF "File already open        Error #  55" || fail "$name: no refusal"
  keys Enter
  wait_gone "File already open"
  [[ "$(cd "$BOOK" && sha256sum QUORVEX.MDB "$BACKUP" QUORVEX.MDB.lock)" == "$before" ]] ||
    fail "printing to $name changed a file of the book"
  [[ ! -e "$BOOK/QUORVEX.MDB-journal" ]] || fail "printing to $name made a journal"
done
# The reports read the book beside the running program as ever.
for command in --check --csv --statement; do
  (cd "$BOOK" && "$BIN" $command >/dev/null) || fail "$command failed after the refusals"
done
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the program did not end well"

# ---- A file size limit: Disk full, status 1, nothing left behind -----------------
# Four accounts: their statements pass the limit of 2 blocks.
sqlite3 "$BOOK/QUORVEX.MDB" "INSERT INTO People SELECT * FROM People; INSERT INTO People SELECT * FROM People;"
files=$(ls -A "$BOOK")
set +e
err=$(cd "$BOOK" && ulimit -f 2 && "$BIN" --statement --output out.csv 2>&1)
status=$?
set -e
[[ $status == 1 && "$err" == "quorvex: out.csv: Disk full (error 61)" ]] ||
  fail "--output past the size limit: $status '$err'"
[[ "$(ls -A "$BOOK")" == "$files" ]] || fail "--output past the size limit left: $(ls -A "$BOOK")"
set +e
err=$(cd "$BOOK" && ulimit -f 2 && "$BIN" --statement 2>&1 >"$WORK/stdout.txt")
status=$?
set -e
[[ $status == 1 && "$err" == "quorvex: standard output: Disk full (error 61)" ]] ||
  fail "standard output past the size limit: $status '$err'"

# ---- --output in a folder that takes no new file ---------------------------------
# As a user without root's power over permissions: nobody when run as root.
as_user=()
if [[ $(id -u) == 0 ]]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  elif runuser -u nobody -- true 2>/dev/null; then
    as_user=(runuser -u nobody --)
  fi
fi
if [[ $(id -u) == 0 && ${#as_user[@]} == 0 ]]; then
  echo "SKIP: cannot become user nobody here; --output in a read-only folder was not tried" >&2
else
  # Where nobody can reach it: the work folder is private.
  shared=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-book-files-XXXXXX")
  trap 'chmod -R u+w "$shared" 2>/dev/null; rm -rf "$shared"; cleanup' EXIT
  chmod 755 "$shared"
  mkdir "$shared/book" "$shared/R"
  cp "$BIN" "$shared/quorvex"
  cp "$BOOK/QUORVEX.MDB" "$BOOK/$BACKUP" "$shared/book/"
  echo "old text" >"$shared/R/other.txt"
  ln "$shared/book/$BACKUP" "$shared/R/report.txt"
  if [[ $(id -u) == 0 ]]; then
    chown -R 65534:65534 "$shared/book" "$shared/R/other.txt"
  fi
  chmod 555 "$shared/R"
  run() { (cd "$shared/book" && "${as_user[@]}" "$shared/quorvex" "$@"); }
  backup_before=$(sha256sum <"$shared/book/$BACKUP")
  set +e
  err=$(run --statement --output ../R/report.txt 2>&1)
  status=$?
  set -e
  [[ $status == 1 && "$err" == "quorvex: ../R/report.txt: File already open (error 55)" ]] ||
    fail "--output through a hard link to a backup: $status '$err'"
  [[ "$(sha256sum <"$shared/book/$BACKUP")" == "$backup_before" ]] || fail "the backup was written"
  # Any other file there is written in place, and the user is told.
  statement=$(run --statement) || fail "--statement as the unprivileged user"
  set +e
  err=$(run --statement --output ../R/other.txt 2>&1)
  status=$?
  set -e
  [[ $status == 0 &&
    "$err" == "quorvex: ../R/other.txt: its folder takes no new file, so the file is written in place" ]] ||
    fail "--output in a read-only folder: $status '$err'"
  [[ "$(cat "$shared/R/other.txt")" == "$statement" ]] || fail "the file in place lacks the statement"
  [[ "$(ls -A "$shared/R")" == "$(printf 'other.txt\nreport.txt')" ]] || fail "R holds $(ls -A "$shared/R")"
  chmod 755 "$shared/R"
fi

echo "book_files_test: ok"
