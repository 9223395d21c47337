#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds Huewick with its tests and runs them all. Every test that needs an
# X server starts its own Xvfb; the others run on Qt's offscreen platform.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize builds in build-asan with AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer, and runs the same tests there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
options=(-DHUEWICK_BUILD_TESTS=ON)
if [[ "${1:-}" == --sanitize ]]; then
    shift
    build=$root/build-asan
    options+=(-DHUEWICK_SANITIZE=ON -DHUEWICK_BUILD_BENCH=OFF)
else
    options+=(-DHUEWICK_BUILD_BENCH=ON)
fi
"$root/scripts/setup.sh" build run test package bench release wine

# CI makes every warning an error.
[[ "${CI:-}" == true ]] && options+=(-DHUEWICK_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure --timeout 600 -j2 "$@"
