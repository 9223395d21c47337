#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The two commands on a real X server: copy to the X clipboard, a colour
# picked in the chooser's HTML field reaching swatch, code and sliders, and
# one picked from the screen.
source "$(dirname "$0")/lib.sh"
program=$1

start_x
start_app "$program"

click_at "$wid" $button2_x $button2_y
expect_clipboard 'color code'

# Pick #123456 by typing it, as a user would.
click_at "$wid" $button1_x $button1_y
wait_for_chooser
xdotool key alt+h ctrl+a
xdotool type '#123456'
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#123456'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#123456'

# Each slider stands at its channel: one step right on each shows it.
# From the copy button, Shift+Tab goes back through the code field and the
# chooser button to the blue slider.
xdotool key shift+Tab shift+Tab shift+Tab Right
expect_pixel "$wid" $swatch_x $swatch_y '#123457'
xdotool key shift+Tab Right
expect_pixel "$wid" $swatch_x $swatch_y '#123557'
xdotool key shift+Tab Right
expect_pixel "$wid" $swatch_x $swatch_y '#133557'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#133557'

# A colour picked from the screen, on a window of another program: X shows
# the whole screen, so Qt's own pick sees it. The patch lies in a corner, away
# from the chooser.
convert -size 120x120 xc:'#12ab34' "$scratch/patch.png"
display -title huewick-patch -geometry -20-20 "$scratch/patch.png" &
patch_pid=$!
patch=
for _ in $(seq 200); do
    patch=$(xdotool search --onlyvisible --name '^huewick-patch$' 2>/dev/null | head -n 1 || true)
    [[ -n $patch ]] && break
    sleep 0.05
done
[[ -n $patch ]] || fail "the patch's window did not appear"
expect_pixel "$patch" 60 60 '#12AB34'
click_at "$wid" $button1_x $button1_y
wait_for_chooser
xdotool key alt+p
sleep 0.3
xdotool mousemove --window "$patch" 60 60
sleep 0.3
xdotool click 1
sleep 0.3
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#12AB34'
kill "$patch_pid"
wait "$patch_pid" 2>/dev/null || true
xdotool windowfocus --sync "$wid" 2>/dev/null || true
click_at "$wid" $button2_x $button2_y
expect_clipboard '#12ab34'

wmctrl -i -c "$wid"
expect_exit 0
echo "PASS"
