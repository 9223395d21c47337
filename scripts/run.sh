#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds Huewick and opens its window. Installs only what building and
# running need; scripts/test.sh adds the rest and reuses the same build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" build run
options=()
# A new build folder leaves out the tests and benchmarks, which need more
# packages; one that scripts/test.sh set up keeps them.
[[ -f $root/build/CMakeCache.txt ]] || options+=(-DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH=OFF)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$root/build" --target huewick
exec "$root/build/app/huewick"
