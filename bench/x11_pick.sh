#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The X11 screen pick, side by side in one run: on a root of 3840x2160 and
# of 7680x2160 (two 4K monitors' worth), the start of a pick (Alt+P to its
# full-screen window mapped, from the X server's own events, bench/xlatency.c);
# on 3840x2160, the CPU time a pointer move costs during a pick (MOVES moves,
# the program's utime and stime from /proc), against gpick's with its
# magnified view following the same moves, where gpick is installed; and
# the program's RSS before and after 20 picks.
#   bench/x11_pick.sh [RUNS] BUILD   (BUILD: a Linux build with the bench)
set -euo pipefail
runs=15 moves=500
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
xlatency=$build/bench/xlatency
program=$build/app/huewick

# CPU time of process $1's threads so far, in ms: the scheduler's count in
# nanoseconds (user and system time together), finer than the 10 ms ticks
# of utime and stime.
cpu_ms() {
    cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.3f", ns / 1e6 }'
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# moves_cpu PID: the ms of CPU process PID spends on $moves pointer moves,
# each to a pixel of its own, all in one xdotool run.
moves_cpu() {
    local pid=$1 before after i path=()
    for (( i = 0; i < moves; i++ )); do
        path+=(mousemove $(( 1000 + (i * 7) % 1500 )) $(( 600 + (i * 13) % 900 )))
    done
    before=$(cpu_ms "$pid")
    xdotool "${path[@]}"
    sleep 1 # the last moves' drawing
    after=$(cpu_ms "$pid")
    awk -v a="$after" -v b="$before" -v n="$moves" 'BEGIN { printf "%.3f ms a move (%d moves, %.1f ms)\n", (a - b) / n, n, a - b }'
}

for xvfb_size in ${HUEWICK_BENCH_SIZES:-3840x2160 7680x2160}; do
    (
        source "$here/../tests/x11/lib.sh"
        start_x --no-wm
        echo "== $xvfb_size"
        start_app "$program"
        click_at "$wid" $button1_x $button1_y
        wait_for_chooser
        before=$(rss_kb "$app_pid")
        echo "the start of a pick, Alt+P to its window mapped:"
        "$xlatency" "$runs" 3840 key:alt+p key:Escape | tail -n 1
        if [[ $xvfb_size == 3840x2160 ]]; then
            xdotool key alt+p
            sleep 0.5
            echo "huewick, CPU per pointer move during a pick: $(moves_cpu "$app_pid")"
            xdotool key Escape
            for _ in $(seq 20); do
                xdotool key alt+p
                sleep 0.3
                xdotool mousemove 1200 700 key Escape
                sleep 0.2
            done
            echo "huewick, VmRSS with the chooser open $before kB, after 30 picks $(rss_kb "$app_pid") kB"
            if command -v gpick >/dev/null; then
                gpick >"$scratch/gpick.log" 2>&1 &
                gpick_pid=$!
                sleep 3
                echo "gpick, CPU per pointer move: $(moves_cpu "$gpick_pid")"
                kill "$gpick_pid"
                wait "$gpick_pid" 2>/dev/null || true
            else
                echo "gpick: not installed"
            fi
        fi
        xdotool key Escape
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null || true
        app_pid=
    )
done
