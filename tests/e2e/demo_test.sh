#!/usr/bin/env bash
# The controls demo in a real terminal (tmux, 80 x 25): typing, Tab, the
# default button, the menu by Alt+letter and F10, a Ctrl shortcut and the
# input box, mouse clicks, the clock, a resize; and the terminal as it was after Esc,
# SIGTERM, SIGHUP, SIGINT, and a second SIGTERM while the program is busy.
set -euo pipefail

DEMO=${QUORVEX_BUILD:?QUORVEX_BUILD must name the build folder}/demo
[[ -x "$DEMO" ]] || { echo "FAIL: no demo at $DEMO" >&2; exit 1; }
BIN=$DEMO
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"
need pgrep procps

tm() { t "$@"; }
shot() { screen; }
row() { line "$1"; }
send() { keys "$@"; }
flag() { tm display-message -p -t "$SESSION" "#{$1}"; }
# A left click at a cell of the terminal (from 0), as an SGR mouse report.
click() {
  local bytes
  bytes=$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' $(($1 + 1)) $(($2 + 1)) $(($1 + 1)) $(($2 + 1)) |
    od -An -tx1)
  # shellcheck disable=SC2086
  tm send-keys -t "$SESSION" -H $bytes
}

shows() { shows_any "$1"; }
see() { wait_for "$1"; }
unsee() { wait_gone "$1"; }

# Starts the demo in a fresh 80 x 25 window. The shell records the
# terminal's modes before and after it, and its exit status.
start() {
  SESSION="r$RANDOM"
  tm -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 "sleep 600"
  tm set-option -t "$SESSION" status off
  tm resize-window -t "$SESSION" -x 80 -y 25
  tm respawn-pane -k -t "$SESSION" \
    "stty -a > '$WORK/$SESSION.before'; '$DEMO'; echo \$? > '$WORK/$SESSION.status';
     stty -a > '$WORK/$SESSION.after'; echo 'shell is back'; sleep 600"
  see "Quorvex controls"
  see "Time: "
}

# After the demo ended: its status, and the terminal as it was.
ended_with() {
  local want=$1 how=$2
  until_ok "the demo to end ($how)" test -s "$WORK/$SESSION.status"
  local got
  got=$(cat "$WORK/$SESSION.status")
  [[ "$got" == "$want" ]] || fail "exit status $got after $how, wanted $want"
  until_ok "the shell after $how" shows "shell is back"
  cmp -s "$WORK/$SESSION.before" "$WORK/$SESSION.after" ||
    fail "terminal modes differ after $how: $(diff "$WORK/$SESSION.before" "$WORK/$SESSION.after")"
  [[ "$(flag alternate_on)" == 0 ]] || fail "still on the alternate screen after $how"
  [[ "$(flag mouse_any_flag)$(flag mouse_sgr_flag)" == 00 ]] || fail "mouse reports left on after $how"
  hides "Quorvex controls" || fail "the demo is still on the screen after $how"
  # The window stays: killing the server's last session makes it exit, and the
  # next start could reach the server while it is going away.
}

