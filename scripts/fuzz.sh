#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang and libFuzzer) beside the game's build and runs each
# for a short while from its seeds: DH_FUZZ_SECONDS seconds each (default 6). The game's build
# (DH_GAME_BUILD, default build/) must exist; scripts/test.sh makes it first. A crash, a sanitizer
# report or a reader that breaks its promise fails the run, the input kept in build-fuzz/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${DH_GAME_BUILD:-$here/build}"
out="$here/build-fuzz"
seconds="${DH_FUZZ_SECONDS:-6}"
jobs="$(nproc)"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S "$here/fuzz" -B "$out" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDH_GAME_BUILD="$game" "${launcher[@]}" >/dev/null
cmake --build "$out" -j"$jobs"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/artifacts" "$work/config"
# The configuration as it comes from the server: the shipped sample, scrambled, and as text.
cp "$here/content/resources/Config/dunehopper_v2.json" "$work/config/"
"$game/dunehopper_configtool" scramble "$here/content/resources/Config/dunehopper_v2.json" \
  "$work/config/dunehopper_v2.android" >/dev/null

# target, largest input (the reader's real limit), seed folders
run() {
  local target="$1" max="$2"
  shift 2
  mkdir -p "$work/corpus_$target"
  echo "--- fuzz_$target for ${seconds} s (inputs up to $max bytes)"
  (cd "$work" && "$out/fuzz_$target" -max_total_time="$seconds" -max_len="$max" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=0 -artifact_prefix="$out/artifacts/$target-" \
    "$work/corpus_$target" "$@" 2>"$work/$target.log") || {
    tail -n 60 "$work/$target.log"
    echo "fuzz_$target failed; the input is in $out/artifacts/"
    exit 1
  }
  grep -E "^Done [0-9]+ runs" "$work/$target.log" || true
}
run level_file $((256 * 1024)) "$here/content/levels"
run design_text $((64 * 1024)) "$here/fuzz/seeds/design_text"
run config $((1024 * 1024)) "$work/config"
run server_reply $((16 * 1024 * 1024)) "$here/fuzz/seeds/server_reply"
run ntp_packet 65536 "$here/fuzz/seeds/ntp_packet"
run server_request $((2 * 1024 * 1024)) "$here/fuzz/seeds/server_request"
