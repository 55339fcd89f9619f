#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test twice: each test alone through
# ctest, then the whole test binary in one process, so that state one test leaves behind for the
# next fails here too.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)"
cd "$here/build"
ctest --output-on-failure -j"$(nproc)" "$@"
echo "--- the whole test binary in one process"
"$here/build/tests/dunehopper_tests" --gtest_brief=1
