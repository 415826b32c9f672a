# A throwaway PostgreSQL server for the tests (sourced by test.sh and the benchmarks).
# PostgreSQL refuses to run as root, so as root the server runs as the user postgres.

start_test_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  PG_DIR=$(mktemp -d /tmp/qvt-pg.XXXXXX)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_DIR"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bin/initdb" -D "$PG_DIR/data" -A trust -U qvt --encoding=UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 \
    || { cat "$PG_DIR/initdb.log"; return 1; }
  local port
  for port in $(seq 55432 55532); do
    if "${as[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 \
         -o "-p $port -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null 2>&1; then
      PG_BIN=$bin
      PG_AS=("${as[@]}")
      export QVT_TEST_POSTGRES_URL="postgresql://qvt@127.0.0.1:$port/postgres"
      echo "PostgreSQL for the tests: $QVT_TEST_POSTGRES_URL"
      return 0
    fi
  done
  echo "PostgreSQL could not be started:" >&2
  cat "$PG_DIR/server.log" >&2 || true
  return 1
}

stop_test_postgres() {
  if [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR/data" ]; then
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
  fi
}
