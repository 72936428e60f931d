#!/usr/bin/env bash
# The tests' PostgreSQL server (tests/support/pg_server.sh) as the runs use
# it: a start replaces whatever an earlier run left running, a stop leaves
# nothing behind, and the watcher stops the server of a run that ended
# without its stop. Status 77: skipped, this machine has no server.
#   tests/scripts/pg_server_test.sh
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/tests/support/pg_server.sh"
work=$(mktemp -d)
trap 'bash "$script" stop "$work/run" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The server process of a folder, from the pid file it wrote.
server_pid() { head -n 1 "$1/data/postmaster.pid"; }
# Whether process $1 has ended, given a few seconds (a server removes its
# pid file just before it exits).
gone() {
  local _
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

bash "$script" start "$work/run" >/dev/null
if grep -q '^MISSING=' "$work/run/server.env"; then
  echo "SKIP: $(sed -n 's/^MISSING=//p' "$work/run/server.env")" >&2
  exit 77
fi
first=$(cat "$work/run/folder")
first_pid=$(server_pid "$first")
[[ -S "$first/.s.PGSQL.5432" ]] || fail "no socket in $first"
grep -qx "PGHOST=$first" "$work/run/server.env" || fail "server.env: $(cat "$work/run/server.env")"

# The next run's start, the first run's stop never made.
bash "$script" start "$work/run" >/dev/null
second=$(cat "$work/run/folder")
[[ "$second" != "$first" ]] || fail "the same folder twice"
gone "$first_pid" || fail "the first server (pid $first_pid) still runs"
[[ ! -e "$first" ]] || fail "$first is still there"

second_pid=$(server_pid "$second")
bash "$script" stop "$work/run" >/dev/null
gone "$second_pid" || fail "the stopped server (pid $second_pid) still runs"
[[ ! -e "$second" && ! -e "$work/run/server.env" ]] || fail "the stop left $second or server.env"

# Started by a process that then ends without a stop: the watcher stops it.
QUORVEX_PG_SERVER_WATCH=1 bash -c 'bash "$1" start "$2" >/dev/null' _ "$script" "$work/watched"
third=$(cat "$work/watched/folder")
third_pid=$(server_pid "$third")
for _ in $(seq 100); do
  [[ -e "$third" ]] || break
  sleep 0.1
done
gone "$third_pid" || fail "the watcher left the server (pid $third_pid) running"
[[ ! -e "$third" ]] || fail "the watcher left $third"
echo "pg_server_test: ok"
