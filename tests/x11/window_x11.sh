#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The built window on a real X server: its caption, size, frame and icon, and
# a key press reaching the focused slider and the swatch on screen.
source "$(dirname "$0")/lib.sh"
program=$1

start_x
start_app "$program"

name=$(xprop -id "$wid" _NET_WM_NAME)
[[ "$name" == '_NET_WM_NAME(UTF8_STRING) = " Huewick"' ]] || fail "caption: $name"
grep -q '"huewick"' <<<"$(xprop -id "$wid" WM_CLASS)" || fail "WM_CLASS: $(xprop -id "$wid" WM_CLASS)"

geometry=$(xwininfo -id "$wid")
grep -q 'Width: 383$' <<<"$geometry" || fail "client width: $geometry"
grep -q 'Height: 379$' <<<"$geometry" || fail "client height: $geometry"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q 'minimum size: 383 by 379' <<<"$hints" || fail "not fixed: $hints"
grep -q 'maximum size: 383 by 379' <<<"$hints" || fail "not fixed: $hints"
# Read whole: a grep that stops at the first line would cut the pipe.
grep -q 'Icon (28 x 28)' <<<"$(xprop -id "$wid" _NET_WM_ICON)" || fail "no 28 x 28 icon"

# The program asks for a close box only (Motif hints: no minimise or
# maximise function or button), and the window manager offers no maximise or
# resize. Openbox ignores the minimise hint by design, so that is not checked
# in its allowed actions.
read -r flags functions decorations _ < <(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
(( functions & 0x20 )) || fail "no close function: $functions"
(( (functions & 0x18) == 0 )) || fail "minimise or maximise function: $functions"
(( (decorations & 0x60) == 0 )) || fail "minimise or maximise button: $decorations"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
grep -q CLOSE <<<"$actions" || fail "no close: $actions"
if grep -q -E 'MAXIMIZE|RESIZE' <<<"$actions"; then fail "resizable: $actions"; fi

expect_pixel "$wid" $swatch_x $swatch_y '#FFFFFF'
xdotool key Left
expect_pixel "$wid" $swatch_x $swatch_y '#FEFFFF'
xdotool key Home
expect_pixel "$wid" $swatch_x $swatch_y '#00FFFF'
xdotool key Tab End Tab Home
expect_pixel "$wid" $swatch_x $swatch_y '#00FF00'

# The window manager's close request ends the program with status 0.
wmctrl -i -c "$wid"
expect_exit 0
echo "PASS"
