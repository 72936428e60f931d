#!/usr/bin/env bash
# The tests' PostgreSQL server: tests/support/pg_server.sh start|stop|halt|resume STATE
# STATE is a folder of the build tree. start stops whatever an earlier run
# left (its folder is named in STATE/folder), makes a new cluster with
# initdb in a short folder under /tmp, starts it on a Unix socket there and
# no TCP port, and writes STATE/server.env, lines of PGHOST=, PGPORT= and
# PGUSER= (the tests read it; a shell may source it), PASSWORD_USER= and
# PASSWORD= (a role that must give its password), or MISSING=why when
# this machine has no server to run (outside CI). stop stops the server
# and removes its folder and STATE/server.env. A server whose ctest ended
# without its stop (an interrupted run) is stopped by a watcher as well
# (with QUORVEX_PG_SERVER_WATCH=1, as the ctest fixture sets it). halt
# stops the running server at once, as a crash or a restart would, and
# keeps its cluster; resume starts that cluster again (a fault test's
# server of its own: never the fixture's, which the other tests share).
#
# PostgreSQL refuses to run as root, so as root initdb and the server run
# as user postgres (made by Debian's package), else nobody; the folder is
# theirs and under /tmp, which they reach whatever the checkout's or
# TMPDIR's mode. Trust authentication on the socket alone: the folder is
# 0700, so only its owner and root get in.
set -euo pipefail
action=${1:-}
state=${2:-}
if [[ "$action" == watch ]]; then
  : # watch PID FOLDER: below, once the helpers are defined
elif [[ -z "$state" || ! "$action" =~ ^(start|stop|halt|resume)$ ]]; then
  echo "Usage: tests/support/pg_server.sh start|stop|halt|resume STATE-FOLDER" >&2
  exit 2
fi

bindir() {
  local d
  if command -v pg_ctl >/dev/null 2>&1 && command -v initdb >/dev/null 2>&1; then
    # Where the programs are, not a link to them: psql lies beside them.
    dirname "$(readlink -f "$(command -v pg_ctl)")"
    return
  fi
  # Debian keeps the server's programs off PATH, a folder per major version.
  # (QUORVEX_PG_LIBDIR: another such folder, as scripts/setup.sh looks.)
  for d in $(ls -d "${QUORVEX_PG_LIBDIR:-/usr/lib/postgresql}"/*/bin 2>/dev/null | sort -V -r); do
    [[ -x "$d/initdb" && -x "$d/pg_ctl" ]] && { echo "$d"; return; }
  done
  return 1
}

owner=
as_owner() {
  if [[ -n "$owner" ]]; then
    # From / : the caller's folder may be closed to the owner.
    (cd / && runuser -u "$owner" -- "$@")
  else
    "$@"
  fi
}
if [[ $(id -u) == 0 ]]; then
  if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
fi

stop_folder() {
  local folder=$1 bin
  [[ -d "$folder" ]] || return 0
  if [[ -f "$folder/data/postmaster.pid" ]] && bin=$(bindir); then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  # A server that pg_ctl could not stop (its pid file gone): by the pid it
  # wrote, only if that process still is a postgres of this folder.
  if [[ -f "$folder/data/postmaster.pid" ]]; then
    local pid
    pid=$(head -n 1 "$folder/data/postmaster.pid" 2>/dev/null || true)
    if [[ "$pid" =~ ^[0-9]+$ ]] && grep -qs "$folder" "/proc/$pid/cmdline"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$folder"
}

# The server of an interrupted run goes with it: a watcher stops it once
# the process that started it (ctest) has ended. Only its own folder: a
# later run's server may be up by then.
# The server of a cluster made by start, on its socket folder and no TCP
# port; fsync off (a test cluster lost at a crash of the machine is made
# again anyway), but each commit written out before it returns, so that a
# crash of the server itself (halt) loses nothing that was committed, as on
# a real one; room for every test's connections at once.
start_server() {
  local folder=$1
  if ! as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $folder -c fsync=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null; then
    cat "$folder/server.log" >&2
    exit 1
  fi
}

if [[ "$action" == halt || "$action" == resume ]]; then
  [[ -f "$state/folder" ]] || { echo "no test server was started in $state" >&2; exit 1; }
  folder=$(cat "$state/folder")
  bin=$(bindir)
  if [[ "$action" == halt ]]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w -t 30 stop >/dev/null
  else
    start_server "$folder"
  fi
  exit 0
fi

if [[ "$action" == watch ]]; then
  pid=$2 folder=$3
  while kill -0 "$pid" 2>/dev/null; do sleep 1; done
  stop_folder "$folder"
  exit 0
fi

mkdir -p "$state"
if [[ -f "$state/folder" ]]; then
  stop_folder "$(cat "$state/folder")"
  rm -f "$state/folder"
fi
rm -f "$state/server.env"
[[ "$action" == stop ]] && exit 0

if ! bin=$(bindir); then
  why="no PostgreSQL server programs (initdb, pg_ctl): apt-get install postgresql"
  # Outside CI the tests that need the server say so and are skipped.
  [[ "${CI:-}" != true ]] || { echo "$why" >&2; exit 1; }
  echo "MISSING=$why" >"$state/server.env"
  echo "$why: the tests that need it will be skipped"
  exit 0
fi
# Short: a socket's path must fit in 107 bytes.
folder=$(mktemp -d /tmp/qvxpg.XXXXXX)
echo "$folder" >"$state/folder"
[[ -z "$owner" ]] || chown "$owner" "$folder"
chmod 0700 "$folder"
user=quorvex_test
if ! as_owner "$bin/initdb" -D "$folder/data" -U "$user" -A trust -E UTF8 --locale=C \
  --no-sync >"$folder/initdb.log" 2>&1; then
  cat "$folder/initdb.log" >&2
  exit 1
fi
# One role that must give a password (for the tests of ~/.pgpass and of
# refused passwords); every other role is trusted on the socket.
password_user=quorvex_password password=quorvex-test-password
{
  echo "local all $password_user scram-sha-256"
  cat "$folder/data/pg_hba.conf"
} >"$folder/pg_hba.new"
cat "$folder/pg_hba.new" >"$folder/data/pg_hba.conf"
rm -f "$folder/pg_hba.new"
start_server "$folder"
# Apart from ctest's session and with no file of its own open, so that
# ctest neither waits for it nor takes it for the test's.
if [[ "${QUORVEX_PG_SERVER_WATCH:-}" == 1 ]]; then
  setsid bash "$0" watch "$PPID" "$folder" </dev/null >/dev/null 2>&1 &
fi
psql=$bin/psql
[[ -x "$psql" ]] || psql=$(command -v psql) || psql=psql
if ! (cd / && "$psql" -X -q -v ON_ERROR_STOP=1 -h "$folder" -U "$user" -d postgres \
  -c "CREATE ROLE $password_user LOGIN PASSWORD '$password'") >&2; then
  echo "the role $password_user could not be made" >&2
  exit 1
fi
printf 'PGHOST=%s\nPGPORT=5432\nPGUSER=%s\nPASSWORD_USER=%s\nPASSWORD=%s\n' \
  "$folder" "$user" "$password_user" "$password" >"$state/server.env.new"
mv "$state/server.env.new" "$state/server.env"
echo "PostgreSQL test server on $folder (as ${owner:-$(id -un)})"
