# Helpers for the end-to-end tests: the real binary in a tmux window of its
# own, on a tmux server of its own (so that the tests run side by side).
# Source it after setting BIN; it sets the exit trap that kills the server
# and removes $WORK.
#
#   need COMMAND PACKAGE      a command the test cannot do without: missing, the
#                             test is skipped (status 77) saying what to
#                             install, and fails under CI (CI=true)
#   start ROWS DIR [ARGS...]  the program in a fresh 80 x ROWS window, DIR as its
#                             folder; the terminal's settings after it go to
#                             $WORK/$SESSION.stty, then its exit status to
#                             $WORK/$SESSION.status (so both are there once
#                             wait_status sees the status)
#   start_shell DIR           an interactive bash in a fresh 80 x 24 window
#                             instead, for job control; wait_prompt N waits
#                             for its Nth prompt, `prompts` counts them
#   screen, line N            what the window shows (all rows, or row N from 0)
#   cell COL ROW              the character at a cell (from 0)
#   keys KEY...               tmux key names (Enter, Escape, M-o ...)
#   typed TEXT                TEXT typed as it is
#   program_pid [NAME]        the program's process under the window's shell
#   until_ok WHAT COMMAND...  waits for COMMAND to succeed, else fails with WHAT
#   wait_for TEXT...          waits for any one of the texts
#   wait_line N TEXT          waits for row N to hold TEXT
#   wait_gone TEXT, wait_status, wait_document FILE
#   form_feeds FILE           the number of form feeds (copies) in a file
#   enter_text TEXT SHOWN     TEXT typed, then Enter once SHOWN is on the screen
#   type_worked_example       the ledger's worked example typed on the main
#                             form, from Begin Balance to "Balance $815.46"
#   print_to_file NAME        in the open print target dialog: File, NAME, OK;
#                             waits for the finished document $BOOK/NAME
#   exit_copies SESSION...    each program left by Escape and Exit's Enter; fails
#                             unless each ends with status 0
#   fail MESSAGE              ends the test, showing the screen
# Every wait polls for up to $WAIT_SECONDS: long enough for a loaded machine
# and a sanitizer build, and no longer than the thing waited for takes.
# shellcheck shell=bash

export LC_ALL=C.UTF-8
WAIT_SECONDS=30
SESSION=
# Windows are numbered, not named at random: two random names of one test
# can meet.
SESSIONS=0

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$SESSION" ]]; then
    echo "--- screen ---" >&2
    screen >&2 || true
  fi
  exit 1
}

need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  [[ "${CI:-}" != true ]] || fail "$1 is not installed (Debian: $2; scripts/setup.sh test installs it)"
  echo "SKIP: $1 is not installed: install $2 (scripts/setup.sh test does)" >&2
  exit 77
}
need tmux tmux

SOCK="quorvex-$(basename "$0" .sh)-$$"
WORK=$(mktemp -d)
cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

t() { tmux -L "$SOCK" "$@"; }

