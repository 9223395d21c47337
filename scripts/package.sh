#!/usr/bin/env bash
# Builds the release tree in build-release/ and packs it as a .deb there.
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
"$root/scripts/setup.sh" build package
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" >/dev/null
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/huewick_*.deb
