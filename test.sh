#!/usr/bin/env bash
# Installs what the tests need, builds, starts a throwaway PostgreSQL server for the
# integration tests, runs every test with CTest and stops the server again.
# Exits non-zero when anything fails. Extra arguments go to ctest (for example -R login).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
install_packages $BUILD_PACKAGES $TEST_PACKAGES

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR"

# A PostgreSQL server of our own, on a free port, and a pgbouncer in transaction mode in front
# of it, gone when this script ends.
. scripts/postgres.sh
start_test_postgres
trap stop_test_postgres EXIT
start_test_pgbouncer
# Every PostgreSQL row runs: one that finds no server fails rather than skips.
export QVT_TEST_REQUIRE_POSTGRES=1

ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j"$(nproc)" "$@"
