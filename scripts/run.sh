#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when a display is
# available, headless otherwise. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target dunehopper -j"$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/dunehopper" "$@"
else
  exec "$here/build/dunehopper" --headless --frames 900 "$@"
fi
