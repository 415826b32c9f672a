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
screen=1600x900
. "$(dirname "$0")/session.sh"
log_in 9876500002 'noc@123'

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
