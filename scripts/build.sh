#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...]
# With QUIET=1 the build shows only how far it got (the steps done of all),
# and its whole output only when it fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift

# Ninja's "[done/all]" lines as one line that counts up (on a terminal), or
# a line at every tenth of the way (in a log).
progress() {
  local line tenth=-1 shown=0
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    local done=${BASH_REMATCH[1]} all=${BASH_REMATCH[2]}
    if [ -t 1 ]; then
      printf '\r  %s of %s steps' "$done" "$all"
      shown=1
    elif ((done * 10 / all != tenth)); then
      tenth=$((done * 10 / all))
      echo "  $done of $all steps"
    fi
  done
  if ((shown)); then printf '\n'; fi
}

if [ "${QUIET:-0}" = 1 ]; then
  log="$dir.log"
  mkdir -p "$(dirname "$log")"
  failed() {
    cat "$log" >&2
    echo "The build failed; its output is above and in $log." >&2
    exit 1
  }
  cmake -S "$top" -B "$dir" -G Ninja "$@" >"$log" 2>&1 || failed
  cmake --build "$dir" 2>&1 | tee -a "$log" | progress || failed
else
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
fi
