#!/usr/bin/env bash
# Letters in the real terminal: typed into the creditor's fields, code page
# 437's letters are taken (a letter sent decomposed, e and U+0301, as the one
# letter), and whatever the program's one-byte text cannot hold is refused
# with a tone; a terminal that is not UTF-8 (LANG=C, TERM=xterm) gets no
# UTF-8 at all, its own line-drawing set for the boxes.
set -euo pipefail

BIN=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
# shellcheck source=tmux_helpers.sh
source "$(dirname "$0")/tmux_helpers.sh"

# The tones the program sounded so far: tmux runs a hook for each bell.
bells() { wc -l <"$WORK/$SESSION.bells"; }
rang() { (($(bells) >= $1)); }
wait_bells() { until_ok "tone number $1" rang "$1"; }

BOOK="$WORK/book"
mkdir "$BOOK"
start 25 "$BOOK"
: >"$WORK/$SESSION.bells"
t set-hook -t "$SESSION" alert-bell "run-shell 'echo >> $WORK/$SESSION.bells'"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
keys M-a

# Accepted, and composed: no tone.
typed "$(printf 'Cafe\xcc\x81 A\xcc\x8angstro\xcc\x88m \xce\xb1\xce\xa3\xcf\x80 \xc2\xa3\xc2\xa5\xc3\x9f')"
wait_for "Name: Café Ångström αΣπ £¥ß"
keys Enter
# Letters outside the code page: refused with a tone, the rest taken.
typed "A€Šłőß£¥B"
wait_for "Addr: Aß£¥B"
wait_bells 1
keys Enter
# Wide characters, a zero-width space, a mark that composes to nothing held.
typed "$(printf '\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8ex\xe2\x80\x8by a\xcc\x83')"
wait_line 4 "City: xy "
wait_bells 2
((($(bells)) == 2)) || fail "$(bells) tones: the accepted letters sounded one"

# The letters are stored as typed: Update, then the book read with sqlite3.
if command -v sqlite3 >/dev/null; then
  keys M-u
  wait_for "Records:  1"
  until_ok "the name stored" bash -c \
    "[[ \"\$(sqlite3 '$BOOK/QUORVEX.MDB' 'select trim(CusName) from People')\" == 'Café Ångström αΣπ £¥ß' ]]"
fi

# ---- A terminal that is not UTF-8 --------------------------------------------
ASCII="$WORK/ascii"
mkdir "$ASCII"
printf '#!/bin/sh\nexec env -u LC_ALL -u LC_CTYPE LANG=C TERM=xterm %q "$@"\n' "$BIN" >"$WORK/ascii-quorvex"
chmod +x "$WORK/ascii-quorvex"
SESSION="a$RANDOM"
t -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 "sleep 600"
t set-option -t "$SESSION" status off
# Everything the program sends, as the terminal gets it.
t pipe-pane -t "$SESSION" -o "cat > '$WORK/ascii.out'"
t respawn-pane -k -t "$SESSION" -c "$ASCII" "'$WORK/ascii-quorvex'; echo \$? > '$WORK/$SESSION.status'; sleep 600"
wait_for "Quorvex Version 2.0"
keys Enter
wait_for "Records:  1"
# The box of the creditor's fields, in the line-drawing set: tmux shows its
# cells by their letters.
wait_for "lCreditor Informationqqq"
keys Escape
wait_for "Exit program"
keys Enter
[[ "$(wait_status)" == 0 ]] || fail "the program did not end well in an ASCII terminal"
LC_ALL=C grep -q $'\x1b(0' "$WORK/ascii.out" || fail "the line-drawing set was never switched in"
if LC_ALL=C grep -q $'[\x80-\xff]' "$WORK/ascii.out"; then
  fail "an ASCII terminal got bytes above 127"
fi

echo "letters_test: ok"
