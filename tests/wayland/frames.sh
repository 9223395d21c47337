# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Reading a window frame's boxes off a picture, where no compositor says
# which it drew.
# shellcheck shell=bash

# title_buttons PICTURE X Y WIDTH HEIGHT: sets $buttons to the runs of ink,
# "left-right" in the picture's columns, in the right third of the title bar
# in that band: the boxes, right of a caption drawn in the middle. A column
# holds ink where any pixel differs from the bar's own colour, its commonest.
# The frame's outermost columns, its border, are left out.
title_buttons() {
    local picture=$1 x=$(( $2 + 3 )) y=$3 width=$(( $4 - 6 )) height=$5 band bar
    band=$(mktemp --suffix=.png -p "${runtime:-${TMPDIR:-/tmp}}")
    convert "$picture" -crop "${width}x${height}+${x}+${y}" +repage "$band"
    bar=$(convert "$band" -format %c histogram:info:- |
        awk '$1 + 0 > most { most = $1 + 0; match($0, /#[0-9A-Fa-f]+/); colour = substr($0, RSTART, 7) }
             END { print colour }')
    [[ -n $bar ]] || fail "no title bar colour in $picture at ${width}x${height}+${x}+${y}"
    mapfile -t buttons < <(convert "$band" -fuzz 15% -fill white -opaque "$bar" -fill black +opaque white \
        -colorspace gray -scale "${width}x1!" -threshold 99% -depth 8 txt:- |
        awk -F'[,:]' -v from=$(( width * 2 / 3 )) -v x0="$x" '
            NR > 1 && $1 >= from {
                ink = ($0 ~ /#000000/)
                if (ink && start == "") start = $1
                if (ink) last = $1
                if (!ink && start != "" && $1 - last > 2) { print x0 + start "-" x0 + last; start = "" }
            }
            END { if (start != "") print x0 + start "-" x0 + last }')
    rm -f "$band"
}

# locate PICTURE WINDOW ROW: where the picture WINDOW (a window's client
# area, as its X server has it) is on the screen in PICTURE, found by its row
# ROW, pixel for pixel; prints "x y", or fails.
locate() {
    local screen=$1 window=$2 row=$3 width
    width=$(identify -format %w "$screen")
    convert "$screen" -depth 8 rgb:"$screen.rgb"
    convert "$window" -crop "x1+0+$row" +repage -depth 8 rgb:"$window.row"
    python3 - "$screen.rgb" "$window.row" "$width" "$row" <<'PY' || fail "the window is not on the screen"
import sys
screen, row = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
width, y_in_window = int(sys.argv[3]), int(sys.argv[4])
at = screen.find(row)
while at >= 0 and (at % 3 or at // 3 % width + len(row) // 3 > width):
    at = screen.find(row, at + 1)
if at < 0:
    sys.exit(1)
print(at // 3 % width, at // 3 // width - y_in_window)
PY
    rm -f "$screen.rgb" "$window.row"
}
