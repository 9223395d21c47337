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
    band=$(mktemp --suffix=.png)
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
