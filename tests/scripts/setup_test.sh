#!/usr/bin/env bash
# scripts/setup.sh on machines that lack pieces. Each piece the build and the
# tests use is hidden in turn, the way it is found (a command left off PATH,
# a pkg-config module left off pkg-config's path, a header left out of the
# compiler's include folder, a terminal description ncurses does not find,
# a locale the C library cannot load, clang without its runtimes); setup.sh
# must name exactly that piece's Debian package, or ask apt-get for it. The
# table below says, apart from setup.sh, what each piece's package is, so a
# piece dropped from setup.sh's list, or its package misspelt, fails here.
#   tests/scripts/setup_test.sh   (status 77: skipped, this machine lacks a piece)
set -euo pipefail
export LC_ALL=C.UTF-8
SETUP="$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Every check runs; each that fails is told, and the test fails at the end.
problems=0
problem() {
  echo "FAIL: $*" >&2
  problems=$((problems + 1))
}

# label|what is hidden|the packages setup.sh must name (mode test)
cases=(
  "the C++ compiler|cmd:c++ cmd:g++|g++"
  "CMake|cmd:cmake|cmake"
  "Ninja|cmd:ninja|ninja-build"
  "pkg-config|cmd:pkg-config|pkg-config"
  "ncursesw|pc:ncursesw|libncurses-dev"
  "SQLite|pc:sqlite3 hdr:sqlite3.h|libsqlite3-dev"
  "libpq|pc:libpq hdr:postgresql|libpq-dev"
  "gzip|cmd:gzip|gzip"
  "dpkg-shlibdeps|cmd:dpkg-shlibdeps|dpkg-dev"
  "file|cmd:file|file"
  "GoogleTest|pc:gtest pc:gtest_main pc:gmock pc:gmock_main hdr:gtest hdr:gmock|libgtest-dev"
  "Google Benchmark|pc:benchmark pc:benchmark_main hdr:benchmark|libbenchmark-dev"
  "tmux|cmd:tmux|tmux"
  "pgrep|cmd:pgrep|procps"
  "ps|cmd:ps|procps"
  "the sqlite3 command|cmd:sqlite3|sqlite3"
  "the PostgreSQL server|pgserver|postgresql"
  "the xtermm description|terminfo:xtermm|ncurses-term"
  "the comma locale|locale|locales"
  "clang|cmd:clang++|clang libclang-rt-dev"
  "clang's runtimes|runtime|libclang-rt-dev"
  "ccache|cmd:ccache|ccache"
  "lintian|cmd:lintian|lintian"
  "groff|cmd:groff|groff-base"
  "man|cmd:man|man-db"
)
run_packages="g++ cmake ninja-build pkg-config libncurses-dev libsqlite3-dev libpq-dev gzip"
package_packages="$run_packages dpkg-dev file"

# What setup.sh runs, taken from this machine.
COMMANDS=(bash env cat sed grep head mktemp rm c++ g++ clang++ ld as cmake ninja pkg-config gzip
  dpkg-shlibdeps file tmux pgrep ps sqlite3 infocmp locale ccache lintian groff man)
for cmd in "${COMMANDS[@]}"; do
  if ! command -v "$cmd" >/dev/null; then
    [[ "${CI:-}" == true ]] && fail "this machine lacks $cmd: scripts/setup.sh test should have installed it"
    echo "SKIP: this machine lacks $cmd (scripts/setup.sh test installs it)" >&2
    exit 77
  fi
done
real() { command -v "$1"; }

