#!/usr/bin/env bash
# Builds the Debian package of Quorvex in one command: scripts/package.sh
# It makes a release build for /usr in build/package/ and leaves
# build/package/quorvex_<version>_<arch>.deb, for `apt-get install ./<that file>`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" package
dir="$top/build/package"
echo "Building Quorvex for the package..."
QUIET=1 "$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_TESTS=OFF \
  -DQUORVEX_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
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
