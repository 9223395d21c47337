#!/usr/bin/env bash
# Builds Huewick with its tests and runs them all. Every test that needs an
# X server starts its own Xvfb; the others run on Qt's offscreen platform.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HUEWICK_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" build run test

werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHUEWICK_WERROR=$werror ${HUEWICK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure --timeout 300 "$@"
