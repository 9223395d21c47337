#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The Windows zip as a user gets it: unpacked into a clean Wine prefix on a
# private Xvfb with the window manager of the other real-window tests, and
# used through the mouse, the keyboard and the clipboard.
#   zip_wine.sh <Huewick-*-win64.zip>
# The prefix's title-bar colour is set first, so the caption colour is
# known; every control is used, and the prefix must be as it was afterwards.
set -euo pipefail
zip=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

wine_session "$zip"
check_licences "$app_dir"
# A title-bar colour no default theme has, in the prefix's own settings.
wine reg add 'HKCU\Control Panel\Colors' /v ActiveTitle /t REG_SZ /d '200 30 90' /f >/dev/null
wineserver -w

state() { prefix_state drive_c/users drive_c/Huewick; }
before=$(state)

start_wine_app
# The window: caption, client area, frame with a close box only.
[[ $(xdotool getwindowname "$wid") == " Huewick" ]] || fail "caption"
read -r width height < <(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[[ "$width x $height" == "383 x 379" ]] || fail "client area $width x $height"
read -r _ functions decorations _ < <(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
(( (functions & 0x1a) == 0 )) || fail "resize, minimise or maximise function: $functions"
(( (decorations & 0x64) == 0 )) || fail "resize, minimise or maximise decoration: $decorations"

# The letters are drawn in the title-bar colour. The strokes are thin and
# antialiased onto white, so the darkest pixel of the "R" must have that
# colour's hue: much more red than green, blue between (Wine's own default
# is blue).
# $1 scales the layout's coordinates to the screen's pixels.
expect_letter_in_caption_colour() {
    local scale=${1:-1} ax ay lx ly r g b
    read -r ax ay < <(window_origin "$wid")
    read -r lx ly _ <<<"$(control_rect Label1)"
    read -r r g b < <(import -silent -window root \
        -crop "$(scaled "$scale" 14)x$(scaled "$scale" 23)+$((ax + $(scaled "$scale" "$lx")))+$((ay + $(scaled "$scale" "$ly")))" \
        -depth 8 txt:- | sed -n 's/.*: (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
        awk 'NR == 1 || $1 + $2 + $3 < best { best = $1 + $2 + $3; p = $0 } END { print p }')
    (( r - g > 60 && b > g && r > b )) || fail "the letter R's darkest pixel is ($r,$g,$b), not of the title-bar colour"
}
scaled() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%d", n * s + 0.5 }'; }
expect_letter_in_caption_colour

expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FFFFFF'
xdotool key Home
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#00FFFF'
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#00ffff'

# Sets $pixels to how many of the chooser's pixels have the colour #RRGGBB.
# In its basic form it shows the custom wells, and no current colour or
# colour graph. It runs in this shell, not in a command substitution, so that
# a failed grab fails the test instead of only the subshell, where it would
# have read as a count.
chooser_pixels() {
    import -silent -window "$dialog" -depth 8 txt:- >"$scratch/chooser.txt" || fail "no picture of the chooser"
    [[ $(head -c 31 "$scratch/chooser.txt") == "# ImageMagick pixel enumeration" ]] ||
        fail "no picture of the chooser"
    pixels=$(grep -ci "$1" "$scratch/chooser.txt" || true)
}

# Confirmed: the swatch, the code and the bars follow.
open_chooser
define_colour 255 0 0
close_chooser Return
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FF0000'
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#ff0000'
# The green bar stands at 0: one click on its right arrow makes it 1.
click_at "$wid" 352 280
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#ff0100'

# Cancelled: nothing changes.
open_chooser
define_colour 255 255 0
close_chooser Escape
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FF0100'
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#ff0100'

# A custom colour added in a cancelled run is not shown the next time. The
# colours here are in no basic well.
open_chooser
chooser_pixels '#117733'
(( pixels == 0 )) || fail "a custom colour before any was defined"
define_colour 17 119 51
chooser_pixels '#117733'
shown=$pixels
chooser_keys alt+a
chooser_pixels '#117733'
(( pixels > shown )) || fail "the custom colour was not added"
close_chooser Escape
open_chooser
chooser_pixels '#117733'
(( pixels == 0 )) || fail "the cancelled custom colour is shown"
close_chooser Escape

# One added in a confirmed run stays, through another confirmed run.
open_chooser
define_colour 51 17 119
chooser_keys alt+a
close_chooser Return
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#331177'
open_chooser
define_colour 200 100 50
close_chooser Return
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#C86432'
open_chooser
chooser_pixels '#331177'
(( pixels > 0 )) || fail "the confirmed custom colour is not in its well"
close_chooser Escape
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#C86432'

# The window manager's close: status 0.
wmctrl -i -c "$wid"
expect_exit 0

# Alt+F4, the platform's close key, ends it with status 0 too.
start_wine_app
timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key alt+F4
expect_exit 0

wineserver -w
after=$(state)
[[ "$before" == "$after" ]] || fail "the session changed the prefix: $(diff <(echo "$before") <(echo "$after") | head -40)"

# Windows' own styles, as a user picks one with -style: the letters keep the
# caption colour, the focus moves visibly between the bars, keys reach them.
# Focus moving repaints both bars in one go, so once the bar gaining it has
# changed, the bar losing it is drawn as it is without. The two styles draw
# the chooser's button differently, so a -style Qt did not take shows.
expect_bar_changes() {
    local bar=$1 from=$2
    for _ in $(seq 100); do
        [[ $(control_picture "$bar") != "$from" ]] && return
        sleep 0.05
    done
    fail "$style: $bar looks the same with the focus as without"
}
declare -A button_pictures
for style in windowsvista windows11; do
    start_wine_app -style "$style"
    expect_letter_in_caption_colour
    unfocused=$(control_picture ScrollBar2)
    xdotool key Tab
    expect_bar_changes ScrollBar2 "$unfocused"
    unfocused=$(control_picture ScrollBar1)
    xdotool key shift+Tab
    expect_bar_changes ScrollBar1 "$unfocused"
    xdotool key Home
    expect_pixel "$wid" "$swatch_x" "$swatch_y" '#00FFFF'
    button_pictures[$style]=$(control_picture Button1)
    wmctrl -i -c "$wid"
    expect_exit 0
done
[[ ${button_pictures[windowsvista]} != "${button_pictures[windows11]}" ]] ||
    fail "the button looks the same with -style windowsvista as with -style windows11"

# At 144 dots per inch, a display Windows scales by 150%, Qt draws the
# window at that scale (it is aware of each monitor's scale), not blurred
# up by the system from 96.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -w
start_wine_app
read -r width height < <(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[[ "$width x $height" == "575 x 569" ]] || fail "client area at 150%: $width x $height, not 575 x 569"
expect_letter_in_caption_colour 1.5
xdotool key Home
expect_pixel "$wid" "$(scaled 1.5 "$swatch_x")" "$(scaled 1.5 "$swatch_y")" '#00FFFF'
wmctrl -i -c "$wid"
expect_exit 0
echo "zip under Wine: window, caption colour, keys, copy, chooser by its keys, custom colours cancelled and confirmed, exit, nothing written, both Windows styles, 150% OK"
