#!/usr/bin/env bash
# Builds the Debian package of Quorvex in one command: scripts/package.sh
# It makes a release build for /usr in build/package/ with Debian's build
# flags (dpkg-buildflags) and leaves build/package/quorvex_<version>_<arch>.deb,
# for `apt-get install ./<that file>`. The Maintainer field is the cache
# variable QUORVEX_MAINTAINER; a packager passes theirs:
#   QUORVEX_MAINTAINER="Ann Smith <ann@example.org>" scripts/package.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" package
dir="$top/build/package"
# Debian's build flags, as a Debian package is built with: fortified
# functions and the stack protector (CPPFLAGS, CXXFLAGS), read-only
# relocations bound at start (LDFLAGS). Taken in the source folder, so that
# the file names in the binary are relative to it. The Release build's own
# -O3 comes after them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(cd "$top" && dpkg-buildflags --get CPPFLAGS)
cxxflags=$(cd "$top" && dpkg-buildflags --get CXXFLAGS)
ldflags=$(cd "$top" && dpkg-buildflags --get LDFLAGS)
# The maintainer of this run, or CMakeLists.txt's default: never one left in
# the build folder's cache by an earlier run.
maintainer=(-UQUORVEX_MAINTAINER)
[[ -z "${QUORVEX_MAINTAINER:-}" ]] || maintainer=("-DQUORVEX_MAINTAINER=$QUORVEX_MAINTAINER")
echo "Building Quorvex for the package..."
QUIET=1 "$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_TESTS=OFF \
  -DQUORVEX_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$cppflags $cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "${maintainer[@]}"
rm -f "$dir"/quorvex_*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || {
  cat "$dir/cpack.log" >&2
  echo "cpack failed; its output is above and in $dir/cpack.log." >&2
  exit 1
}
deb=$(ls "$dir"/quorvex_*.deb)
echo "Built $deb"
sudo_cmd=sudo
[ "$(id -u)" -ne 0 ] || sudo_cmd=
echo "Install it with: ${sudo_cmd:+$sudo_cmd }apt-get install $deb"
