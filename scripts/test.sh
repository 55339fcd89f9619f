#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest (each test alone),
# then the whole test binary in one process, so that state one test leaves behind for the next
# fails here too (three times over, so that state a test leaves for its own next run fails too),
# then runs the fuzz targets of the readers of outside bytes for a short while (scripts/fuzz.sh);
# then builds the game and its tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan, without the benchmarks) and runs the whole suite
# again under them. Any report of a sanitizer fails its test. DH_SKIP_SANITIZERS=1 leaves the
# last pass out (a quick local run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
jobs="$(nproc)"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$here/build" -j"$jobs"
(cd "$here/build" && ctest --output-on-failure -j"$jobs" "$@")
echo "--- the whole test binary in one process"
# The PostgreSQL cases need the throw-away cluster of their own ctest entry. One process for the
# whole suite fails a test that leans on state another test left behind for the whole process.
"$here/build/tests/dunehopper_tests" --gtest_brief=1 --gtest_filter='-*/Postgres'
echo "--- the test binary three times over in each process, the tests shared among $jobs processes"
# Repeating the tests in one process fails a test that leans on state an earlier run of itself
# left behind; the processes share the tests out (gtest's shards) so that this takes minutes.
pids=()
for ((shard = 0; shard < jobs; shard++)); do
  GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$shard" \
    "$here/build/tests/dunehopper_tests" --gtest_brief=1 --gtest_filter='-*/Postgres' --gtest_repeat=3 \
    >"$here/build/repeat_shard_$shard.log" 2>&1 &
  pids+=("$!")
done
failed=0
for ((shard = 0; shard < jobs; shard++)); do
  if ! wait "${pids[$shard]}"; then
    failed=1
    echo "--- shard $shard of $jobs failed:"
    grep -E "FAILED|Failure|rror" "$here/build/repeat_shard_$shard.log" | head -n 40 || true
  fi
done
if [[ "$failed" != 0 ]]; then exit 1; fi
echo "--- the fuzz targets, a short while each"
bash "$here/scripts/fuzz.sh"

if [[ "${DH_SKIP_SANITIZERS:-0}" == 1 ]]; then exit 0; fi
# Optimised a little (-O1) so the long physics runs stay quick; frame pointers keep the reports
# readable; an undefined-behaviour report stops the test like an address error does.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DDH_BUILD_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
cd "$here/build-asan"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --output-on-failure -j"$jobs" "$@"
