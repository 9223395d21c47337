#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The system chooser's screen pick under Wine, on a 3840x2160 screen: the
# chooser's first opening and later ones (a click on the window's button to
# the chooser's window mapped), with the pick's hook and without it (the
# last commit built again with the hook taken out), and the start of a pick
# (Alt+P to the full-screen window mapped). Times come from the X server's
# own events (bench/xlatency.c).
#   bench/wine_pick.sh [RUNS] BUILD   (BUILD: a Linux build with the bench)
set -euo pipefail
runs=9
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
xlatency=$build/bench/xlatency

# The program with the hook, and the same commit without it, built with the
# caller's cache (before the tests' private home is set up).
trees=$(mktemp -d)
trap 'rm -rf "$trees"' EXIT
for variant in hook nohook; do
    mkdir -p "$trees/$variant"
    git -C "$here/.." archive HEAD | tar -x -C "$trees/$variant"
done
sed -i 's/CC_RGBINIT | CC_ENABLEHOOK;/CC_RGBINIT;/' "$trees/nohook/chooser/colordialog_win.cpp"
! grep -q CC_ENABLEHOOK "$trees/nohook/chooser/colordialog_win.cpp"
for variant in hook nohook; do
    HUEWICK_WINDOWS_OUT=$trees/$variant/out bash "$trees/$variant/scripts/windows.sh" >"$trees/$variant.log" 2>&1 || {
        echo "the $variant build failed: $(tail -5 "$trees/$variant.log")" >&2
        exit 1
    }
done

source "$here/../tests/x11/lib.sh"
source "$here/../tests/windows/lib.sh"
trap 'stop_wine; cleanup; rm -rf "$trees"' EXIT

xvfb_size=3840x2160
start_x
echo "fonts: $(fc-list | wc -l) faces"
for variant in hook nohook; do
    rm -rf "$scratch/prefix"
    new_prefix
    unpack "$trees/$variant/out/Huewick-"*-win64.zip
    # The prefix's first start of any program is slower.
    start_wine_app; wmctrl -i -c "$wid"; expect_exit 0
    start_wine_app
    read -r ax ay <<<"$(window_origin "$wid")"
    open=click:$((ax + button1_x)),$((ay + button1_y))
    echo "== $variant: the chooser's first opening"
    "$xlatency" 1 200 "$open" key:Escape | tail -n 1
    echo "== $variant: the chooser's later openings"
    "$xlatency" "$runs" 200 "$open" key:Escape | tail -n 1
    if [[ $variant == hook ]]; then
        open_chooser
        echo "== the start of a pick on 3840x2160: Alt+P to the full-screen window"
        "$xlatency" "$runs" 3840 key:alt+p key:Escape | tail -n 1
        close_chooser Escape
    fi
    wmctrl -i -c "$wid"
    expect_exit 0
done
