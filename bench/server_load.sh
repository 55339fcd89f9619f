#!/usr/bin/env bash
# Load runs of the sync server on 127.0.0.1, bounded in time: "profile_check" and durable
# "profile_sync" on SQLite, then "planet_board" on SQLite with 100,000 entries on the board
# beside "profile_check" on the same server, then "profile_check" and "profile_sync" on PostgreSQL in a throw-away cluster (pg_virtualenv) with
# fsync on, so every answered write is on disk. Prints the machine's load before each run, since
# figures measured while others compile come out low.
# The durable writes run twice on each store: closed loop (each connection sends again when
# answered, so at saturation latency = connections / throughput) and paced at DH_LOAD_RATE
# writes a second over the same connections (default 3000; latency counted from when each
# write was due). Beside them stands the floor of the disk, measured in the same run: one
# connection committing one small row at a time (SQLite in WAL with synchronous=FULL, PostgreSQL
# with its default commit), and on PostgreSQL how many answered writes shared one WAL sync.
#   bench/server_load.sh [BUILD_DIR] [SECONDS] [CONNECTIONS]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
seconds="${2:-10}"
connections="${3:-64}"
server="$build/dunehopper_server"
load="$build/dunehopper_server_load"
# The figures are asked for a server on 8 cores: with enough cores the server (and PostgreSQL)
# keep to cores 0-7 and the load tool to the others, so the tool does not eat the server's share.
# DH_SERVER_CPUS and DH_LOAD_CPUS choose others; an empty DH_SERVER_CPUS pins nothing.
cores=${DH_CORES:-$(nproc)}
export DH_CORES=$cores
if [ -z "${DH_SERVER_CPUS+x}" ]; then
  if [ "$cores" -ge 12 ]; then DH_SERVER_CPUS=0-7; DH_LOAD_CPUS="8-$((cores - 1))"; else DH_SERVER_CPUS=""; fi
fi
server_pin=(); load_pin=(); workers=()
rate="${DH_LOAD_RATE:-3000}"
worker_count=$(nproc)
if [ -n "$DH_SERVER_CPUS" ]; then
  server_pin=(taskset -c "$DH_SERVER_CPUS")
  load_pin=(taskset -c "${DH_LOAD_CPUS:-$DH_SERVER_CPUS}")
  worker_count=$(taskset -c "$DH_SERVER_CPUS" nproc)
  workers=(--workers "$worker_count")
fi
shape=(--server-workers "$worker_count")
export DH_SERVER_CPUS DH_LOAD_CPUS
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The devices' first uploads carry their players' identity proofs, signed with a key the server trusts.
"$load" --make-identity-key "$work" || exit 1
key_url=https://load.dunehopper.test/load.pub.pem
echo '{"rate_limits": {"per_address": {"per_second": 0}, "per_device": {"per_second": 0}},
  "identity": {"trusted_keys": [{"url": "'$key_url'", "file": "load.pub.pem"}]}}' > "$work/settings.json"
identity=(--identity-key "$work/load.key.pem" --identity-url "$key_url")

# run_server DB: starts the server, sets $pid and $port.
run_server() {
  "${server_pin[@]}" "$server" --listen 127.0.0.1:0 --db "$1" --settings "$work/settings.json" \
    --log-level warning "${workers[@]}" > "$work/out" 2> "$work/err" &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
  port=$(sed -n 's/.*127.0.0.1:\([0-9]*\).*/\1/p' "$work/out")
  [ -n "$port" ] || { cat "$work/err"; exit 1; }
}

runs() {
  echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores; server on cpus ${DH_SERVER_CPUS:-all}, load tool on ${DH_LOAD_CPUS:-all}"
  "${load_pin[@]}" "$load" --port "$port" --mode check --connections "$connections" --seconds "$seconds" --devices 2000 \
    "${identity[@]}" "${shape[@]}"
  echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
  sync_run --mode sync --connections "$connections" --seconds "$seconds" "${identity[@]}" "${shape[@]}"
  echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
  sync_run --mode sync --connections "$connections" --seconds "$seconds" --rate "$rate" "${identity[@]}" "${shape[@]}"
}

