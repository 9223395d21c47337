#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A whole session (sliders, chooser with a new custom colour, a colour picked
# from the screen through the desktop's portal, copy, close) with HOME and
# every XDG folder in an empty folder leaves that folder empty, and strace
# sees the program open no file for writing anywhere. The portal is a
# stand-in, and WAYLAND_DISPLAY names a display that is not there, so that
# the program picks as in a Wayland session while it runs on the X server.
# With x11, the pick is the program's own on the X server instead, of a
# patch of another program's window (PATCH, tests/x11/patch.c).
#   nothing_written_x11.sh PROGRAM CLIPKEEPER
#   nothing_written_x11.sh PROGRAM PATCH x11
source "$(dirname "$0")/lib.sh"
program=$1 mode=${3:-portal}

start_x
empty=$scratch/empty
mkdir -m 700 "$empty"
wayland=()
if [[ $mode == x11 ]]; then
    "$2" 900 650 100 100 12ab34 >"$scratch/patch.log" 2>&1 &
    patch_pid=$!
    trap 'stop_tree $patch_pid; cleanup' EXIT
    wait_for_word "$scratch/patch.log" ready "$patch_pid" "the patch did not show"
else
    start_portal "$scratch/picks" green
    wayland=(WAYLAND_DISPLAY=huewick-none)
fi

# LeakSanitizer cannot run under ptrace; the other sessions check for leaks.
start_app env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" HOME="$empty" XDG_CONFIG_HOME="$empty" XDG_DATA_HOME="$empty" XDG_CACHE_HOME="$empty" \
    XDG_STATE_HOME="$empty" XDG_RUNTIME_DIR="$empty" "${wayland[@]}" \
    strace -f -ff -qq -o "$scratch/trace" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate \
    "$program"

xdotool key Left Tab Home
expect_pixel "$wid" $swatch_x $swatch_y '#FE00FF'
click_at "$wid" $button1_x $button1_y
wait_for_chooser
xdotool key alt+h ctrl+a
xdotool type '#abcdef'
xdotool key alt+a Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#ABCDEF'
click_at "$wid" $button1_x $button1_y
wait_for_chooser
xdotool key alt+p
if [[ $mode == x11 ]]; then
    for _ in $(seq 200); do
        [[ -n $(xdotool search --onlyvisible --classname '^huewick-pick$' 2>/dev/null) ]] && break
        sleep 0.05
    done
    xdotool mousemove 950 700 click 1
else
    wait_for_portal_lines pick 1 || fail "Alt+P asked the portal for no pick"
    grep -q '^pick x11:' "$scratch/picks" || fail "the pick named no X11 window as its parent: $(cat "$scratch/picks")"
fi
# The stand-in answers after 0.2 s; the chooser then shows the colour in
# its preview.
shown=0
for _ in $(seq 100); do
    import -silent -window "$dialog" "$scratch/chooser.png" 2>/dev/null &&
        shown=$(convert "$scratch/chooser.png" -fill black +opaque '#12AB34' -fill white -opaque '#12AB34' \
            -format '%[fx:mean > 0]' info:)
    [[ $shown == 1 ]] && break
    sleep 0.05
done
[[ $shown == 1 ]] || fail "the chooser never showed the portal's colour #12AB34"
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#12AB34'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#12ab34'
wmctrl -i -c "$wid"
expect_exit 0
[[ $mode == x11 ]] || stop_portal

left=$(find "$empty" -mindepth 1)
[[ -z "$left" ]] || fail "files left behind: $left"
# Writes, creations, renames and removals of files; /dev and /proc are not files.
# One trace file per thread (-ff), so no call is split around another thread's.
cat "$scratch"/trace.* >"$scratch/trace"
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(|mkdir|rename|link\(|linkat|symlink|unlink|truncate' "$scratch/trace" |
    grep -v -E '"/(dev|proc)/' | grep -v ' = -1 ' || true)
[[ -z "$writes" ]] || fail "the program wrote: $writes"
echo "opened for reading only: $(grep -c 'openat' "$scratch/trace") opens"
echo "PASS"
