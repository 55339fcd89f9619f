#!/usr/bin/env bash
# Runs the sync server's PostgreSQL cases inside a throw-away cluster made by pg_virtualenv
# (Debian's postgresql-common). Where no cluster can be made, the cases run anyway and each one
# reports itself skipped with the reason; this script then exits 77, which ctest shows as skipped.
set -uo pipefail
tests="$1"
filter='*/Postgres'
if ! command -v pg_virtualenv >/dev/null 2>&1; then
  echo "PostgreSQL cases skipped: pg_virtualenv is not installed (postgresql-common, postgresql)"
  "$tests" --gtest_filter="$filter"
  exit 77
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Run as root, pg_virtualenv makes its cluster in the system's own configuration, under one fixed
# name, so two runs on one machine collide; its private-folder mode (what it does for other users)
# with a port of this run's own keeps runs apart.
export NONROOT=1
export PGPORT=$(( 40000 + $$ % 20000 ))
# The marker tells a cluster that would not start apart from cases that failed.
pg_virtualenv -i --no-sync -- bash -c 'echo "postgresql ready"; exec "$0" --gtest_filter="$1"' "$tests" "$filter" \
  2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if ! grep -q "^postgresql ready" "$log"; then
  echo "PostgreSQL cases skipped: pg_virtualenv could not start a cluster (see above)"
  "$tests" --gtest_filter="$filter"
  exit 77
fi
exit "$status"
