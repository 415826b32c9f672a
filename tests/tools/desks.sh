# What the many-desk runs share (sourced after scripts/postgres.sh): a work folder and the
# desk processes, both gone when the run ends; what the database holds for the desks'
# customers, set against what they were told.

# desks_start NAME: the work folder $work (readable by the server's user) and $pids.
desks_start() {
  work=$(mktemp -d "/tmp/qvt-$1.XXXXXX")
  chmod 755 "$work"
  pids=()
  trap desks_cleanup EXIT
}

desks_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_test_postgres
  rm -rf "$work"
}

# desks_report URL DIR [report options]: the bound inner-VLAN rows and customer rows of the desks'
# customers into DIR, then tests/tools/desks_report.py on DIR/results.
desks_report() {
  local url=$1 dir=$2
  shift 2
  local port=${url##*:}
  port=${port%%/*}
  local psql=("$PG_BIN/psql" -h 127.0.0.1 -p "$port" -U qvt -d postgres -At -v ON_ERROR_STOP=1)
  "${psql[@]}" -c "select ID, SITE, OUT_VLAN, IN_VLAN from OLT where ID COLLATE \"C\" like 'desk%'" >"$dir/olt.txt"
  "${psql[@]}" -c "select id from cdata where id COLLATE \"C\" like 'desk%'" >"$dir/customers.txt"
  python3 "$(dirname "${BASH_SOURCE[0]}")/desks_report.py" "$dir/results" "$dir/olt.txt" "$dir/customers.txt" "$@"
}