demo_pid() { program_pid; }
# A process's state letter (R, S, T, Z ...), or nothing once it is gone.
state() { sed -n 's/^[0-9]* (.*) \([A-Z]\) .*/\1/p' "/proc/$1/stat" 2>/dev/null; }
# SIGTERM no longer pending for the process, to it or to any of its threads.
term_taken() {
  local masks m bit=$((1 << (15 - 1)))
  masks=$(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*//p' "/proc/$1/status") || return 1
  for m in $masks; do (((16#$m & bit) == 0)) || return 1; done
}
# How often the process has gone to sleep of its own accord.
switches() { sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status"; }
# The process $1 took the signal and went back to sleep (more sleeps than
# $2): the busy step goes on. Ending instead fails the test at once.
slept_again() {
  local s
  s=$(state "$1")
  [[ -n "$s" && "$s" != Z ]] || fail "the first SIGTERM did not wait for the busy step"
  term_taken "$1" && [[ "$s" == S ]] && (($(switches "$1") > $2))
}

# ---- Keys, controls and the menu --------------------------------------------
start
[[ "$(flag mouse_sgr_flag)" == 1 ]] || fail "SGR mouse reports not asked for"
row 0 | grep -qF "┌[■]" || fail "the form's corner is not at the top left"
row 1 | grep -qF "File  Help" || fail "no menu bar"

send Ann
wait_line 2 'Name:    Ann'
see "Name: Ann"                          # the change went to the log picture box

send Tab "two words"
wait_line 5 '│two words'

send Enter                               # the default button, OK
see " Summary "
shows "Name: Ann" || fail "the summary does not name Ann"
shows "Payment: Cash" || fail "the summary does not show the payment"
send Enter
unsee " Summary "
see "OK: summary shown"

send M-f                                 # Alt+F opens the File menu
see "Busy for 20 seconds"
shows "Ctrl+N" || fail "the menu shows no shortcut"
send Escape
unsee "Busy for 20 seconds"
shows "Quorvex controls" || fail "Esc in the menu closed more than the menu"

send F10 Enter Down Enter                # File > Message...
see "Do you like the demo?"
send Enter                               # Yes, the first button
unsee "Do you like the demo?"
see "Liked: yes"

send C-n                                 # Ctrl+N: the input box
see "Your name?"
send Bob Enter
unsee "Your name?"
row 2 | grep -qF "Name:    Bob" || fail "the input box did not set the name"

# ---- The mouse: a click on a field, between the controls, on a button ----------
click 21 5                               # just after "two words" in the notes
send "!"
wait_line 5 '│two words!'
click 40 9                               # the form between its controls: the focus stays
send "?"
wait_line 5 '│two words!?'
click 28 21                              # the Input... button
see "Your name?"
send Escape
unsee "Your name?"

clock() { shot | grep -o "Time: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"; }
first=$(clock) || fail "no clock"
clock_moved() { [[ "$(clock)" != "$first" ]]; }
until_ok "the clock to move on from $first" clock_moved

# ---- Resize: centred in a larger terminal, a notice in a small one that follows the focus
tm resize-window -t "$SESSION" -x 100 -y 31
wait_line 3 '          ┌[■]'
row 0 | grep -q '[^ ]' && fail "the row above the screen is not blank"
tm resize-window -t "$SESSION" -x 60 -y 20
see "needs a terminal of 78 x 23; this one is 60 x 20"
# The view follows the focus: the focused button (between the triangles) is shown.
see "► Input... ◄"
tm resize-window -t "$SESSION" -x 80 -y 25
unsee "needs a terminal"
row 0 | grep -qF "┌[■]" || fail "the form did not come back after the resize"

send Escape                              # the cancel button, Exit
ended_with 0 "Esc"

# ---- Stopped, the modes changed meanwhile, continued: raw again, redrawn ---------
start
pid=$(demo_pid)
tty=$(flag pane_tty)
kill -s STOP "$pid"
stty -F "$tty" sane                      # as a shell may do while it is stopped
printf 'garbage from the shell' > "$tty"
kill -s CONT "$pid"
until_ok "raw modes again" sh -c "stty -F '$tty' -a | grep -q -- '-icanon'"
unsee "garbage from the shell"
send Kim                                 # no Enter: only a raw terminal passes it on
see "Name: Kim"
send Escape
ended_with 0 "a stop and a continue"

# ---- Termination signals: a clean end, the terminal as it was -----------------
for sig in TERM HUP INT; do
  start
  send Zed
  see "Name: Zed"
  kill -s "$sig" "$(demo_pid)"
  ended_with $((128 + $(kill -l "$sig"))) "SIG$sig"
done

# ---- A second signal while the program does not return to its loop ----------
start
send M-f b
see "Busy..."
pid=$(demo_pid)
before=$(switches "$pid")
kill -s TERM "$pid"
until_ok "the demo to take the first SIGTERM and sleep on" slept_again "$pid" "$before"
kill -s TERM "$pid"
ended_with 143 "a second SIGTERM"

echo "demo_test: ok"
