#!/usr/bin/env bash
# The bash completion data/completion/quorvex: loaded into bash, it offers
# every option that `quorvex --help` names, the values of the options that
# take a word, and files and folders where a name goes.
#   completion_test.sh FILE   (QUORVEX_BIN from CTest)
set -euo pipefail
file=${1:?the completion file}
bin=${QUORVEX_BIN:?QUORVEX_BIN must name the quorvex binary}
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# compopt needs a completion in progress; outside one it only complains.
compopt() { :; }
# shellcheck source=/dev/null
source "$file"

# What the completion offers for the words of a command line, the last
# being the one under the cursor; one a line, sorted.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quorvex
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

mapfile -t options < <("$bin" --help | grep -oE '(^|[[:space:],[])--?[a-z][a-z-]*' |
  tr -d ' ,[' | sort -u)
((${#options[@]} > 10)) || fail "quorvex --help lists too few options: ${options[*]}"
offered=$(offers quorvex -)
for option in "${options[@]}"; do
  grep -qxF -- "$option" <<<"$offered" || fail "the completion does not offer $option"
done

check() {  # expected words (one a line) and a command line
  local expected=$1
  shift
  local got
  got=$(offers "$@")
  [[ "$got" == "$expected" ]] || fail "'$*' offers '$got', not '$expected'"
}
check $'accounts\nreceipts' quorvex --csv ''
check accounts quorvex --json a
check $'iso\nmm-dd-yyyy' quorvex --csv --dates ''
check $'--check\n--clear-by\n--copy-book\n--csv' quorvex --c
check $'2weeks\nmonth\nweek' quorvex --plan A --payment 100 --every ''
check '' quorvex --plan ''
check '' quorvex --plan A --payment ''
check $'25\n43\n50' quorvex ''
check '' quorvex --payoff ''

mkdir "$work/dir" && touch "$work/file.csv"
check "$work/dir" quorvex -b "$work/d"
check "$work/dir" quorvex --copy-book "$work/d"
check "$work/dir" quorvex --copy-book "$work/dir" "$work/d"
check "$work/file.csv" quorvex --import "$work/f"
echo "completion_test: ok (${#options[@]} options)"
