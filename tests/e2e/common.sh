# What the end-to-end runs share (sourced): a work folder removed at the end, a display of
# their own, the program started on a database, and the keyboard login of the demo desk user.
# Screenshots go to $QVT_E2E_SCREENSHOTS when it is set, else into the work folder.

e2e_begin() { # name
  work=$(mktemp -d "/tmp/qvt-e2e-$1.XXXXXX")
  shots=${QVT_E2E_SCREENSHOTS:-$work}
  mkdir -p "$shots"
  pids=()
  trap e2e_end EXIT
}

e2e_end() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

# A fresh SQLite database with the demo data: $db.
e2e_demo_database() { # admin
  db="$work/e2e.db"
  "$1" --database "sqlite://$db" init >/dev/null
  "$1" --database "sqlite://$db" demo >/dev/null
}

# Starts Xvfb on a free display and the program on it; extra arguments go to the program.
e2e_start() { # crm [arguments...]
  local crm=$1
  shift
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

# Logs the demo desk user in with the keyboard and waits for the main window.
e2e_login() {
  local login welcome
  login=$(find_window '^QVT CRM PORTAL$') || fail "no login window"
  xdotool windowfocus --sync "$login"
  sleep 0.5
  [ "${1:-}" = "shots" ] && import -window root "$shots/login.png"
  # User id, Enter to the password, password, Enter to LOGIN, Space presses it.
  xdotool type --delay 40 '9876500001'
  xdotool key Return
  xdotool type --delay 40 'desk@123'
  xdotool key Return
  xdotool key space
  welcome=$(find_window '^QVT CRM$') || fail "no welcome message"
  sleep 0.3
  [ "${1:-}" = "shots" ] && import -window root "$shots/welcome.png"
  xdotool windowfocus --sync "$welcome"
  xdotool key Return
  find_window '^ZARU BROADBAND SERVICE$' >/dev/null || fail "no main window"
  sleep 1
}
