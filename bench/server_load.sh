#!/usr/bin/env bash
# Load runs of the sync server on 127.0.0.1, bounded in time: "profile_check" and durable
# "profile_sync" on SQLite, then on PostgreSQL in a throw-away cluster (pg_virtualenv) with
# fsync on, so every answered write is on disk. Prints the machine's load before each run, since
# figures measured while others compile come out low.
#   bench/server_load.sh [BUILD_DIR] [SECONDS] [CONNECTIONS]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
seconds="${2:-10}"
connections="${3:-64}"
server="$build/dunehopper_server"
load="$build/dunehopper_server_load"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo '{"rate_limits": {"per_address": {"per_second": 0}, "per_device": {"per_second": 0}}}' > "$work/settings.json"

# run_server DB: starts the server, sets $pid and $port.
run_server() {
  "$server" --listen 127.0.0.1:0 --db "$1" --settings "$work/settings.json" --log-level warning \
    > "$work/out" 2> "$work/err" &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$work/out")
  [ -n "$port" ] || { cat "$work/err"; exit 1; }
}

runs() {
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
  "$load" --port "$port" --mode check --connections "$connections" --seconds "$seconds" --devices 2000
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$load" --port "$port" --mode sync --connections "$connections" --seconds "$seconds"
}

if [ "${DH_LOAD_IN_PG:-}" = 1 ]; then
  echo "== PostgreSQL $(psql -Atc 'show server_version'), fsync $(psql -Atc 'show fsync'), synchronous_commit $(psql -Atc 'show synchronous_commit')"
  run_server "postgresql:///postgres"
  runs
  kill "$pid"; wait "$pid"
  exit 0
fi

echo "== SQLite (WAL, synchronous=FULL)"
run_server "sqlite:$work/load.db"
runs
kill "$pid"; wait "$pid"

if command -v pg_virtualenv >/dev/null 2>&1; then
  DH_LOAD_IN_PG=1 pg_virtualenv -o fsync=on -o synchronous_commit=on -o max_connections=300 \
    -- bash "$here/bench/server_load.sh" "$build" "$seconds" "$connections" 2>&1 | sed -n '/== PostgreSQL/,$p'
else
  echo "== PostgreSQL: skipped, pg_virtualenv is not installed"
fi