until_ok() {
  local what=$1 i
  shift
  for ((i = 0; i < WAIT_SECONDS * 10; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out: $what"
}

start() {
  local rows=$1 dir=$2
  shift 2
  SESSION="s$((++SESSIONS))"
  rm -f "$WORK/$SESSION.status" "$WORK/$SESSION.stty"
  t -f /dev/null new-session -d -s "$SESSION" -x 80 -y "$rows" "sleep 600"
  t set-option -t "$SESSION" status off
  t resize-window -t "$SESSION" -x 80 -y "$rows"
  t respawn-pane -k -t "$SESSION" -c "$dir" \
    "'$BIN' $*; s=\$?; stty -a > '$WORK/$SESSION.stty'; echo \$s > '$WORK/$SESSION.status'; sleep 600"
}

# The shell notes each prompt it is about to show in a file of its own: a
# prompt is there only once whatever ran before it has ended and given the
# terminal back, which the screen alone cannot tell.
start_shell() {
  SESSION="z$((++SESSIONS))"
  : >"$WORK/$SESSION.prompts"
  t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 24 -c "$1" \
    "env PS1='shell> ' PROMPT_COMMAND='echo >> $WORK/$SESSION.prompts' bash --norc --noprofile -i"
  t set-option -t "$SESSION" status off
}
prompts() { wc -l <"$WORK/$SESSION.prompts"; }
prompted() { (($(prompts) >= $1)); }
wait_prompt() { until_ok "the shell's prompt number $1" prompted "$1"; }

screen() { t capture-pane -p -t "$SESSION"; }
line() { screen | sed -n "$(($1 + 1))p"; }
cell() {
  local l
  l=$(line "$2")
  printf '%s' "${l:$1:1}"
}
keys() { t send-keys -t "$SESSION" "$@"; }
typed() { t send-keys -t "$SESSION" -l "$1"; }

program_pid() {
  local shell_pid pid
  shell_pid=$(t display-message -p -t "$SESSION" '#{pane_pid}')
  pid=$(pgrep -P "$shell_pid" -x "$(basename "${1:-$BIN}")" || true)
  [[ -n "$pid" ]] || fail "no program process under the window's shell"
  echo "$pid"
}

shows_any() {
  local text patterns=()
  for text in "$@"; do patterns+=(-e "$text"); done
  screen | grep -qF "${patterns[@]}"
}
wait_for() { until_ok "waiting for '$1'${2+ (or '${*:2}')}" shows_any "$@"; }
row_holds() { line "$1" | grep -qF -- "$2"; }
wait_line() { until_ok "waiting for '$2' on row $1" row_holds "$1" "$2"; }
hides() { ! shows_any "$1"; }
wait_gone() { until_ok "'$1' did not go away" hides "$1"; }

ended() { [[ -s "$WORK/$SESSION.status" ]]; }
# Waits for the program to end and prints its exit status.
wait_status() {
  until_ok "the program did not end" ended
  cat "$WORK/$SESSION.status"
}

# A file that ends with a form feed: a finished copy of a document.
finished_document() { [[ -s "$1" && "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" == '\f' ]]; }
wait_document() { until_ok "no finished document in $1" finished_document "$1"; }
form_feeds() { tr -cd '\f' <"$1" | wc -c; }

# Types a text, then Enter once it is on the screen (so no key outruns the form).
enter_text() {
  typed "$1"
  wait_for "$2"
  keys Enter
}

# 1000.00 at 10 % from 01-01-1993; 100.00 (Check 101) on 02-01-1993 and
# 100.00 (Cash) on 03-01-1993. Alt+B leads to the beginning balance; a
# receipt is amount, Enter, reference, Enter, date, Enter.
type_worked_example() {
  keys M-b
  enter_text "1000" "1000"
  wait_for "1000.00"
  enter_text "10" " 10"
  wait_for "10.00"
  enter_text "01011993" "01-01-1993"
  enter_text "100" " 1 100"
  wait_for "Enter Receipt Information."
  enter_text "Check 101" "Check 101"
  wait_for "Records:  "
  enter_text "02011993" "02-01-1993"
  enter_text "100" " 2 100"
  wait_for "Enter Receipt Information."
  enter_text "Cash" "Cash"
  enter_text "03011993" "03-01-1993"
  wait_for "Balance \$815.46"
}

exit_copies() {
  local s
  for s in "$@"; do
    SESSION=$s
    keys Escape
    wait_for " Exit program "
    keys Enter
    [[ $(wait_status) == 0 ]] || fail "a copy did not end cleanly"
  done
}

print_to_file() {
  wait_for "Print Target"
  keys M-f
  keys Tab
  typed "$1"
  wait_for "$1"
  keys Enter
  wait_gone "Print Target"
  wait_document "$BOOK/$1"
}

# On the main form of a new book in folder $1: the beginning balance 1000 and
# the creditor "Acme Loans", stored with Update; back once the book holds it
# (or, for a book elsewhere, once the command after $1 succeeds).
store_acme_loans() {
  local book=$1
  shift
  typed "1000"
  keys Tab
  wait_for "1000.00"
  keys M-a
  typed "Acme Loans"
  keys M-u
  acme_stored() { [[ "$(sqlite3 "$book/QUORVEX.MDB" "select CusName from People" 2>/dev/null)" == "Acme Loans" ]]; }
  (($# > 0)) || set -- acme_stored
  until_ok "the book to hold the stored name" "$@"
}
