#!/usr/bin/env bash
# The real program under Xvfb on a fresh demo database: log in with the keyboard as a user
# would and reach the main window. Screenshots go to $QVT_E2E_SCREENSHOTS when it is set.
set -euo pipefail
crm=$1
admin=$2
. "$(dirname "$0")/common.sh"
e2e_start login
e2e_run_program
e2e_log_in shots

main=$(find_window '^ZARU BROADBAND SERVICE$') || fail "no main window"
sleep 1
import -window root "$shots/main.png"

# The user is now bound to this computer.
state=$(/usr/bin/python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(\"select STATUS, MAC<>'NA' from CRM where CRM_ID='9876500001'\").fetchone())" "$db")
[ "$state" = "('ACTIVE', 1)" ] || fail "CRM row after login: $state"
echo "e2e login: main window reached; screenshots in $shots"