# sync_run ARGS: a run of durable writes; on PostgreSQL also the WAL syncs they took.
sync_run() {
  local before=""
  [ "${DH_LOAD_IN_PG:-}" = 1 ] && before=$(wal_syncs)
  "${load_pin[@]}" "$load" --port "$port" "$@" | tee "$work/sync_out"
  if [ -n "$before" ]; then
    sleep 1.5  # the statistics reach the shared counters within a second
    local syncs=$(( $(wal_syncs) - before ))
    local answered=$(sed -n 's/.*s, \([0-9]*\) answered.*/\1/p' "$work/sync_out")
    echo "  WAL syncs during it: $syncs, $(awk -v a="${answered:-0}" -v s="$syncs" 'BEGIN { printf "%.1f", (s > 0 ? a / s : 0) }') answered writes a sync"
  fi
}
wal_syncs() { psql -Atc 'SELECT wal_sync FROM pg_stat_wal'; }

# floor DB-KIND DB: the disk's floor for one durable commit, on the server's cpus.
floor() {
  "${server_pin[@]}" "$load" --mode "floor-$1" --db "$2" --seconds "$(awk -v s="$seconds" 'BEGIN { print (s < 3 ? s : 3) }')"
}

if [ "${DH_LOAD_IN_PG:-}" = 1 ]; then
  echo "== PostgreSQL $(psql -Atc 'show server_version'), fsync $(psql -Atc 'show fsync'), synchronous_commit $(psql -Atc 'show synchronous_commit')"
  floor postgresql "postgresql:///postgres"
  run_server "postgresql:///postgres"
  runs
  kill "$pid"; wait "$pid"
  exit 0
fi

echo "== SQLite (WAL, synchronous=FULL)"
floor sqlite "$work/floor.db"
run_server "sqlite:$work/load.db"
runs
kill "$pid"; wait "$pid"

# The planet board as a full planet's panel asks for it: 100,000 players on Earth's board (times
# and distances, written straight into the stored table), each asking for its own place.
echo "== SQLite, planet_board with 100000 entries"
sqlite3 "$work/load.db" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
  INSERT OR REPLACE INTO board_results SELECT 'planet_1', 0, 'board-player-' || i, 'Player ' || i,
    CASE WHEN i % 3 = 0 THEN i * 7 ELSE 4611686018427387904 - i * 13 END, 0,
    CASE WHEN i % 3 = 0 THEN -1 ELSE i * 0.013 END, CASE WHEN i % 3 = 0 THEN i * 7 ELSE -1 END,
    '[]', '{}', 1700000000000 + i FROM n" || exit 1
run_server "sqlite:$work/load.db"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
"${load_pin[@]}" "$load" --port "$port" --mode check --connections "$connections" --seconds "$seconds" --devices 2000 \
  "${identity[@]}" "${shape[@]}"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
"${load_pin[@]}" "$load" --port "$port" --mode board --connections "$connections" --seconds "$seconds" --devices 100000 \
  "${shape[@]}"
kill "$pid"; wait "$pid"

if command -v pg_virtualenv >/dev/null 2>&1; then
  # Private-folder mode and a port of its own, so it never collides with another run (see
  # tests/server/run_postgres_tests.sh).
  DH_LOAD_IN_PG=1 NONROOT=1 PGPORT=$(( 40000 + $$ % 20000 )) "${server_pin[@]}" pg_virtualenv -o fsync=on -o synchronous_commit=on -o max_connections=300 \
    -- bash "$here/bench/server_load.sh" "$build" "$seconds" "$connections" 2>&1 | sed -n '/== PostgreSQL/,$p'
else
  echo "== PostgreSQL: skipped, pg_virtualenv is not installed"
fi
