#!/usr/bin/env bash
# The program in the terminal people have (tmux): 80 x 24 with the main form,
# the print target dialog and a message box; options it does not know; the
# line on stderr after a start-up error; the access letters underlined in
# colour and monochrome; Ctrl+Z and SIGTSTP under a shell with job control,
# and the screen as it was after fg.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need sqlite3 sqlite3
need pgrep procps

# A left click at a cell of the terminal (from 0), as an SGR mouse report.
click() {
  local bytes
  bytes=$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) |
    od -An -tx1)
  # shellcheck disable=SC2086
  t send-keys -t "$SESSION" -H $bytes
}

# ---- Unknown options: a message and status 2, nothing started ---------------
NOTERM="$WORK/noterm"
mkdir "$NOTERM"
# Each line: the arguments, then the message; --help does not hide a misuse.
while IFS='|' read -r args message; do
  rc=0
  # shellcheck disable=SC2086
  (cd "$NOTERM" && "$BIN" $args </dev/null >"$WORK/out" 2>"$WORK/err") || rc=$?
  [[ $rc == 2 ]] || fail "status $rc for $args"
  grep -qxF "quorvex: $message" "$WORK/err" || fail "no message for $args: $(cat "$WORK/err")"
  grep -qF -- "--help" "$WORK/err" || fail "no usage hint for $args"
  [[ ! -s "$WORK/out" ]] || fail "output on stdout for $args"
done <<'LINES'
--bogus|unknown option '--bogus'
-x|unknown option '-x'
-|unexpected argument '-'
-x --help|unknown option '-x'
--help -x|unknown option '-x'
LINES
[[ -z "$(ls -A "$NOTERM")" ]] || fail "an unknown option left files behind"

# With a terminal: the same, and the terminal untouched.
start 24 "$NOTERM" --bogus
wait_for "quorvex: unknown option '--bogus'"
wait_for "Try 'quorvex --help'"
status=$(wait_status)
[[ "$status" == 2 ]] || fail "status $status for an unknown option in a terminal"
[[ -z "$(ls -A "$NOTERM")" ]] || fail "an unknown option in a terminal created a book"

# ---- A start-up error: the error box, then one line in the shell ------------
BAD="$WORK/bad"
mkdir "$BAD"
echo garbage > "$BAD/QUORVEX.MDB"
start 24 "$BAD"
wait_for "Database needs repair        Error #  88"
keys Enter
status=$(wait_status)
[[ "$status" == 1 ]] || fail "status $status after a damaged book"
wait_for "quorvex: QUORVEX.MDB: Database needs repair (error 88)"
# It comes after the terminal was restored: on the shell's screen, alone.
[[ $(screen | grep -c "Database needs repair") == 1 ]] || fail "the stderr line is not alone"
if [[ $(id -u) != 0 ]]; then
  NOREAD="$WORK/noread"
  mkdir "$NOREAD"
  touch "$NOREAD/QUORVEX.MDB"
  chmod 000 "$NOREAD/QUORVEX.MDB"
  start 24 "$NOREAD"
  wait_for "Error #  70"
  keys Enter
  wait_status >/dev/null
  wait_for "quorvex: QUORVEX.MDB: Permission denied (error 70)"
fi

# ---- 80 x 24: every control shown, no notice --------------------------------
BOOK="$WORK/book"
mkdir "$BOOK"
start 24 "$BOOK"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
screen | grep -qF "needs a terminal" && fail "a size notice at 80 x 24"
line 0 | grep -qF "Report" || fail "the menu bar is not on the first row"
line 23 | grep -qF "New Rec" || fail "the button bar is not on the last row"
line 23 | grep -qF "Exit" || fail "the Exit button is not on the last row"
# A click on a button of the last row: Info shows the debtor's frame.
click 67 23
wait_for "Debtor Information"
click 67 23
wait_gone "Debtor Information"

