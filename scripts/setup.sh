#!/usr/bin/env bash
# Makes sure this machine has what the build needs: scripts/setup.sh [run|test|package]
#   run      what it takes to build and run the program (scripts/run.sh)
#   test     that, what the tests, benchmarks and fuzz targets need, and a
#            locale with a decimal comma (de_DE.UTF-8) for the tests that prove
#            numbers are read the same in every locale (the default; CI)
#   package  what it takes to build the program and its Debian package
#            (scripts/package.sh)
# Each piece is looked for where it is used (a command, a pkg-config module,
# a header, a terminal description), so it counts however it was installed.
# What is missing is installed with apt-get, and only that; a machine
# without apt-get gets the list of what is missing and the script stops.
set -euo pipefail

mode=${1:-test}
case "$mode" in
  run | test | package) ;;
  *)
    echo "Usage: scripts/setup.sh [run|test|package]" >&2
    exit 2
    ;;
esac

have_command() { command -v "$1" >/dev/null 2>&1; }
have_module() { have_command pkg-config && pkg-config --exists "$1" 2>/dev/null; }
have_header() {
  local cxx=${CXX:-c++}
  have_command "$cxx" || cxx=g++
  printf '#include <%s>\n' "$1" | "$cxx" -x c++ -E - >/dev/null 2>&1
}
have_terminfo() {
  local dir
  for dir in "${TERMINFO:-}" "$HOME/.terminfo" /etc/terminfo /lib/terminfo /usr/share/terminfo; do
    [[ -n "$dir" && -e "$dir/${1:0:1}/$1" ]] && return 0
  done
  return 1
}

have_compiler() { have_command "${CXX:-c++}" || have_command g++; }
# Without pkg-config its modules cannot be asked for: the headers tell, so
# that only pkg-config is named as missing.
have_ncursesw() {
  have_module ncursesw || { ! have_command pkg-config && { have_header ncursesw/curses.h || have_header curses.h; }; }
}
have_sqlite() { have_module sqlite3 || have_header sqlite3.h; }
have_gtest() { have_module gtest || have_header gtest/gtest.h; }
have_benchmark() { have_module benchmark || have_header benchmark/benchmark.h; }

# Each piece: what it is, its Debian package, and the test that finds it
# (a function and its argument).
pieces=(
  "a C++ compiler|g++|have_compiler"
  "CMake|cmake|have_command cmake"
  "Ninja|ninja-build|have_command ninja"
  "pkg-config|pkg-config|have_command pkg-config"
  "ncursesw (library and headers)|libncurses-dev|have_ncursesw"
  "SQLite (library and headers)|libsqlite3-dev|have_sqlite"
)
if [[ "$mode" == test ]]; then
  pieces+=(
    "GoogleTest|libgtest-dev|have_gtest"
    "Google Benchmark|libbenchmark-dev|have_benchmark"
    "tmux|tmux|have_command tmux"
    "the sqlite3 command|sqlite3|have_command sqlite3"
    "more terminal descriptions|ncurses-term|have_terminfo xtermm"
    "the locale tools|locales|have_command localedef"
    "clang (for the fuzz targets)|clang|have_command clang++"
    "groff (to check the manual page)|groff-base|have_command groff"
    "man|man-db|have_command man"
  )
fi
if [[ "$mode" == package ]]; then
  pieces+=(
    "dpkg-shlibdeps (the package's dependencies)|dpkg-dev|have_command dpkg-shlibdeps"
    "the file command (used by CPack)|file|have_command file"
    "gzip|gzip|have_command gzip"
  )
fi

# The pieces not found, as "what|package" lines.
missing_pieces() {
  local piece what package test
  for piece in "${pieces[@]}"; do
    IFS='|' read -r what package test <<<"$piece"
    read -r -a check <<<"$test"
    "${check[@]}" || echo "$what|$package"
  done
}

sudo_cmd=()
[[ $(id -u) == 0 ]] || sudo_cmd=(sudo)

missing=$(missing_pieces)
if [[ -n "$missing" ]]; then
  names=() packages=()
  while IFS='|' read -r what package; do
    names+=("$what")
    packages+=("$package")
  done <<<"$missing"

  if ! have_command apt-get; then
    {
      echo "Missing on this machine (for scripts/setup.sh $mode):"
      for i in "${!names[@]}"; do echo "  - ${names[$i]} (Debian: ${packages[$i]})"; done
      echo "This machine has no apt-get: install them with its own package manager, then try again."
    } >&2
    exit 1
  fi
  if ((${#sudo_cmd[@]})) && ! have_command sudo; then
    echo "Missing: ${names[*]}. Installing them needs root (or sudo): apt-get install ${packages[*]}" >&2
    exit 1
  fi
  echo "Installing: ${packages[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${packages[@]}"

  still=$(missing_pieces)
  if [[ -n "$still" ]]; then
    echo "Still missing after apt-get install:" >&2
    while IFS='|' read -r what package; do echo "  - $what ($package)" >&2; done <<<"$still"
    exit 1
  fi
fi

# locale -a spells the name de_DE.utf8.
if [[ "$mode" == test ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
    echo "Generating the locale de_DE.UTF-8"
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  else
    echo "No de_DE.UTF-8 locale and no root to make one: the decimal-comma tests will be skipped."
  fi
fi
