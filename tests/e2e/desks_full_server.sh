#!/usr/bin/env bash
# Twenty desk processes on a PostgreSQL server that takes ten connections, for two and a half seconds:
# every action succeeds or shows the busy message (never the server's own text), no inner VLAN
# is given twice and every desk was told what the database holds, and once the load is over
# every desk works again. Arguments: the desk driver and qvt-crm-admin.
set -euo pipefail
driver=$1
admin=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
desks=20
customers=4000

if ! ls -d /usr/lib/postgresql/*/bin >/dev/null 2>&1; then
  if [ "${QVT_TEST_REQUIRE_POSTGRES:-}" = 1 ]; then
    echo "PostgreSQL is required (QVT_TEST_REQUIRE_POSTGRES=1) but not installed" >&2
    exit 1
  fi
  echo "PostgreSQL is not installed: skipped"
  exit 77
fi

. "$root/scripts/postgres.sh"
. "$root/tests/tools/desks.sh"
desks_start desks
QVT_PG_MAX_CONNECTIONS=10 start_test_postgres
url=$QVT_TEST_POSTGRES_URL
"$admin" --database "$url" generate --customers "$customers" --complaints-per-customer 1 --customers-per-site 100 >/dev/null

# All desks start together, 200 ms between rounds of actions; after the load each waits idle (its
# kept connection closes after one second) and works once more, one desk coming back every
# 130 ms (ten connections, each kept for a second after its desk's work); every desk stays
# open until all have come back.
mkdir "$work/results"
start=$(( $(date +%s%3N) + 1500 ))
for i in $(seq 0 $((desks - 1))); do
  "$driver" --database "$url" --customers "$customers" --complaints "$customers" --desk "$i" --seconds 2.5 \
    --start-at "$start" --again-at $((start + 5000 + i * 130)) --exit-at $((start + 5000 + desks * 130 + 300)) --pause-ms 200 --connect-timeout 1 --idle-seconds 1 \
    --out "$work/results/desk$i.json" &
  pids+=($!)
done
for p in "${pids[@]}"; do
  wait "$p" || { echo "a desk driver failed" >&2; exit 1; }
done
pids=()

desks_report "$url" "$work" --label "$desks desks, max_connections=10" --check --expect-busy
