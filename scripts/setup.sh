#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing,
# and a locale with a decimal comma (de_DE.UTF-8) for the tests that prove
# numbers are read the same in every locale.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libncurses-dev libsqlite3-dev
          libgtest-dev libbenchmark-dev tmux sqlite3 ncurses-term locales clang)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# locale -a spells the name de_DE.utf8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
    echo "Generating the locale de_DE.UTF-8"
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  else
    echo "No de_DE.UTF-8 locale and no root to make one: the decimal-comma tests will be skipped."
  fi
fi