# The folders of pkg-config's files, and /usr/include, without the hidden
# entries.
pc_farm() {
  local dir=$1 hidden=" $2 " d f
  mkdir -p "$dir"
  IFS=: read -r -a dirs <<<"$(pkg-config --variable pc_path pkg-config)"
  for d in "${dirs[@]}"; do
    for f in "$d"/*.pc; do
      [[ -e "$f" && "$hidden" != *" $(basename "$f" .pc) "* && ! -e "$dir/$(basename "$f")" ]] || continue
      ln -s "$f" "$dir/"
    done
  done
}
include_farm() {
  local root=$1 hidden=" $2 " e
  mkdir -p "$root/usr/include"
  for e in /usr/include/*; do
    [[ "$hidden" == *" $(basename "$e") "* ]] || ln -s "$e" "$root/usr/include/"
  done
}

# make_machine DIR HIDDEN...: a folder for PATH holding links to this
# machine's commands, less the hidden ones, and the stubs that hide the
# rest; DIR.env the environment that goes with it. `id` answers $ID_U,
# apt-get (after with_apt_get) logs what it was asked to DIR.apt.
make_machine() {
  local dir=$1 spec cmds=" " pcs="" hdrs="" env=()
  shift
  mkdir -p "$dir/bin"
  for spec in "$@"; do
    case "$spec" in
      cmd:*) cmds+="${spec#cmd:} " ;;
      pc:*) pcs+="${spec#pc:} " ;;
      hdr:*) hdrs+="${spec#hdr:} " ;;
      terminfo:*)
        printf '#!/bin/sh\nfor a; do [ "$a" = %q ] && exit 1; done\nexec %q "$@"\n' \
          "${spec#terminfo:}" "$(real infocmp)" | stub "$dir/bin/infocmp"
        ;;
      locale)
        mkdir -p "$dir/no-locales"
        env+=("LOCPATH=$dir/no-locales")
        ;;
      pgserver)
        mkdir -p "$dir/no-postgresql"
        env+=("QUORVEX_PG_LIBDIR=$dir/no-postgresql")
        ;;
      runtime)
        mkdir -p "$dir/no-runtime"
        printf '#!/bin/sh\nexec %q -resource-dir=%q "$@"\n' "$(real clang++)" "$dir/no-runtime" |
          stub "$dir/bin/clang++"
        ;;
    esac
  done
  if [[ -n "$pcs" ]]; then
    pc_farm "$dir/pc" "$pcs"
    env+=("PKG_CONFIG_LIBDIR=$dir/pc")
  fi
  if [[ -n "$hdrs" ]]; then
    include_farm "$dir/root" "$hdrs"
    for cmd in c++ g++; do
      printf '#!/bin/sh\nexec %q --sysroot=%q "$@"\n' "$(real "$cmd")" "$dir/root" | stub "$dir/bin/$cmd"
    done
  fi
  printf '#!/bin/sh\necho "${ID_U:-0}"\n' | stub "$dir/bin/id"
  for cmd in "${COMMANDS[@]}"; do
    [[ "$cmds" == *" $cmd "* || -e "$dir/bin/$cmd" ]] || ln -s "$(real "$cmd")" "$dir/bin/$cmd"
  done
  : >"$dir.env"
  for spec in "${env[@]}"; do echo "$spec" >>"$dir.env"; done
}
# A script of the machine's own, from stdin; never written through a link,
# which would overwrite this machine's own command.
stub() {
  [[ ! -L "$1" ]] || fail "$1 is a link"
  cat >"$1"
  chmod +x "$1"
}
with_apt_get() {
  printf '#!/bin/sh\necho "$*" >> %q\n' "$1.apt" | stub "$1/bin/apt-get"
  : >"$1.apt"
}

# setup_on DIR ARGS...: setup.sh on that machine (CI=true unless CI is
# given); status in DIR.rc, output in DIR.out and DIR.err.
setup_on() {
  local dir=$1 rc=0
  shift
  local env=()
  mapfile -t env <"$dir.env"
  env -i HOME="$WORK" LC_ALL=C.UTF-8 CI=true "${env[@]}" PATH="$dir/bin" "$@" \
    bash "$SETUP" "${MODE:-test}" >"$dir.out" 2>"$dir.err" || rc=$?
  echo "$rc" >"$dir.rc"
}
# The packages named in the list of what is missing.
named() { sed -n 's/^  - .* (Debian: \(.*\))$/\1/p' "$1.err" | sort | tr '\n' ' '; }
sorted() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort | tr '\n' ' '; }

# ---- The list: the packages of each mode -------------------------------------
for m in run package test; do
  case "$m" in
    run) want=$run_packages ;;
    package) want=$package_packages ;;
    test) want=$(for c in "${cases[@]}"; do IFS='|' read -r _ _ p <<<"$c"; echo "$p"; done | tr ' ' '\n' | sort -u | tr '\n' ' ') ;;
  esac
  got=$(bash "$SETUP" --list "$m" | cut -d'|' -f2 | sort -u | tr '\n' ' ')
  [[ "$got" == "$(sorted "$want")" ]] ||
    problem "setup.sh --list $m names: $got; the pieces hidden here belong to: $(sorted "$want")"
done

# ---- Every piece there: nothing to do, nothing said --------------------------
make_machine "$WORK/full"
for m in run package test; do
  MODE=$m setup_on "$WORK/full"
  [[ $(cat "$WORK/full.rc") == 0 ]] || problem "status $(cat "$WORK/full.rc") in mode $m with every piece there: $(cat "$WORK/full.err")"
  [[ ! -s "$WORK/full.out" && ! -s "$WORK/full.err" ]] ||
    problem "output in mode $m with nothing to do: $(cat "$WORK/full.out" "$WORK/full.err")"
done

# ---- Each piece hidden in turn, no apt-get: named, and nothing else ----------
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r label hide want <<<"$c"
  i=$((i + 1))
  # shellcheck disable=SC2086
  (make_machine "$WORK/m$i" $hide && setup_on "$WORK/m$i") &
done
wait
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r label hide want <<<"$c"
  i=$((i + 1))
  m="$WORK/m$i"
  [[ $(cat "$m.rc") == 1 ]] || problem "$label hidden: status $(cat "$m.rc"), not 1: $(cat "$m.out" "$m.err")"
  [[ "$(named "$m")" == "$(sorted "$want")" ]] ||
    problem "$label hidden: setup.sh names '$(named "$m")', not '$(sorted "$want")': $(cat "$m.err")"
  grep -qF "no apt-get" "$m.err" || problem "$label hidden: no word about apt-get: $(cat "$m.err")"
done

# A piece of the tests is no concern of the program's build.
make_machine "$WORK/run" cmd:tmux pc:benchmark
MODE=run setup_on "$WORK/run"
[[ $(cat "$WORK/run.rc") == 0 && ! -s "$WORK/run.err" ]] ||
  problem "mode run asks for a piece of the tests: $(cat "$WORK/run.err")"
make_machine "$WORK/pkg" cmd:file
MODE=package setup_on "$WORK/pkg"
[[ "$(named "$WORK/pkg")" == "file " ]] || problem "mode package does not name file: $(cat "$WORK/pkg.err")"

# ---- With apt-get, as root: it is asked for exactly the missing package -------
make_machine "$WORK/apt" cmd:tmux
with_apt_get "$WORK/apt"
setup_on "$WORK/apt"
[[ "$(cat "$WORK/apt.apt")" == "update -qq"$'\n'"install -y -qq tmux" ]] ||
  problem "apt-get was asked: $(cat "$WORK/apt.apt")"
# This apt-get installs nothing, so the piece is still missing: said, status 1.
[[ $(cat "$WORK/apt.rc") == 1 ]] || problem "status $(cat "$WORK/apt.rc") with the piece still missing"
grep -qF "  - tmux (tmux)" "$WORK/apt.err" || problem "the piece still missing is not named: $(cat "$WORK/apt.err")"

# ---- Not root, no sudo: it says what to install, and stops -------------------
setup_on "$WORK/apt" ID_U=1000
[[ $(cat "$WORK/apt.rc") == 1 ]] || problem "status $(cat "$WORK/apt.rc") without root"
grep -qF "needs root (or sudo): apt-get install tmux" "$WORK/apt.err" || problem "no word about root: $(cat "$WORK/apt.err")"

# ---- No comma locale and no root: a skip outside CI, a failure in CI ----------
make_machine "$WORK/loc" locale
with_apt_get "$WORK/loc"
setup_on "$WORK/loc" ID_U=1000 CI=
[[ $(cat "$WORK/loc.rc") == 0 ]] || problem "status $(cat "$WORK/loc.rc") for a missing locale outside CI: $(cat "$WORK/loc.err")"
grep -qF "decimal-comma tests will be skipped" "$WORK/loc.out" || problem "no word of the skip: $(cat "$WORK/loc.out")"
grep -qF "apt-get install locales" "$WORK/loc.out" || problem "the skip does not say what to install"
setup_on "$WORK/loc" ID_U=1000
[[ $(cat "$WORK/loc.rc") == 1 ]] || problem "status $(cat "$WORK/loc.rc") for a missing locale in CI"

# ---- A mode it does not know --------------------------------------------------
MODE=bogus setup_on "$WORK/full"
[[ $(cat "$WORK/full.rc") == 2 ]] || problem "status $(cat "$WORK/full.rc") for an unknown mode"
grep -qF "Usage: scripts/setup.sh [--list] [run|test|package]" "$WORK/full.err" || problem "no usage: $(cat "$WORK/full.err")"

((problems == 0)) || exit 1
echo "setup_test: ok (${#cases[@]} pieces hidden in turn)"
