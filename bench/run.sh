#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Runs every benchmark and prints its figures.
#   bench/run.sh [--quick] [BUILD_DIR]
# Without a build directory it builds a Release tree in build-bench first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quick=
[[ "${1:-}" == --quick ]] && { quick=1; shift; }
build=${1:-}
if [[ -z "$build" ]]; then
    build=$here/../build-bench
    "$here/../scripts/setup.sh" build run test bench
    cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build"
fi

scratch=$(mktemp -d)
cleanup() {
    for pid in "${x_pid:-}" "${bus_pid:-}"; do [[ -n $pid ]] && kill "$pid" 2>/dev/null; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
source "$here/xvfb.sh"
bench_session "$scratch"

runs=15 iterations=()
[[ -n "$quick" ]] && { runs=2; iterations=(-iterations 20); export HUEWICK_BENCH_QUICK=1; }

echo "== start-up (Xvfb, no window manager)"
"$build/bench/startup" $runs "$build/app/huewick" "$build/bench/floor"
echo "== one slider change with repaint, and ColorToCode (offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_change" "${iterations[@]}" | grep -E -A1 '^RESULT'
if [[ -z "$quick" ]] && command -v valgrind >/dev/null; then
    # Times here move with the machine's load; the instruction count does not.
    echo "== the same, in instructions (callgrind)"
    QT_QPA_PLATFORM=offscreen "$build/bench/bench_change" -callgrind -iterations 50 2>&1 |
        grep -E -A1 '^RESULT' | grep -v '^--'
fi
echo "== chooser opening (Xvfb)"
"$build/bench/bench_chooser" | grep '^chooser'
if [[ -z "$quick" ]]; then
    echo "== the X11 screen pick (Xvfb of 3840x2160 and 7680x2160)"
    bash "$here/x11_pick.sh" "$build"
fi
