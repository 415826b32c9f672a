#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database, with a local SMTP server and a local
# stand-in for the SMS and WhatsApp gateways: open a fault on the fault desk, see its mail
# arrive, update it, close it and watch it leave the open-fault list. Driven from the keyboard
# (and the mouse for the menu and the number box). Screenshots go to $QVT_E2E_SCREENSHOTS
# when it is set.
set -euo pipefail
crm=$1
admin=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
e2e_start faults

# The mail server and the gateways.
e2e_start_mail_and_gateway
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
FaultOpenCcList=";noc1@qvt.example;noc2@qvt.example;noc3@qvt.example"
FaultUpdateCcList=";noc1@qvt.example"
NocPhoneList=0141-1111/0141-2222/0141-3333
INI
chmod 600 "$work/qvt.ini"

e2e_run_program --config "$work/qvt.ini"

# Waits until the mail server has received a message whose subject is $1.
wait_mail() {
  for _ in $(seq 100); do
    /usr/bin/python3 - "$work/mail.jsonl" "$1" <<'PY' && return 0
import json, sys
for line in open(sys.argv[1]):
    if line.startswith("{") and json.loads(line)["subject"] == sys.argv[2]:
        sys.exit(0)
sys.exit(1)
PY
    sleep 0.1
  done
  return 1
}
# Opens the list that has the focus and chooses its first entry (or the n-th).
choose_first() { xdotool key alt+Down; sleep 0.3; for _ in $(seq "${1:-1}"); do xdotool key Down; done; xdotool key Return; sleep 0.5; }

e2e_log_in
find_window '^ZARU BROADBAND SERVICE$' >/dev/null || fail "no main window"
sleep 1

# OPEN -> BTS FAULT (the fifth entry of the menu).
xdotool mousemove 25 12 click 1
sleep 0.8
xdotool mousemove 65 117 click 1
sleep 1.5
shot faults-desk

# Circle, SSA, site, equipment: the first entry of each; the fault type AP DOWN. The focus
# starts in the circle list; Tab goes on through the lists to OPEN FAULT.
choose_first; xdotool key Tab
choose_first; xdotool key Tab
choose_first; xdotool key Tab
choose_first; xdotool key Tab
choose_first 4
shot faults-selected
before=$(sql "select count(*) from BTS_FAULT")
xdotool key Tab Tab space
sleep 1
shot faults-opened
xdotool key Return # "Fault Submitted Successfully with FT No..."
sleep 0.5
shot faults-reminder
xdotool key alt+y # SEND REMINDER TO ZARU: Yes
n=$(sql "select max([FAULT ID]) from BTS_FAULT")
[ "$(sql "select count(*) from BTS_FAULT")" = $((before + 1)) ] || fail "no fault stored"
[ "$(sql "select STATUS from BTS_FAULT where [FAULT ID]=$n")" = "OPEN" ] || fail "fault $n is not OPEN"
history=$(sql "select FAULT from BTS_FAULT where [FAULT ID]=$n")
[[ "$history" == *"FAULT OPEN BY: ASHA VERMA"* ]] || fail "history of fault $n: $history"
circle=$(sql "select CIRCLE from BTS_FAULT where [FAULT ID]=$n")
ssa=$(sql "select SSA from BTS_FAULT where [FAULT ID]=$n")
site=$(sql "select [SITE NAME] from BTS_FAULT where [FAULT ID]=$n")
wait_mail "QVT##$circle##$ssa##$site##$n" || fail "the opening mail of fault $n did not arrive"
grep -q '"method": "GET", "path": "/api/swsendSingle.asp' "$work/gateway.jsonl" || fail "no SMS request"
shot faults-announced

# Update: the number (leaving the box loads the fault), the update text, UPDATE FT.
xdotool mousemove 90 156 click 1
sleep 0.3
xdotool type --delay 30 "$n"
xdotool key Tab
sleep 0.8
xdotool type --delay 20 'fibre cut near tower & splicing'
xdotool key Tab space
sleep 0.8
xdotool key alt+y
wait_mail "QVT##$circle##$ssa##$site##$n##UPDATE" || fail "the update mail of fault $n did not arrive"
shot faults-updated

# Close: the resolution, CLOSE FT, Yes.
xdotool mousemove 660 156 click 1
xdotool key ctrl+a
xdotool type --delay 20 'fibre spliced, site up'
xdotool key Tab Tab space
sleep 0.8
xdotool key alt+y
sleep 1
shot faults-closed
[ "$(sql "select STATUS from BTS_FAULT where [FAULT ID]=$n")" = "CLOSED" ] || fail "fault $n is not CLOSED"
history=$(sql "select FAULT from BTS_FAULT where [FAULT ID]=$n")
[ "$(grep -c -E 'FAULT OPEN BY|UPDATE BY|CLOSED BY' <<<"$history")" = 3 ] || fail "history of fault $n: $history"
echo "e2e faults: fault $n opened, mailed, updated and closed; screenshots in $shots"
