# A throwaway PostgreSQL server for the tests (sourced by test.sh and the benchmarks).
# PostgreSQL refuses to run as root, so as root the server runs as the user postgres.
# QVT_PG_MAX_CONNECTIONS sets the server's max_connections (default 200).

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
         -o "-p $port -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=${QVT_PG_MAX_CONNECTIONS:-200}" start >/dev/null 2>&1; then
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
  stop_test_pgbouncer
  if [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR/data" ]; then
    "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
  fi
}

# A pgbouncer in transaction mode in front of the test server (after start_test_postgres), as
# many desks reach a shared server; exports QVT_TEST_PGBOUNCER_URL. pgbouncer will not run as
# root either. Its pool is small on purpose, so that desks share server connections
# (QVT_PGBOUNCER_POOL_SIZE, default 4, and QVT_PGBOUNCER_MAX_DB_CONNECTIONS, default 20, set
# other sizes).
start_test_pgbouncer() {
  local pg_port=${QVT_TEST_POSTGRES_URL##*:}
  pg_port=${pg_port%%/*}
  local as=("${PG_AS[@]}")
  printf '"qvt" ""\n' >"$PG_DIR/pgbouncer.users"
  local port
  for port in $(seq 56432 56532); do
    # A port another server (or another run's pgbouncer) listens on is passed over: the tests
    # must reach this pgbouncer, in front of this server.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      continue
    fi
    rm -f "$PG_DIR/pgbouncer.log"
    cat >"$PG_DIR/pgbouncer.ini" <<INI
[databases]
* = host=127.0.0.1 port=$pg_port

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = trust
auth_file = $PG_DIR/pgbouncer.users
pool_mode = transaction
max_client_conn = 1000
default_pool_size = ${QVT_PGBOUNCER_POOL_SIZE:-4}
max_db_connections = ${QVT_PGBOUNCER_MAX_DB_CONNECTIONS:-20}
ignore_startup_parameters = extra_float_digits
logfile = $PG_DIR/pgbouncer.log
pidfile = $PG_DIR/pgbouncer.pid
INI
    [ "$(id -u)" -eq 0 ] && chown postgres "$PG_DIR/pgbouncer.ini" "$PG_DIR/pgbouncer.users"
    if "${as[@]}" pgbouncer -d "$PG_DIR/pgbouncer.ini" >/dev/null 2>&1; then
      local i
      for i in $(seq 1 50); do
        if grep -q "listening on 127.0.0.1:$port" "$PG_DIR/pgbouncer.log" 2>/dev/null \
           && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
          export QVT_TEST_PGBOUNCER_URL="postgresql://qvt@127.0.0.1:$port/postgres"
          echo "pgbouncer (transaction pooling) for the tests: $QVT_TEST_PGBOUNCER_URL"
          return 0
        fi
        sleep 0.1
      done
      stop_test_pgbouncer
    fi
  done
  echo "pgbouncer could not be started:" >&2
  cat "$PG_DIR/pgbouncer.log" >&2 || true
  return 1
}

stop_test_pgbouncer() {
  if [ -n "${PG_DIR:-}" ] && [ -f "$PG_DIR/pgbouncer.pid" ]; then
    kill "$(cat "$PG_DIR/pgbouncer.pid")" 2>/dev/null || true
    rm -f "$PG_DIR/pgbouncer.pid"
  fi
}
