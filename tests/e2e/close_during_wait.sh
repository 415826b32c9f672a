#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database, with a gateway that holds its answers:
# a close asked for while the fault desk waits for the gateway. The desk's own close is held
# until the wait ends, then the desk goes (no empty frame stays) and the menu opens a fresh,
# working desk; the main window's close is held the same way, then the program ends with the
# user logged out. Screenshots go to $QVT_E2E_SCREENSHOTS when it is set.
set -euo pipefail
crm=$1
admin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
e2e_start close_during_wait

# The mail server and the gateway; the gateway holds every answer while $hold exists.
hold="$work/hold"
e2e_start_mail_and_gateway "$hold"
cat >"$work/qvt.ini" <<INI
[Smtp]
Server=127.0.0.1
Port=$smtp_port
Tls=none
From=noc@qvt.example
[Notification]
SmsGatewayHost=127.0.0.1:$gateway_port
WhatsAppHost=http://127.0.0.1:$gateway_port
WhatsAppInstance=12345
[Network]
HttpTimeoutSeconds=60
INI
chmod 600 "$work/qvt.ini"

e2e_run_program --config "$work/qvt.ini"
crm_pid=${pids[-1]}

requests() { [ -s "$work/gateway.jsonl" ] && wc -l <"$work/gateway.jsonl" || echo 0; }
# Waits until the gateway has received more than $1 requests.
wait_request() { for _ in $(seq 100); do [ "$(requests)" -gt "$1" ] && return 0; sleep 0.1; done; return 1; }
mails() { grep -c '^{' "$work/mail.jsonl" || true; }
wait_mails() { for _ in $(seq 150); do [ "$(mails)" -ge "$1" ] && return 0; sleep 0.1; done; return 1; }
# The colour of one pixel of the screen, as "r g b".
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | xargs; }
# True when the pixel is the main window's dark background (no screen or empty frame over it).
background_at() { local r g b; read -r r g b <<<"$(pixel "$1" "$2")"; [ "$r" -lt 60 ] && [ "$g" -lt 90 ] && [ "$b" -lt 120 ]; }
open_fault_desk() {
  xdotool mousemove 25 12 click 1 # OPEN
  sleep 0.8
  xdotool mousemove 65 117 click 1 # BTS FAULT
  sleep 1.5
}
# Loads fault $1 by its number, types the update $2 and presses UPDATE FT; No to the reminder.
update_fault() {
  xdotool mousemove 90 156 click 1
  sleep 0.3
  xdotool type --delay 30 "$1"
  xdotool key Tab
  sleep 0.8
  xdotool type --delay 20 "$2"
  xdotool key Tab space
  sleep 0.8
  xdotool key alt+n # SEND REMINDER TO ZARU: No
}

e2e_log_in
main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
sleep 1
[ "$(sql "select STATUS from CRM where CRM_ID='9876500001'")" = ACTIVE ] || fail "the user is not logged in"
n=$(sql "select min([FAULT ID]) from BTS_FAULT where STATUS='OPEN'")
[ -n "$n" ] && [ "$n" != None ] || fail "the demo data has no open fault"

# 1. The desk's own close during the wait.
open_fault_desk
shot wait-desk-opened
touch "$hold"
seen=$(requests)
update_fault "$n" 'first update, gateway slow'
wait_request "$seen" || fail "the update sent nothing to the gateway"
sleep 0.5
shot wait-desk-waiting
[[ "$(sql "select FAULT from BTS_FAULT where [FAULT ID]=$n")" == *"first update, gateway slow"* ]] || fail "the update was not stored"
xdotool mousemove 1355 12 click 1 # the close button of the maximised desk, at the right end of the menu bar
sleep 1
shot wait-desk-close-held
background_at 683 600 && fail "the desk closed in the middle of its wait"
rm -f "$hold"
wait_mails 1 || fail "the update mail did not go out after the wait"
sleep 1.5
shot wait-desk-closed-after-wait
background_at 683 600 || fail "the desk (or an empty frame) is still shown after the wait: $(pixel 683 600)"

# The menu opens a fresh desk that works: the next update is stored and announced.
open_fault_desk
shot wait-desk-reopened
background_at 683 600 && fail "BTS FAULT did not open again"

# 2. The main window's close during the wait.
touch "$hold"
seen=$(requests)
update_fault "$n" 'second update from the new desk'
wait_request "$seen" || fail "the reopened desk sent nothing to the gateway"
[[ "$(sql "select FAULT from BTS_FAULT where [FAULT ID]=$n")" == *"second update from the new desk"* ]] || fail "the reopened desk stored nothing"
/usr/bin/python3 "$here/close_window.py" "$main"
sleep 1
shot wait-main-close-held
kill -0 "$crm_pid" 2>/dev/null || fail "the program ended in the middle of the wait"
[ "$(sql "select STATUS from CRM where CRM_ID='9876500001'")" = ACTIVE ] || fail "logged out before the wait ended"
rm -f "$hold"
for _ in $(seq 150); do kill -0 "$crm_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$crm_pid" 2>/dev/null && { shot wait-main-still-open; fail "the main window stayed open after the wait"; }
[ "$(sql "select STATUS||' '||MAC from CRM where CRM_ID='9876500001'")" = "INACTIVE NA" ] || fail "the user is still logged in: $(sql "select STATUS, MAC from CRM where CRM_ID='9876500001'")"
[ "$(mails)" -ge 2 ] || fail "the second update mail did not go out"
echo "e2e close_during_wait: both closes held until the wait ended; the desk reopened and worked; logged out at the end; screenshots in $shots"
