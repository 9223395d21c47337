#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Where start-up goes: times each phase of Huewick's and the empty window's
# start with uprobes (perf, as root) and prints the medians, in ms.
#   bench/phases.sh [RUNS] [BUILD_DIR]
# Without a build directory it builds the Release tree in build-bench first.
# Phases: exec to main, QApplication's constructor, building the window
# (TForm1's constructor), and from there to the map request; each column is
# its own median, so they need not add up to the last.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-8}
build=${2:-$here/../build-bench}
# 77: this machine cannot place uprobes (the test runner's "skipped").
[[ $(id -u) -eq 0 ]] || { echo "phases: uprobes need root" >&2; exit 77; }
"$here/../scripts/setup.sh" build run test bench
if [[ $# -lt 2 ]]; then
    cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build"
fi
tracefs=/sys/kernel/tracing
[[ -e $tracefs/uprobe_events ]] || mount -t tracefs nodev "$tracefs" 2>/dev/null || true
[[ -w $tracefs/uprobe_events ]] || { echo "phases: this kernel offers no uprobes" >&2; exit 77; }

lib() { readlink -f "$(ldconfig -p | awk -v n="$1" '$1 == n && !p { p = $NF } END { print p }')"; }
# A symbol's offset in a file (further arguments go to nm, -D for a library's
# exports); awk reads nm to the end, so pipefail sees no SIGPIPE.
offset() {
    local file=$1 symbol=$2
    shift 2
    nm --defined-only "$@" "$file" | awk -v s="$symbol" '$3 == s && !o { o = "0x" $1 } END { print o }'
}

widgets=$(lib libQt6Widgets.so.6)
xcb=$(lib libxcb.so.1)
qapp=$(offset "$widgets" '_ZN12QApplicationC2ERiPPci@@Qt_6' -D)
map=$(offset "$xcb" xcb_map_window -D)
group=huewick_phases
probes=(
    "p:$group/main $build/app/huewick:$(offset "$build/app/huewick" main)"
    "p:$group/floor_main $build/bench/floor:$(offset "$build/bench/floor" main)"
    "r:$group/qapp $widgets:$qapp"
    "r:$group/window $build/app/huewick:$(offset "$build/app/huewick" _ZN6TForm1C2EP7QWidget)"
    "p:$group/map $xcb:$map"
)

scratch=$(mktemp -d)
cleanup() {
    for p in "${probes[@]}"; do
        p=${p%% *}
        echo "-:${p#*:}" >>"$tracefs/uprobe_events" 2>/dev/null || true
    done
    for pid in "${x_pid:-}" "${bus_pid:-}"; do [[ -n $pid ]] && kill "$pid" 2>/dev/null; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
for p in "${probes[@]}"; do
    [[ $p == *: ]] && { echo "phases: no symbol for '$p'" >&2; exit 1; }
    echo "$p" >>"$tracefs/uprobe_events"
done

source "$here/xvfb.sh"
bench_session "$scratch"

# One line per run: the time of each phase's end after exec, in ms.
sample() {
    perf record -q -e sched:sched_process_exec -e "$group:*" -o "$scratch/perf.data" \
        timeout -s TERM 1 "$1" >/dev/null 2>&1 || true
    perf script -i "$scratch/perf.data" -F comm,time,event 2>/dev/null | awk '
        /sched_process_exec/ && $1 != "timeout" && !t0 { t0 = $2 + 0; next }
        !t0 { next }
        { ev = $3; sub(/:$/, "", ev); sub(/.*:/, "", ev); sub(/^floor_/, "", ev)
          if (!(ev in at)) at[ev] = ($2 - t0) * 1000 }
        ev == "map" { exit }
        END { w = ("window" in at) ? at["window"] : at["qapp"]
              printf "%.2f %.2f %.2f %.2f %.2f\n", at["main"], at["qapp"] - at["main"],
                     w - at["qapp"], at["map"] - w, at["map"] }'
}

median() {
    sort -n | awk '{ v[NR] = $1 }
        END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for i in $(seq "$runs"); do
    sample "$build/app/huewick" >>"$scratch/huewick"
    sample "$build/bench/floor" >>"$scratch/floor"
done
# Every run must have seen every phase end, or the probes missed.
if awk 'NF != 5 || $5 <= 0 { bad = 1 } END { exit !bad }' "$scratch/huewick" "$scratch/floor"; then
    echo "phases: a run missed a probe:" >&2
    cat "$scratch/huewick" "$scratch/floor" >&2
    exit 1
fi
printf '%-14s %13s %13s %13s %13s %13s\n' "" "exec to main" "QApplication" "window" "to map" "exec to map"
for name in huewick floor; do
    printf '%-14s' "$([[ $name == floor ]] && echo "empty window" || echo huewick)"
    for column in 1 2 3 4 5; do
        printf ' %13s' "$(cut -d' ' -f"$column" "$scratch/$name" | median)"
    done
    echo
done
echo "(medians of $runs alternating runs, ms; uprobes add a few µs each)"
