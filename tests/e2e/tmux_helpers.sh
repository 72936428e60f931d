# Helpers for the end-to-end tests: the real binary in a tmux window of its
# own, on a tmux server of its own. Source it after setting BIN; it sets the
# exit trap that kills the server and removes $WORK.
#
#   start ROWS DIR [ARGS...]  the program in a fresh 80 x ROWS window, DIR as its
#                             folder; the terminal's settings after it go to
#                             $WORK/$SESSION.stty, then its exit status to
#                             $WORK/$SESSION.status (so both are there once
#                             wait_status sees the status)
#   screen, line N            what the window shows (all rows, or row N from 0)
#   cell COL ROW              the character at a cell (from 0)
#   keys KEY...               tmux key names (Enter, Escape, M-o ...)
#   typed TEXT                TEXT typed as it is
#   wait_for TEXT...          waits for any one of the texts
#   wait_gone TEXT, wait_status
#   fail MESSAGE              ends the test, showing the screen
# shellcheck shell=bash

export LC_ALL=C.UTF-8
SOCK="quorvex-$(basename "$0" .sh)-$$"
WORK=$(mktemp -d)
SESSION=
cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

t() { tmux -L "$SOCK" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$SESSION" ]]; then
    echo "--- screen ---" >&2
    screen >&2 || true
  fi
  exit 1
}

start() {
  local rows=$1 dir=$2
  shift 2
  SESSION="s$RANDOM"
  rm -f "$WORK/$SESSION.status" "$WORK/$SESSION.stty"
  t -f /dev/null new-session -d -s "$SESSION" -x 80 -y "$rows" "sleep 600"
  t set-option -t "$SESSION" status off
  t resize-window -t "$SESSION" -x 80 -y "$rows"
  t respawn-pane -k -t "$SESSION" -c "$dir" \
    "'$BIN' $*; s=\$?; stty -a > '$WORK/$SESSION.stty'; echo \$s > '$WORK/$SESSION.status'; sleep 600"
}

screen() { t capture-pane -p -t "$SESSION"; }
line() { screen | sed -n "$(($1 + 1))p"; }
cell() {
  local l
  l=$(line "$2")
  printf '%s' "${l:$1:1}"
}
keys() { t send-keys -t "$SESSION" "$@"; }
typed() { t send-keys -t "$SESSION" -l "$1"; }

# Waits up to 10 s for one of the texts on the screen.
wait_for() {
  local i text patterns=()
  for text in "$@"; do patterns+=(-e "$text"); done
  for i in $(seq 100); do
    if screen | grep -qF "${patterns[@]}"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for '$1'${2+ (or '${*:2}')}"
}

wait_gone() {
  local i
  for i in $(seq 100); do
    if ! screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "'$1' did not go away"
}

# Waits up to 10 s for the program to end and prints its exit status.
wait_status() {
  local i
  for i in $(seq 100); do
    if [[ -s "$WORK/$SESSION.status" ]]; then
      cat "$WORK/$SESSION.status"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}