# The print target dialog: shown whole, worked with the keyboard.
keys M-b
typed "250"
keys Tab
wait_for "250.00"
keys C-p
wait_for "Print Target"
wait_for "If file exists:"
screen | grep -qF "needs a terminal" && fail "a size notice over the print dialog"
keys M-f
keys Tab
typed "statement.txt"
wait_for "statement.txt"
keys Enter
wait_gone "Print Target"
until_ok "the statement printed at 80 x 24" test -s "$BOOK/statement.txt"
grep -qF "Beginning balance:      \$250.00" "$BOOK/statement.txt" ||
  fail "the statement printed at 80 x 24 lacks the balance: $(head -c 600 "$BOOK/statement.txt")"

# A message box: the change question, answered from the keyboard.
keys Escape
wait_for "Would you like to update this record?"
screen | grep -qF "needs a terminal" && fail "a size notice over the message box"
keys Enter
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status at 80 x 24"
[[ $(sqlite3 "$BOOK/QUORVEX.MDB" "select trim(StartBalance) from People") == "250.00" ]] ||
  fail "the balance was not stored"

# ---- Access letters underlined, in colour and in monochrome -----------------
# Whether row $1, with its attributes, has underline on (alone or among other
# attributes, maybe followed by colours) right before the letter $2.
underlined() {
  local esc=$'\e'
  t capture-pane -e -p -t "$SESSION" | sed -n "$(($1 + 1))p" |
    grep -qE "$esc\\[([0-9]+;)*4(;[0-9]+)*m($esc\\[[0-9;]*m)*$2"
}
for no_color in "" 1; do
  if [[ -n "$no_color" ]]; then t set-environment -g NO_COLOR 1; fi
  start 24 "$BOOK"
  t set-environment -gu NO_COLOR 2>/dev/null || true
  wait_for "Quorvex Version 2.0"
  keys Enter
  wait_for "Records:  1"
  # Report, Data Base and Help on the menu bar.
  for letter in o D H; do
    underlined 0 "$letter" || fail "the access letter $letter of the menu bar is not underlined (NO_COLOR=$no_color)"
  done
  underlined 2 B || fail "the access letter of Begin Balance is not underlined (NO_COLOR=$no_color)"
  underlined 23 U || fail "the access letter of Update is not underlined (NO_COLOR=$no_color)"
  keys Escape
  wait_for "Exit program"
  keys Enter
  wait_status >/dev/null
done

# ---- Ctrl+Z under a shell with job control -----------------------------------
# Nothing is typed for the shell before its prompt is there: until then the
# terminal may still be the program's.
start_shell "$BOOK"
wait_prompt 1
typed "'$BIN'"
keys Enter
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
prog_pid=$(program_pid)
before=$(screen)

keys C-z
wait_prompt 2
wait_for "Stopped"
[[ $(ps -o stat= -p "$prog_pid") == T* ]] || fail "Ctrl+Z did not stop the program"
[[ $(t display-message -p -t "$SESSION" '#{alternate_on}#{mouse_any_flag}') == 00 ]] ||
  fail "the terminal was left in the program's modes while stopped"
# The answer is put together by the shell, so the typed line never matches.
typed "stty -a | grep -qE -- '(^| )-(icanon|echo|isig)( |\$)' && echo 'modes=''raw' || echo 'modes=''cooked'"
keys Enter
wait_prompt 3
wait_for "modes=raw" "modes=cooked"
screen | grep -qF "modes=cooked" || fail "the terminal was not restored while stopped"
typed "fg"
keys Enter
wait_for "Records:  1"
[[ "$(screen)" == "$before" ]] || fail "the screen did not come back as it was after fg"

# SIGTSTP from outside does the same.
kill -s TSTP "$prog_pid"
wait_prompt 4
wait_for "Stopped"
[[ $(ps -o stat= -p "$prog_pid") == T* ]] || fail "SIGTSTP did not stop the program"
typed "fg"
keys Enter
wait_for "Records:  1"
[[ "$(screen)" == "$before" ]] || fail "the screen did not come back after SIGTSTP and fg"

# Ctrl+Z was never a key of the form: the account is unchanged, so Esc asks
# only whether to end.
keys Escape
wait_for "Exit program"
screen | grep -qF "Record has been changed" && fail "Ctrl+Z marked the account as changed"
keys Enter
wait_prompt 5
# fg's status is the program's.
typed 'echo "ended with $?"'
keys Enter
wait_for "ended with 0"

echo "terminal_test: ok"
