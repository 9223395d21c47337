#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Every ordinary way of closing the window ends the program with status 0,
# before and after the chooser has been used.
source "$(dirname "$0")/lib.sh"
program=$1

start_x

close_box() {
    local ax ay
    read -r ax ay < <(window_origin "$wid")
    local top=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //' | cut -d, -f3 | tr -d ' ')
    # Openbox puts the close button last in the title bar.
    xdotool mousemove $((ax + 383 - 8)) $((ay - top / 2)) click 1
}
alt_f4() { xdotool key alt+F4; }
close_request() { wmctrl -i -c "$wid"; }

for way in close_box alt_f4 close_request; do
    for before in : use_chooser; do
        start_app "$program"
        xdotool key Left
        expect_pixel "$wid" $swatch_x $swatch_y '#FEFFFF'
        if [[ $before == use_chooser ]]; then
            click_at "$wid" $button1_x $button1_y
            wait_for_chooser
            xdotool key Escape
            wait_for_chooser_closed
            # A cancel writes the code but keeps the colour.
            expect_pixel "$wid" $swatch_x $swatch_y '#FEFFFF'
            xdotool windowfocus --sync "$wid" 2>/dev/null || true
        fi
        $way
        expect_exit 0
        echo "ok: $way after ${before/:/nothing}"
    done
done
echo "PASS"
