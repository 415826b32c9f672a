#!/usr/bin/env bash
# Many desk processes on one PostgreSQL server with its default max_connections (100): DESKS
# (150) qvt-desk-driver processes work for SECONDS_OF_WORK (30) seconds, first through a
# pgbouncer in transaction mode (the configuration of docs/deployment.md), then straight to
# the server with the program's connection policy. Each desk searches a customer, loads a
# complaint and, every REGISTER_EVERY (8) rounds, chooses a site and registers a customer;
# PAUSE_MS (0) between rounds.
# Results: bench/results/desks.json (errors, busy messages, double allocations, actions per
# second, p50/p99 times, the machine's load before and after each run).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# shellcheck disable=SC2086
install_packages $BUILD_PACKAGES postgresql pgbouncer python3
BUILD_DIR=${BUILD_DIR:-build}
DESKS=${DESKS:-150}
SECONDS_OF_WORK=${SECONDS_OF_WORK:-30}
PAUSE_MS=${PAUSE_MS:-0}
REGISTER_EVERY=${REGISTER_EVERY:-8}
CUSTOMERS=${CUSTOMERS:-50000}
OUT=${OUT:-bench/results/desks.json}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD_DIR" -j2 qvt-desk-driver qvt-crm-admin

. scripts/postgres.sh
. tests/tools/desks.sh
desks_start bench-desks
QVT_PG_MAX_CONNECTIONS=100 start_test_postgres
QVT_PGBOUNCER_POOL_SIZE=40 QVT_PGBOUNCER_MAX_DB_CONNECTIONS=80 start_test_pgbouncer
direct=$QVT_TEST_POSTGRES_URL
pooled=$QVT_TEST_PGBOUNCER_URL
port=${direct##*:}
port=${port%%/*}
echo "generating $CUSTOMERS customers"
"$BUILD_DIR/src/qvt-crm-admin" --database "$direct" generate --customers "$CUSTOMERS" --complaints-per-customer 1 >/dev/null

# run NAME URL: all desks start together and work; then the run's customers are counted
# against what the desks were told, and removed again (their VLANs freed) for the next run.
run() {
  local name=$1 url=$2
  local dir="$work/$name"
  mkdir -p "$dir/results"
  local load_before
  load_before=$(cat /proc/loadavg)
  local start=$(( $(date +%s%3N) + 5000 ))
  pids=()
  for i in $(seq 0 $((DESKS - 1))); do
    "$BUILD_DIR/tests/qvt-desk-driver" --database "$url" --customers "$CUSTOMERS" --complaints "$CUSTOMERS" \
      --desk "$i" --seconds "$SECONDS_OF_WORK" --start-at "$start" --pause-ms "$PAUSE_MS" --register-every "$REGISTER_EVERY" \
      --out "$dir/results/desk$i.json" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  pids=()
  desks_report "$direct" "$dir" --label "$name" --load-before "$load_before" --out "$dir/summary.json" >/dev/null
  "$PG_BIN/psql" -h 127.0.0.1 -p "$port" -U qvt -d postgres -At -v ON_ERROR_STOP=1 -c "update OLT set ID='NA', MAC='NA' where ID COLLATE \"C\" like 'desk%'" -c "delete from cdata where id COLLATE \"C\" like 'desk%'" >/dev/null
}

run pgbouncer "$pooled"
sleep 10
run direct "$direct"

python3 - "$work" "$OUT" "$DESKS" "$SECONDS_OF_WORK" "$PAUSE_MS" "$CUSTOMERS" "$REGISTER_EVERY" <<'PY'
import json, os, sys
work, out, desks, seconds, pause, customers, every = sys.argv[1:]
result = {
    "context": {"desks": int(desks), "seconds": int(seconds), "pause_ms": int(pause), "customers": int(customers),
                "register_every_rounds": int(every),
                "cpus": os.cpu_count(), "server_max_connections": 100,
                "pgbouncer": "transaction mode, default_pool_size 40, max_db_connections 80"},
}
for name in ("pgbouncer", "direct"):
    with open(os.path.join(work, name, "summary.json")) as f:
        result[name] = json.load(f)
with open(out, "w") as f:
    json.dump(result, f, indent=2, sort_keys=True)
    f.write("\n")
for name in ("pgbouncer", "direct"):
    s = result[name]
    print(f"{name}: {s['actions_per_second']} actions/s, p50 {s['p50_ms']} ms, p99 {s['p99_ms']} ms, "
          f"errors {s['errors']}, busy {s['busy']}, doubles {s['double_allocations']}, load {s['load_before']} -> {s['load_after']}")
PY
