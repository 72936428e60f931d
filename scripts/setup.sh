#!/usr/bin/env bash
# Makes sure this machine has what the build needs: scripts/setup.sh [run|test|package]
#   run      what it takes to build and run the program (scripts/run.sh)
#   package  that, and what it takes to build its Debian package
#            (scripts/package.sh)
#   test     all of that, what the tests, benchmarks and fuzz targets need,
#            and a locale with a decimal comma (de_DE.UTF-8) for the tests
#            that prove numbers are read the same in every locale (the
#            default; CI)
# scripts/setup.sh --list [MODE] prints the pieces of a mode, one
# "what|Debian package" line each, and changes nothing.
#
# Each piece is looked for the way the build or the tests use it (a command
# on PATH, a pkg-config module, a header the compiler finds, a terminal
# description ncurses finds, a locale the C library loads), so it counts
# however it was installed. What is missing is installed with apt-get, and
# only that; a machine without apt-get gets the list of what is missing and
# the script stops.
set -euo pipefail

list=0
if [[ "${1:-}" == --list ]]; then
  list=1
  shift
fi
mode=${1:-test}
case "$mode" in
  run | test | package) ;;
  *)
    echo "Usage: scripts/setup.sh [--list] [run|test|package]" >&2
    exit 2
    ;;
esac

have_command() { command -v "$1" >/dev/null 2>&1; }
have_module() { have_command pkg-config && pkg-config --exists "$1" 2>/dev/null; }
cxx() {
  local c=${CXX:-c++}
  have_command "$c" || c=g++
  echo "$c"
}
have_header() { printf '#include <%s>\n' "$1" | "$(cxx)" -x c++ -E - >/dev/null 2>&1; }

