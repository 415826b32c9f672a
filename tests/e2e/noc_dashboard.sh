#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database: log in, open NOC DASHBOARD from the
# main menu with the keyboard, and see its figures. Screenshots go to $QVT_E2E_SCREENSHOTS
# when it is set.
set -euo pipefail
crm=$1
admin=$2
work=$(mktemp -d /tmp/qvt-e2e-noc.XXXXXX)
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

Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
xdotool type --delay 40 '9876500002'
xdotool key Return
xdotool type --delay 40 'noc@123'
xdotool key Return
xdotool key space
welcome=$(find_window '^QVT CRM$') || fail "no welcome message"
sleep 0.3
xdotool windowfocus --sync "$welcome"
xdotool key Return

main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
xdotool windowfocus --sync "$main"
xdotool windowsize "$main" 1600 900
sleep 1
# The menu OPEN (a click on the menu bar), then its last entry, NOC DASHBOARD, by its mnemonic.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 25)) $((Y + 10)) click 1
sleep 0.5
import -window root "$shots/noc-menu.png"
xdotool key n
sleep 3
import -window root "$shots/noc-dashboard.png"
[ -n "$(xdotool search --name 'NOC DASHBOARD' 2>/dev/null | head -n 1)" ] || fail "no NOC DASHBOARD window"
if grep -qi "warning\|error" "$work/app.log"; then fail "the program complained"; fi
echo "e2e noc dashboard: opened; screenshots in $shots"
