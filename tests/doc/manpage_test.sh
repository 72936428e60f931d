#!/usr/bin/env bash
# The manual page quorvex(1): groff finds nothing to warn about at its
# strictest, man renders it cleanly, it carries the program's version, and
# OPTIONS names every option that `quorvex --help` lists.
#   manpage_test.sh PAGE   (GROFF, MAN, QUORVEX_BIN, QUORVEX_VERSION from CTest)
set -euo pipefail
page=${1:?the man page to check}
bin=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
version=${QUORVEX_VERSION:?QUORVEX_VERSION must be the project version}
groff=${GROFF:-groff}
man=${MAN:-man}
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in "$groff" "$man"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -ww: every warning; -z: check only, print nothing.
"$groff" -ww -z -man "$page" 2>"$work/groff.err" || fail "groff failed: $(cat "$work/groff.err")"
[[ ! -s "$work/groff.err" ]] || fail "groff warns: $(cat "$work/groff.err")"

"$man" --warnings -l "$page" >"$work/page.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
[[ ! -s "$work/man.err" ]] || fail "man -l warns: $(cat "$work/man.err")"
head -1 "$work/page.txt" | grep -q "^QUORVEX(1) " || fail "the page's header is not QUORVEX(1): $(head -1 "$work/page.txt")"
tail -1 "$work/page.txt" | grep -qF "Quorvex $version " || fail "the page's footer does not name Quorvex $version"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" "$work/page.txt" || fail "no section $section"
done

# The OPTIONS section, as rendered, up to the next section heading.
sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' "$work/page.txt" >"$work/options.txt"
"$bin" --help >"$work/help.txt"
mapfile -t options < <(grep -oE '(^|[[:space:],])--?[a-z][a-z-]*' "$work/help.txt" | tr -d ' ,' | sort -u)
((${#options[@]} > 0)) || fail "quorvex --help lists no options"
for option in "${options[@]}"; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" "$work/options.txt" || fail "OPTIONS does not describe $option"
done
echo "manpage_test: ok (${#options[@]} options)"
