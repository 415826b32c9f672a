# What the end-to-end runs share (sourced): a work folder removed at the end, a fresh demo
# database, Xvfb, the program started on them, window look-ups and the keyboard login.
# Needs $crm and $admin set, and $1 of e2e_start: the run's name (work folder and log).

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_start() {
  work=$(mktemp -d "/tmp/qvt-e2e-$1.XXXXXX")
  shots=${QVT_E2E_SCREENSHOTS:-$work}
  mkdir -p "$shots"
  pids=()
  trap e2e_cleanup EXIT
  db="$work/e2e.db"
  "$admin" --database "sqlite://$db" init >/dev/null
  "$admin" --database "sqlite://$db" demo >/dev/null
}

e2e_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

# The first column of the first row of a statement on the demo database (the whole row when it
# has more columns).
sql() { /usr/bin/python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute(sys.argv[2]).fetchone(); print(r[0] if r and len(r)==1 else r)" "$db" "$1"; }

# The local mail server (its messages in $work/mail.jsonl) and the stand-in for the SMS and
# WhatsApp gateways (its requests in $work/gateway.jsonl; with $1, the file while which it holds
# its answers); sets smtp_port and gateway_port.
e2e_start_mail_and_gateway() {
  /usr/bin/python3 "$e2e_dir/../support/smtp_sink.py" >"$work/mail.jsonl" 2>"$work/mail.err" &
  pids+=($!)
  /usr/bin/python3 "$e2e_dir/gateway_stub.py" "$work/gateway.jsonl" "$@" >"$work/gateway.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q READY "$work/mail.jsonl" 2>/dev/null && grep -q READY "$work/gateway.out" 2>/dev/null && break; sleep 0.1; done
  smtp_port=$(awk '/^READY/{print $2}' "$work/mail.jsonl")
  gateway_port=$(awk '/^READY/{print $2}' "$work/gateway.out")
  [ -n "$smtp_port" ] && [ -n "$gateway_port" ] || { cat "$work/mail.err" "$work/gateway.out" >&2; echo "e2e: local servers did not start" >&2; exit 1; }
}

# Xvfb, then the program with the given extra arguments on the demo database.
e2e_run_program() {
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  QT_QPA_PLATFORM=xcb "$crm" "$@" --database "sqlite://$db" >"$work/app.log" 2>&1 &
  pids+=($!)
}

find_window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
fail() { echo "e2e: $*" >&2; cat "$work/app.log" >&2; import -window root "$shots/failure.png" 2>/dev/null || true; exit 1; }
shot() { sleep 0.6; import -window root "$shots/$1.png"; }

# The login window as a user answers it from the keyboard: user id, Enter to the password,
# password, Enter to LOGIN, Space presses it; then the welcome message is confirmed.
# Screenshots of both when $1 is "shots".
e2e_log_in() {
  local login welcome
  login=$(find_window '^QVT CRM PORTAL$') || fail "no login window"
  xdotool windowfocus --sync "$login"
  sleep 0.5
  [ "${1:-}" = shots ] && import -window root "$shots/login.png"
  xdotool type --delay 40 '9876500001'
  xdotool key Return
  xdotool type --delay 40 'desk@123'
  xdotool key Return
  xdotool key space
  welcome=$(find_window '^QVT CRM$') || fail "no welcome message"
  sleep 0.3
  [ "${1:-}" = shots ] && import -window root "$shots/welcome.png"
  xdotool windowfocus --sync "$welcome"
  xdotool key Return
}
