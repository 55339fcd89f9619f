#!/usr/bin/env bash
# Installs the Debian packages the game, the sync server, their tests and tools need; only what
# is missing. PostgreSQL is there for the server's tests, which run it in a throw-away cluster;
# lld links the large test and game binaries several times quicker than the default linker.
# dpkg-dev reads the programs' library dependencies for the Debian package, and the install
# test checks the desktop entry and the AppStream record with desktop-file-utils and appstream.
# clang and its runtime (libFuzzer) build the fuzz targets (scripts/fuzz.sh).
set -euo pipefail
PKGS=(g++ cmake make pkg-config git libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libsdl2-dev libx11-dev libsdl2-ttf-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev libstb-dev libcpp-httplib-dev
  fonts-dejavu-core xvfb xauth
  libboost-dev libpqxx-dev zlib1g-dev postgresql postgresql-common lld
  dpkg-dev desktop-file-utils appstream clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
