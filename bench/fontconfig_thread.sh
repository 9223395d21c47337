#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# What start-up's fontconfig thread (app/Project1.cpp) buys: the program as
# committed against the same tree built without the thread, on two cores,
# idle and with a busy loop on each, with no platform theme, qt6ct's and
# GTK's. Then which thread loads fontconfig's configuration, and how often:
# where a platform theme asks for a font before the thread is done, the
# main thread loads a copy too and fontconfig keeps the first.
#   bench/fontconfig_thread.sh [RUNS]   (root, for perf's uprobes)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-21}
"$here/../scripts/setup.sh" build run test bench
scratch=$(mktemp -d)
busy=()
cleanup() {
    for pid in "${x_pid:-}" "${bus_pid:-}" "${busy[@]}"; do [[ -n $pid ]] && kill "$pid" 2>/dev/null; done
    wait 2>/dev/null || true
    perf probe -q -d 'probe_libfontconfig:*' 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The two programs, from the last commit.
git -C "$here/.." archive HEAD | tar -x -C "$scratch" --one-top-level=with
cp -r "$scratch/with" "$scratch/without"
sed -i -e '/std::thread fontconfig(/d' -e '/fontconfig.join();/d' "$scratch/without/app/Project1.cpp"
! grep -q 'std::thread fontconfig' "$scratch/without/app/Project1.cpp"
for tree in with without; do
    cmake -S "$scratch/$tree" -B "$scratch/$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH="$([[ $tree == with ]] && echo ON || echo OFF)" >/dev/null
    cmake --build "$scratch/$tree/build" >/dev/null
done
with=$scratch/with/build/app/huewick without=$scratch/without/build/app/huewick

source "$here/xvfb.sh"
bench_session "$scratch"
cores=$(( $(nproc) > 3 ? 2 : 0 )),$(( $(nproc) > 3 ? 3 : 1 ))
themes=("" qt6ct gtk3)
for load in idle busy; do
    if [[ $load == busy ]]; then
        for core in ${cores//,/ }; do
            taskset -c "$core" sh -c 'while :; do :; done' &
            busy+=($!)
        done
    fi
    for theme in "${themes[@]}"; do
        echo "== $load, platform theme ${theme:-none}: with the thread (first row), without (second)"
        QT_QPA_PLATFORMTHEME=$theme taskset -c "$cores" \
            "$scratch/with/build/bench/startup" "$runs" "$with" "$without" | sed -n 2,4p
    done
done
for pid in "${busy[@]}"; do kill "$pid"; done
busy=()

library=$(ldconfig -p | awk '/libfontconfig\.so\.1 /{ print $NF; exit }')
perf probe -q -d "probe_libfontconfig:*" 2>/dev/null || true
perf probe -q -x "$library" -a FcInitLoadConfigAndFonts
for theme in "${themes[@]}"; do
    for _ in $(seq "$runs"); do
        QT_QPA_PLATFORMTHEME=$theme perf record -q -o "$scratch/perf.data" -e probe_libfontconfig:FcInitLoadConfigAndFonts \
            -- timeout 1.5 taskset -c "$cores" "$with" >/dev/null 2>&1 || true
        perf script -i "$scratch/perf.data" -F pid,tid 2>/dev/null |
            awk '{ print ($1 == $2) ? "main" : "thread" }' | sort | paste -sd+ -
    done | sort | uniq -c | sed "s/^/loads of the configuration, platform theme ${theme:-none}: /"
done
