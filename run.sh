#!/usr/bin/env bash
# Installs what is missing, builds, and starts QVT CRM. Without --database the program uses
# the embedded SQLite database in the per-user data folder, created with demo data on the
# first start (an existing database is never overwritten). Extra arguments go to qvt-crm,
# for example: ./run.sh --database postgresql://sa@db.example:5432/test
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
install_packages $BUILD_PACKAGES

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target qvt-crm qvt-crm-admin

explicit_db=no
for a in "$@"; do
  case "$a" in --database|--database=*|--config|--config=*) explicit_db=yes ;; esac
done
if [ "$explicit_db" = no ]; then
  data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/qvt-crm"
  db="$data_dir/qvt-crm.db"
  if [ ! -e "$db" ]; then
    mkdir -p "$data_dir"
    "$BUILD_DIR/src/qvt-crm-admin" --database "sqlite://$db" init
    "$BUILD_DIR/src/qvt-crm-admin" --database "sqlite://$db" demo
  fi
  set -- --database "sqlite://$db" "$@"
  echo "Demo logins (user id / password): 9876500001 / desk@123 and 9876500002 / noc@123"
fi
exec "$BUILD_DIR/src/qvt-crm" "$@"
