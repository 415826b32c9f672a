# Shared by the end-to-end scripts: a fresh demo database, Xvfb and the real program on it, and
# the keyboard login. Source it with crm, admin, work, shots and screen (WIDTHxHEIGHT) set.
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

db="$work/e2e.db"
"$admin" --database "sqlite://$db" init >/dev/null
"$admin" --database "sqlite://$db" demo >/dev/null

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$crm" --database "sqlite://$db" >"$work/app.log" 2>&1 &
pids+=($!)

find_window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
fail() { echo "e2e: $*" >&2; cat "$work/app.log" >&2; import -window root "$shots/failure.png" 2>/dev/null || true; exit 1; }

# Logs in with the keyboard as user $1 with password $2; with a third word (a prefix, may be
# empty) it takes screenshots of the login window and the welcome message.
log_in() {
  local login welcome
  login=$(find_window '^QVT CRM PORTAL$') || fail "no login window"
  xdotool windowfocus --sync "$login"
  sleep 0.5
  [ -n "${3+x}" ] && import -window root "$shots/${3}login.png"
  # User id, Enter to the password, password, Enter to LOGIN, Space presses it.
  xdotool type --delay 40 "$1"
  xdotool key Return
  xdotool type --delay 40 "$2"
  xdotool key Return
  xdotool key space
  welcome=$(find_window '^QVT CRM$') || fail "no welcome message"
  sleep 0.3
  [ -n "${3+x}" ] && import -window root "$shots/${3}welcome.png"
  xdotool windowfocus --sync "$welcome"
  xdotool key Return
}
