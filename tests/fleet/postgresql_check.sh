#!/usr/bin/env bash
# The fleet recipe (docs/fleet.md) in PostgreSQL: starts a server of its own
# on a cluster in a temporary folder (as the user "postgres" when run as
# root: the server refuses to run as root), reachable only through a socket
# in that folder, then runs the recipe test against it and stops the server.
#   tests/fleet/postgresql_check.sh    (after scripts/test.sh and scripts/setup_postgresql.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "No PostgreSQL server: run scripts/setup_postgresql.sh" >&2; exit 1; }

cluster=$(mktemp -d)
as_owner=()
if [ "$(id -u)" = 0 ]; then
  owner=postgres
  id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home "$owner"
  chown "$owner" "$cluster"
  as_owner=(runuser -u "$owner" --)
else
  owner=$(id -un)
fi
export WINEPREFIX=$root/build/wineprefix
stop() {
  "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -m fast stop >/dev/null 2>&1 || true
  tests/e2e/wine_prefix.sh stop plain >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap stop EXIT

"${as_owner[@]}" "$bin/initdb" -D "$cluster/data" -U "$owner" --auth=trust -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log"
"${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w \
  -o "-c listen_addresses='' -c unix_socket_directories='$cluster' -p 5433" start >/dev/null
export PGHOST=$cluster PGPORT=5433 PGUSER=$owner PGDATABASE=postgres PGOPTIONS="-c client_min_messages=warning"
psql -X -q -c 'SELECT 1' >/dev/null

LANG=C.UTF-8 LC_ALL=C.UTF-8 tests/e2e/wine_prefix.sh start plain >/dev/null
LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDEBUG=-all tests/fleet/fleet_recipe_test.sh build . postgresql
