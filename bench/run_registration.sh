#!/usr/bin/env bash
# Builds and runs the registration benchmark: SQLite networks of 10,000 to 1,000,000 customers
# (generated once into the temporary folder) and eight desks on a throwaway PostgreSQL server.
# Results: bench/results/registration.json and registration-summary.json.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# shellcheck disable=SC2086
install_packages $BUILD_PACKAGES postgresql
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD_DIR" -j2 bench_registration
. scripts/postgres.sh
start_test_postgres
trap stop_test_postgres EXIT
"$BUILD_DIR/bench/bench_registration" --benchmark_out=bench/results/registration.json "$@"
