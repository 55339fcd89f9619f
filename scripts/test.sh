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
echo "--- the whole test binary in one process, three times over"
# The PostgreSQL cases need the throw-away cluster of their own ctest entry. Repeating the whole
# suite in one process fails a test that leans on state an earlier run of it (or another test)
# left behind for the whole process.
"$here/build/tests/dunehopper_tests" --gtest_brief=1 --gtest_filter='-*/Postgres' --gtest_repeat=3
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
