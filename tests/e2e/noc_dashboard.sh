#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database: log in, open NOC DASHBOARD from the
# main menu with the keyboard, and see its figures. Screenshots go to $QVT_E2E_SCREENSHOTS
# when it is set.
set -euo pipefail
crm=$1
admin=$2
. "$(dirname "$0")/common.sh"
e2e_start noc
e2e_run_program
e2e_log_in

main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
xdotool windowfocus --sync "$main"
sleep 1
# The menu OPEN with Alt+O, then NOC DASHBOARD by its letter.
xdotool key alt+o
shot noc-menu
xdotool key n
sleep 3
shot noc-dashboard
[ -n "$(xdotool search --name 'NOC DASHBOARD' 2>/dev/null | head -n 1)" ] || fail "no NOC DASHBOARD window"
if grep -qi "warning\|error" "$work/app.log"; then fail "the program complained"; fi
echo "e2e noc dashboard: opened; screenshots in $shots"
