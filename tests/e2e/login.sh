#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database: log in with the keyboard as a user
# would and reach the main window. Screenshots go to $QVT_E2E_SCREENSHOTS when it is set.
set -euo pipefail
crm=$1
admin=$2
work=$(mktemp -d /tmp/qvt-e2e.XXXXXX)
shots=${QVT_E2E_SCREENSHOTS:-$work}
mkdir -p "$shots"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

db="$work/e2e.db"
"$admin" --database "sqlite://$db" init >/dev/null
"$admin" --database "sqlite://$db" demo >/dev/null

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$crm" --database "sqlite://$db" >"$work/app.log" 2>&1 &
pids+=($!)

find_window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
fail() { echo "e2e: $*" >&2; cat "$work/app.log" >&2; import -window root "$shots/failure.png" 2>/dev/null || true; exit 1; }

login=$(find_window '^QVT CRM PORTAL$') || fail "no login window"
xdotool windowfocus --sync "$login"
sleep 0.5
import -window root "$shots/login.png"
# User id, Enter to the password, password, Enter to LOGIN, Space presses it.
xdotool type --delay 40 '9876500001'
xdotool key Return
xdotool type --delay 40 'desk@123'
xdotool key Return
xdotool key space

welcome=$(find_window '^QVT CRM$') || fail "no welcome message"
sleep 0.3
import -window root "$shots/welcome.png"
xdotool windowfocus --sync "$welcome"
xdotool key Return

main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
sleep 1
import -window root "$shots/main.png"

# The user is now bound to this computer.
state=$(/usr/bin/python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(\"select STATUS, MAC<>'NA' from CRM where CRM_ID='9876500001'\").fetchone())" "$db")
[ "$state" = "('ACTIVE', 1)" ] || fail "CRM row after login: $state"
echo "e2e login: main window reached; screenshots in $shots"