have_compiler() { have_command "${CXX:-c++}" || have_command g++; }
# The build asks pkg-config for ncursesw. Without pkg-config the headers
# tell, so that only pkg-config is named as missing.
have_ncursesw() {
  have_module ncursesw || { ! have_command pkg-config && { have_header ncursesw/curses.h || have_header curses.h; }; }
}
have_sqlite() { have_module sqlite3 || have_header sqlite3.h; }
# libpq's header lies in a folder of its own (the build asks pkg-config).
have_libpq() { have_module libpq || have_header postgresql/libpq-fe.h; }
# The tests' PostgreSQL server (tests/support/pg_server.sh): initdb and
# pg_ctl on PATH, or in Debian's folder of a major version.
have_pg_server() {
  local d
  for d in "${QUORVEX_PG_LIBDIR:-/usr/lib/postgresql}"/*/bin; do
    [[ -x "$d/initdb" && -x "$d/pg_ctl" && -x "$d/postgres" ]] && return 0
  done
  have_command initdb && have_command pg_ctl
}
have_gtest() { have_module gtest || have_header gtest/gtest.h; }
have_benchmark() { have_module benchmark || have_header benchmark/benchmark.h; }
# The e2e tests find the program's process and its state with these.
have_procps() { have_command pgrep && have_command ps; }
# Where ncurses looks, as ncurses' own infocmp finds it.
have_terminfo() { have_command infocmp && infocmp "$1" >/dev/null 2>&1; }
# The fuzz targets link libFuzzer and the sanitizers' runtimes, which come
# apart from clang.
have_fuzzer_runtime() {
  have_command clang++ || return 1
  local dir ok=0
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$dir/fuzz" >/dev/null 2>&1 || ok=1
  rm -rf "$dir"
  return "$ok"
}
comma_locale=de_DE.UTF-8
have_comma_locale() { [[ $(LC_ALL=$comma_locale locale decimal_point 2>/dev/null) == , ]]; }

# The one list of pieces: what it is, its Debian package, the modes that
# need it, and the test that finds it (a function and its argument).
all_pieces=(
  "a C++ compiler|g++|run package test|have_compiler"
  "CMake|cmake|run package test|have_command cmake"
  "Ninja|ninja-build|run package test|have_command ninja"
  "pkg-config|pkg-config|run package test|have_command pkg-config"
  "ncursesw (library and headers)|libncurses-dev|run package test|have_ncursesw"
  "SQLite (library and headers)|libsqlite3-dev|run package test|have_sqlite"
  "libpq, PostgreSQL's client library (and headers)|libpq-dev|run package test|have_libpq"
  "gzip (for the manual page)|gzip|run package test|have_command gzip"
  "dpkg-shlibdeps (the package's dependencies)|dpkg-dev|package test|have_command dpkg-shlibdeps"
  "the file command (used by CPack)|file|package test|have_command file"
  "GoogleTest|libgtest-dev|test|have_gtest"
  "Google Benchmark|libbenchmark-dev|test|have_benchmark"
  "tmux|tmux|test|have_command tmux"
  "pgrep and ps|procps|test|have_procps"
  "the sqlite3 command|sqlite3|test|have_command sqlite3"
  "the PostgreSQL server (the tests start their own)|postgresql|test|have_pg_server"
  "more terminal descriptions|ncurses-term|test|have_terminfo xtermm"
  "the locale $comma_locale (a decimal comma)|locales|test|have_comma_locale"
  "clang (for the fuzz targets)|clang|test|have_command clang++"
  "clang's libFuzzer and sanitizer runtimes|libclang-rt-dev|test|have_fuzzer_runtime"
  "ccache (the run and package builds share their objects)|ccache|test|have_command ccache"
  "lintian (to check the Debian package)|lintian|test|have_command lintian"
  "groff (to check the manual page)|groff-base|test|have_command groff"
  "man|man-db|test|have_command man"
)
pieces=()
for piece in "${all_pieces[@]}"; do
  IFS='|' read -r _ _ modes _ <<<"$piece"
  [[ " $modes " == *" $mode "* ]] && pieces+=("$piece")
done

if ((list)); then
  for piece in "${pieces[@]}"; do
    IFS='|' read -r what package _ _ <<<"$piece"
    echo "$what|$package"
  done
  exit 0
fi

# The pieces not found, as "what|package" lines.
missing_pieces() {
  local piece what package test
  for piece in "${pieces[@]}"; do
    IFS='|' read -r what package _ test <<<"$piece"
    read -r -a check <<<"$test"
    "${check[@]}" || echo "$what|$package"
  done
}

sudo_cmd=()
[[ $(id -u) == 0 ]] || sudo_cmd=(sudo)
can_be_root() { [[ $(id -u) == 0 ]] || { have_command sudo && sudo -n true 2>/dev/null; }; }

# The locale is made from its sources, which the locales package brings
# (localedef reads them from /usr/share/i18n). It takes root.
make_comma_locale() {
  have_comma_locale && return 0
  [[ -e /usr/share/i18n/locales/${comma_locale%%.*} ]] && have_command localedef && can_be_root || return 0
  echo "Generating the locale $comma_locale"
  "${sudo_cmd[@]}" localedef -i "${comma_locale%%.*}" -f UTF-8 "$comma_locale" || true
}
[[ "$mode" != test ]] || make_comma_locale

missing=$(missing_pieces)
if [[ -n "$missing" ]]; then
  names=() packages=()
  while IFS='|' read -r what package; do
    names+=("$what")
    packages+=("$package")
  done <<<"$missing"

  # Without root, only the locale missing: outside CI the tests that need it
  # say that they were skipped.
  if [[ "${packages[*]}" == locales && "${CI:-}" != true ]] && ! can_be_root; then
    echo "No $comma_locale locale, and no root to make one: the decimal-comma tests will be" \
      "skipped (as root: apt-get install locales && localedef -i de_DE -f UTF-8 $comma_locale)."
    exit 0
  fi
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
  [[ "$mode" != test ]] || make_comma_locale

  still=$(missing_pieces)
  if [[ -n "$still" ]]; then
    echo "Still missing after apt-get install:" >&2
    while IFS='|' read -r what package; do echo "  - $what ($package)" >&2; done <<<"$still"
    exit 1
  fi
fi
