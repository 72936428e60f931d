#!/usr/bin/env bash
# The Debian package scripts/package.sh made: its control fields, the files
# it installs for /usr, and the program in it, unpacked, runs and finds the
# help file and manual page it ships; lintian finds no error and no warning
# in it, and nothing of Debian's build flags missing (bind now, fortified
# functions).
#   tests/scripts/package_test.sh DEB VERSION
set -euo pipefail
deb=${1:?the .deb to check}
version=${2:?the project version}
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -f "$deb" ]] || fail "no package at $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == quorvex ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version), not $version"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ -n "$(field Maintainer)" ]] || fail "no Maintainer"
# dpkg-shlibdeps found the libraries the program links against.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libncursesw6 libpq5 libsqlite3-0 libstdc++6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
(($(field Description | wc -l) > 1)) || fail "no long description"

dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin/quorvex"
[[ -x "$bin" ]] || fail "no usr/bin/quorvex"
out=$("$bin" --version) || fail "the packaged quorvex --version failed"
[[ "$out" == "Quorvex $version" ]] || fail "quorvex --version says '$out'"
cmp -s "$src/data/QUORVEX.HLP" "$work/root/usr/share/quorvex/QUORVEX.HLP" || fail "usr/share/quorvex/QUORVEX.HLP is not the help file"
zcat "$work/root/usr/share/man/man1/quorvex.1.gz" | cmp -s "$src/doc/quorvex.1" - || fail "the manual page is not doc/quorvex.1"
cmp -s "$src/data/completion/quorvex" "$work/root/usr/share/bash-completion/completions/quorvex" || fail "usr/share/bash-completion/completions/quorvex is not the completion"
cmp -s "$src/LICENSE" "$work/root/usr/share/doc/quorvex/copyright" || fail "usr/share/doc/quorvex/copyright is not the licence"
# The changelog, a native package's, whose newest entry is this version.
zcat "$work/root/usr/share/doc/quorvex/changelog.gz" | cmp -s "$src/debian/changelog" - ||
  fail "usr/share/doc/quorvex/changelog.gz is not debian/changelog"
newest=$(sed -n '1s/^quorvex (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[[ "$newest" == "$version" ]] || fail "debian/changelog's newest entry is $newest, not $version"
# Only /usr, and nothing of the build (tests, benchmarks, the soak).
others=$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z "$others" ]] || fail "files outside /usr: $others"
for f in "$work/root/usr/bin/"*; do
  [[ "$(basename "$f")" == quorvex ]] || fail "more programs than quorvex in usr/bin: $(basename "$f")"
done

# What Debian's own checker says: no error, no warning, and none of the
# build flags' informational tags (a package built without dpkg-buildflags).
if command -v lintian >/dev/null; then
  lintian --fail-on none --display-info "$deb" >"$work/lintian.out" 2>&1 ||
    fail "lintian did not run: $(cat "$work/lintian.out")"
  if grep -E '^[EW]: |hardening-no-' "$work/lintian.out" >"$work/lintian.found"; then
    fail "lintian: $(cat "$work/lintian.found")"
  fi
  lintian_said="lintian clean"
elif [[ "${CI:-}" == true ]]; then
  fail "lintian is not installed (Debian: lintian; scripts/setup.sh test installs it)"
else
  lintian_said="lintian skipped: not installed (scripts/setup.sh test installs it)"
fi

echo "package_test: ok ($(basename "$deb"), $lintian_said)"
