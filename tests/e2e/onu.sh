#!/usr/bin/env bash
# The ONU screen in the real program under Xvfb on a fresh demo database: log in, open
# "ONU CONFIGURATION" from the menu, find a demo customer by his customer id, open his
# ONU's status page from a local OLT management server, store new Wi-Fi settings and find
# them in the database. As root, the web pane's engine starts without help from outside.
# Driven from the keyboard; screenshots go to $QVT_E2E_SCREENSHOTS when it is set.
set -euo pipefail
crm=$1
admin=$2
. "$(dirname "$0")/common.sh"
e2e_start onu

# The OLT management server: every page answers with a small HTML page naming what was asked.
cat >"$work/olt_server.py" <<'PY'
import http.server, sys, html
class Pages(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], "a") as log:
            log.write(self.path + "\n")
        body = ("<html><body style='font-family:sans-serif'><h2>OLT MANAGEMENT: ONU STATUS</h2>"
                "<p>ONLINE, RX POWER -18.2 dBm</p><p>" + html.escape(self.path) + "</p></body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Pages)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_port))
server.serve_forever()
PY
python3 "$work/olt_server.py" "$work/port" "$work/requests.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
printf '[Olt]\nOltServerBaseAddress=http://127.0.0.1:%s\n' "$(cat "$work/port")" >"$work/qvt-crm.ini"
chmod 600 "$work/qvt-crm.ini"

# Run as root (as CI runs) the program itself starts the browser engine without its sandbox,
# which the engine refuses there: nothing is set for it. Another user gets the engine's
# sandbox, which a container may not offer, so there it is switched off here.
if [ "$(id -u)" -eq 0 ]; then
  unset QTWEBENGINE_DISABLE_SANDBOX QTWEBENGINE_CHROMIUM_FLAGS
else
  export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
fi
e2e_run_program --config "$work/qvt-crm.ini"
stored_wifi() {
  /usr/bin/python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(\"select [cpe type] from cdata where id='ravi.sharma@ftth'\").fetchone()[0])" "$db"
}

e2e_log_in
main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
sleep 1

# OPEN, then the seventh entry "ONU CONFIGURATION" (by its place: which entries above it are
# enabled does not matter).
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 25 12 click 1
sleep 0.5
import -window root "$shots/onu-menu.png"
xdotool mousemove 99 161 click 1
sleep 1.5
import -window root "$shots/onu-opened.png"

# The search box has the focus: the customer id with a stray blank, Tab to SEARCH (Enter
# goes from box to box only), Space presses it.
xdotool type --delay 30 'ravi.sharma@ftth '
xdotool key Tab
xdotool key space
sleep 1
import -window root "$shots/onu-found.png"

# After the search the focus is back in the search box (its text selected); CHECK ONU is two
# controls on, after SEARCH.
xdotool key Tab Tab
xdotool key space
for _ in $(seq 100); do grep -q 'onu_status.php' "$work/requests.log" 2>/dev/null && break; sleep 0.1; done
grep -qx '/olt/onu_status.php?ip=10.1.1.1&mac=CC:2D:E0:0C:11:5A' "$work/requests.log" || fail "status page asked as: $(cat "$work/requests.log" 2>/dev/null)"
sleep 3
import -window root "$shots/onu-status-page.png"

# WIFI NAME and WIFI PASSWORD clicked as an operator would (the window fills the screen),
# new values typed over the old, then Tab to UPDATE and Space.
xdotool mousemove 280 446 click 1
xdotool key ctrl+a
xdotool type --delay 30 'E2E Home Net'
xdotool mousemove 280 474 click 1
xdotool key ctrl+a
xdotool type --delay 30 'e2e&pass#1'
xdotool key Tab
xdotool key space
updated=$(find_window '^QVT FTTH$') || fail "no message after the Wi-Fi UPDATE"
sleep 0.3
import -window root "$shots/onu-wifi-updated.png"
xdotool windowfocus --sync "$updated"
xdotool key Return
sleep 0.5
import -window root "$shots/onu-after.png"

wifi=$(stored_wifi)
[ "$wifi" = "E2E-Home-Net/e2e&pass#1" ] || fail "Wi-Fi settings stored as: $wifi"
echo "e2e onu: customer found, status page shown, Wi-Fi settings stored; screenshots in $shots"
