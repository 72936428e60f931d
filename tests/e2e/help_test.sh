#!/usr/bin/env bash
# On-line help in a real terminal (tmux, 80 x 25): F1 in City with the help
# file the build puts beside the program, a link chosen with Tab and followed
# with Enter, Back, Search, Copy (through OSC 52 into tmux's buffer) and Esc;
# then a copy of the program with no help file anywhere.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

HELP="$(dirname "$BIN")/QUORVEX.HLP"
[[ -f "$HELP" ]] || fail "no help file beside $BIN (the build copies data/QUORVEX.HLP there)"

# ---- With the shipped help file, from a folder that has none ---------------------
BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
t set-option -s set-clipboard on
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
# Alt+A leads to the creditor's name; City is two fields down.
keys M-a Down Down F1
wait_for "Help: Creditor"
screen | grep -qF "Contents" || fail "no button bar"
# The mouse wheel over the text scrolls it three lines a notch (an SGR report
# at column 30, row 12 from 0), and back.
wheel() {
  # shellcheck disable=SC2046
  t send-keys -t "$SESSION" -H $(printf '\033[<%d;31;13M' "$1" | od -An -tx1)
}
wheel 65
wait_for "│whom the money is owed:"
wheel 64
wait_for "│Creditor  "
# The first link, then follow it.
keys Tab Enter
wait_gone "Help: Creditor"
wait_for "Help: "
keys b
wait_for "Help: Creditor"
# Search: the list of names, sorted; D goes to the first beginning with it.
keys s
wait_for "Select topic to display:"
typed "D"
keys Enter
wait_gone "Select topic to display:"
wait_for "Help: D"
# Copy the topic: the dialog shows its text, Enter copies all of it.
keys p
wait_for "Select text to copy to the Clipboard:"
keys Enter
wait_gone "Select text to copy to the Clipboard:"
# The help window's text area starts at row 7, column 8 (from 0), 64 wide.
row=$(line 7)
first=$(printf '%s' "${row:8:64}" | sed 's/ *$//')
copied=$(t show-buffer | tr '\r' '\n' | head -1 | sed 's/ *$//')
[[ -n "$copied" && "$copied" == "$first" ]] || fail "copied '$copied', the topic starts '$first'"
# Esc closes the window; the main form has the keys again.
keys Escape
wait_gone "Help: D"
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status"

# ---- A program with no help file anywhere ---------------------------------------
mkdir "$WORK/bin" "$WORK/bare"
cp "$BIN" "$WORK/bin/quorvex"
BIN="$WORK/bin/quorvex"
start 25 "$WORK/bare"
wait_for "not found."
screen | grep -qF "Help file" || fail "the not-found message names no help file"
keys Enter
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys M-a F1
wait_for "You must call the HelpRegister procedure before calling HelpShowTopic."
keys Enter
wait_gone "You must call the HelpRegister"
keys Escape
wait_for "Exit program"
keys Enter
status=$(wait_status)
[[ "$status" == 0 ]] || fail "exit status $status without help"
