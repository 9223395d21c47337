#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The screen pick in the system's chooser, with huewick.exe alone in a clean
# prefix under openbox, used as a user would with the keys and the pointer,
# at 96 and at 192 DPI:
# - Alt+P, then a click in place on a native X11 window's patch; Enter over
#   a patch of another Win32 program; a drag from the button; a click on the
#   button, then one on the screen: each takes exactly that pixel's colour,
#   which OK brings to the window and the copy to the clipboard, even after
#   a basic colour was chosen in the same opening;
# - one opening of the chooser holds picks ended every way, one after the
#   other; Escape and a right click keep the colour; another program's
#   activation ends the pick at once, and that program keeps the keyboard;
# - a double-click on the button leaves the pick open; a window shown over
#   the pick is never taken through; the arrow keys move the taken pixel by
#   one;
# - the magnified view stands beside the pointer, on the screen at its
#   corners, with the screen's pixels in it; the wheel, + and - zoom it, and
#   the next pick keeps the zoom;
# - the full form keeps the button; the chooser's own fields, basic and
#   custom colours and Cancel still work;
# - nothing is written and the program exits 0.
#   pick_wine.sh <Huewick-*-win64.zip> <Windows build folder> <patch>
set -euo pipefail
zip=$(realpath "$1")
build=$(cd "$2" && pwd)
patch=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

# Room for the chooser's full form at 192 DPI.
xvfb_size=1920x1200
start_x
new_prefix
app_dir=$WINEPREFIX/drive_c/users/Public/Downloads/portable
tools=$WINEPREFIX/drive_c/tools
mkdir -p "$app_dir" "$tools"
unzip_program "$zip" "$app_dir/huewick.exe"
cp "$build/patch_win.exe" "$build/control_rect.exe" "$tools/"
# The pick button's control ID, from its one home.
pick_id=$(( $(sed -n 's/^constexpr int Id = \(0x[0-9a-fA-F]*\);.*/\1/p' "$here/../../chooser/pickbutton_win.h") ))
(( pick_id > 0 )) || fail "no pick button ID in chooser/pickbutton_win.h"


# Two native patches side by side, #12ab34 and #e0457b, meeting between x
# 759 and 760, and one of 4 by 4 pixels in each right corner; another Win32
# program's #3366cc is started with each run.
patches=() patch_win=
trap 'kill "${patches[@]}" $patch_win 2>/dev/null || true; stop_wine; cleanup' EXIT
for place in "700 80 60 120 12ab34" "760 80 60 120 e0457b" "1916 0 4 4 4080c0" "1916 1196 4 4 c08040"; do
    # shellcheck disable=SC2086
    "$patch" $place >"$scratch/patch.log" 2>&1 &
    patches+=($!)
done
start_patch_win() {
    wine "$tools/patch_win.exe" 900 80 120 120 3366cc >"$scratch/patch_win.log" 2>&1 &
    patch_win=$!
    for _ in $(seq 200); do
        [[ $(pixel_at 730 140) == '#12AB34' && $(pixel_at 790 140) == '#E0457B' && $(pixel_at 960 140) == '#3366CC' ]] && return
        sleep 0.05
    done
    fail "the patches did not show: $(cat "$scratch/patch.log" "$scratch/patch_win.log")"
}

state() { prefix_state drive_c/users drive_c/windows/Fonts; }
# Where the chooser's control of ID $1 is on the screen: $cx $cy $cw $ch.
control_at() {
    wine "$tools/control_rect.exe" Color "$1" "$(winepath -w "$scratch/control")" ||
        fail "the chooser has no control $1"
    read -r cx cy cw ch < <(tr -d '\r' <"$scratch/control")
    [[ "$cx $cy $cw $ch" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] ||
        fail "control $1's place: $(cat "$scratch/control")"
}
chooser_open() { xdotool search --onlyvisible --name "$chooser_name" >/dev/null 2>&1; }

pick_at_button() {
    control_at "$pick_id"
    xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.2
}

# The window's controls where the layout puts them at 96 DPI; Qt scales the
# window with the DPI.
layout=("$swatch_x" "$swatch_y" "$button1_x" "$button1_y" "$button2_x" "$button2_y")
for dpi in 96 192; do
    pick_label="$dpi DPI"
    read -r swatch_x swatch_y button1_x button1_y button2_x button2_y < <(
        for c in "${layout[@]}"; do echo $((c * dpi / 96)); done | paste -sd' ')
    # The view's lengths at this DPI: the gap to the pointer and the border
    # with the padding, then the side of a cell and of the default 11 cells.
    s=$((dpi / 96))
    gap=$((16 * s)) inset=$((5 * s)) cell=$((9 * s)) view=$((99 * s))
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "could not set $dpi DPI"
    wineserver -w
    before=$(state)
    start_patch_win
    start_app wine "$app_dir/huewick.exe"
    timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
    sleep 0.5

    # Alt+P with the pointer already on the native window's patch, then a
    # click there without a move.
    open_chooser
    xdotool mousemove 730 140 sleep 0.2
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool click 1
    wait_for_pick_gone "a click in place after Alt+P"
    chooser_open || fail "the chooser closed with the pick"
    close_chooser Return
    take "Alt+P, then a click in place on a native window" '#12ab34'

    # A basic colour chosen, then the colour the fields already hold picked.
    open_chooser
    control_at 720
    xdotool mousemove $((cx + cw / 16)) $((cy + ch / 12)) sleep 0.2 click 1
    sleep 0.3
    chooser_keys alt+p
    wait_for_pick "Alt+P after a basic colour"
    xdotool mousemove 730 140 sleep 0.2 click 1
    wait_for_pick_gone "a click after a basic colour"
    close_chooser Return
    take "a pick after a basic colour in the same opening" '#12ab34'

    # One opening, picks ended every way one after the other: Escape, then
    # Alt+P again and Enter over the Win32 program's patch; a right click;
    # Space on the focused button and
    # Enter; a drag from the button; the Right key from the left patch's
    # last column; then OK gives the last taken.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool key Escape
    wait_for_pick_gone "Escape"
    chooser_keys alt+p
    wait_for_pick "a second Alt+P"
    sleep 1
    pick_open || fail "$dpi DPI: the second pick in one opening ended by itself"
    xdotool mousemove 960 140 sleep 0.2 key Return
    wait_for_pick_gone "Enter in the second pick"
    chooser_keys alt+p
    wait_for_pick "a third Alt+P"
    xdotool mousemove 970 150 sleep 0.2 click 3
    wait_for_pick_gone "a right click"
    chooser_keys space
    wait_for_pick "Space on the focused button"
    xdotool mousemove 790 140 sleep 0.2 key Return
    wait_for_pick_gone "Enter after Space"
    pick_at_button
    xdotool mousedown 1
    wait_for_pick "a press on the button"
    xdotool mousemove 740 150 sleep 0.1 mousemove 730 140 sleep 0.2 mouseup 1
    wait_for_pick_gone "a release after a drag"
    chooser_keys alt+p
    wait_for_pick "Alt+P after five picks"
    xdotool mousemove 759 140 sleep 0.2 key Right sleep 0.2 key Return
    wait_for_pick_gone "Right, Enter"
    chooser_open || fail "$dpi DPI: the chooser closed during the picks"
    close_chooser Return
    take "six picks in one opening, the last by the Right key from the last pixel of a patch" '#e0457b'

    # A click on the button, then a click on the screen; a double-click on
    # the button leaves the pick open, taking nothing.
    open_chooser
    pick_at_button
    xdotool click 1
    wait_for_pick "a click on the button"
    sleep 0.5
    pick_open || fail "$dpi DPI: a click on the button ended the pick"
    xdotool mousemove 960 140 sleep 0.2 click 1
    wait_for_pick_gone "a click after a click on the button"
    pick_at_button
    xdotool click --repeat 2 --delay 80 1
    wait_for_pick "a double-click on the button"
    sleep 0.5
    pick_open || fail "$dpi DPI: a double-click on the button ended the pick"
    xdotool key Escape
    wait_for_pick_gone "Escape after a double-click"
    close_chooser Return
    take "a click on the button, then on the screen; then a double-click on the button" '#3366cc'

    # Another program's window activated during the pick, as by Alt+Tab:
    # the pick is gone at once, that program keeps the keyboard, and the
    # chooser keeps its colour.
    start_other_program "$tools/patch_win.exe" 1300 500
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 960 140 sleep 0.2
    xdotool windowactivate "$other" 2>/dev/null || true
    wait_for_pick_gone "another program's window activated" 1
    # The program the user went to keeps the keyboard: the chooser takes
    # back no activation.
    other_program_keeps_keyboard "$dpi DPI: another program's window activated during the pick"
    stop_other_program
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    sleep 0.3
    chooser_open || fail "the activation closed the chooser"
    # The chooser itself activated, as Alt+Tab to it does.
    chooser_keys alt+p
    wait_for_pick "Alt+P after the activation"
    xdotool windowactivate "$dialog" 2>/dev/null || true
    wait_for_pick_gone "the chooser activated" 1
    close_chooser Return
    take "picks ended by another window's activation" '#3366cc'

    # A window shown over the pick after it began, without taking the
    # activation, as a notification is (another Win32 program's, over the
    # right patch): a click there takes what the user sees, the copy's
    # colour where the pick is above it, and nothing where the window is.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    wine "$tools/patch_win.exe" 760 80 60 60 aa5500 quiet >/dev/null 2>&1 &
    late=$!
    sleep 2
    pick_open || fail "$dpi DPI: a window shown without activation ended the pick"
    xdotool mousemove 790 110 sleep 0.3
    seen=$(pixel_at 790 110)
    xdotool click 1
    sleep 0.5
    if pick_open; then
        xdotool key Escape
        wait_for_pick_gone "Escape over the window shown late"
    fi
    kill "$late"
    wait "$late" 2>/dev/null || true
    close_chooser Return
    case $seen in
    '#E0457B') take "a click where the pick stands above a window shown late" '#e0457b' ;;
    '#AA5500') take "a click on a window shown over the pick" '#3366cc' ;;
    *) fail "$dpi DPI: the screen showed $seen at the click, neither the pick's copy nor the window shown late" ;;
    esac

    # The magnified view beside the pointer holds the screen's pixels: with
    # the pointer two pixels above the left patch's bottom edge (y 199), the
    # view's cell one above its centre is #12ab34 and the one three below it
    # the black beneath the patch, where the screen without the view is
    # black.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 730 197 sleep 0.5
    x0=$((730 + gap + inset)) y0=$((197 + gap + inset))
    for probe in "4 #12AB34" "8 #000000"; do
        read -r row want <<<"$probe"
        got=$(pixel_at $((x0 + 5 * cell + cell / 2)) $((y0 + row * cell + cell / 2)))
        [[ $got == "$want" ]] || fail "$dpi DPI: the view's cell $row of 11 down its middle shows $got, not the screen's $want"
    done
    # At the right corners it stands to the pointer's left, on the screen,
    # with the corner's 4 × 4 patch in 16 of its cells (the centre framed).
    for corner in "1919 0 4080c0" "1919 1199 c08040"; do
        read -r x y colour <<<"$corner"
        xdotool mousemove "$x" "$y" sleep 0.5
        if (( y == 0 )); then top=$gap; else top=$((1199 - gap - 400)); fi
        n=$(count_colour $((400 - gap)) 400 $((1919 - 400)) "$top" "#$colour")
        (( n >= 15 * cell * cell )) ||
            fail "$dpi DPI: at ($x, $y) the view beside the pointer shows $n pixels of the corner's #$colour, not 16 cells of $cell"
    done
    xdotool key Escape
    wait_for_pick_gone "Escape at a corner"
    close_chooser Escape
    expect_pixel "$wid" "$swatch_x" "$swatch_y" '#3366CC'
    echo "ok: $dpi DPI: the magnified view beside the pointer with the screen's pixels, at the corners too; Cancel keeps the colour"

    # The zoom: at (745, 190) the default 11 cells stop short of the right
    # patch at x 760; zoomed out to 33 cells the view reaches it. The next
    # pick keeps the zoom; + and - change it.
    box=(${view} ${view} $((745 + gap + inset)) $((190 + gap + inset)))
    right_patch() { count_colour "${box[@]}" '#e0457b'; }
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 745 190 sleep 0.5
    (( $(right_patch) == 0 )) || fail "$dpi DPI: the default view reaches 15 pixels from the pointer"
    xdotool click 5 sleep 0.2 click 5 sleep 0.2 click 5 sleep 0.5
    (( $(right_patch) > 0 )) || fail "$dpi DPI: the wheel did not zoom the view out"
    xdotool key Escape
    wait_for_pick_gone "Escape after the wheel"
    chooser_keys alt+p
    wait_for_pick "Alt+P after a zoom"
    xdotool mousemove 745 191 sleep 0.2 mousemove 745 190 sleep 0.5
    (( $(right_patch) > 0 )) || fail "$dpi DPI: the next pick did not keep the zoom"
    xdotool key plus sleep 0.2 key plus sleep 0.2 key plus sleep 0.5
    (( $(right_patch) == 0 )) || fail "$dpi DPI: + did not zoom the view in"
    xdotool key minus sleep 0.2 key minus sleep 0.2 key minus sleep 0.5
    (( $(right_patch) > 0 )) || fail "$dpi DPI: - did not zoom the view out"
    xdotool key plus sleep 0.2 key plus sleep 0.2 key plus sleep 0.3 key Escape
    wait_for_pick_gone "Escape after the keys' zoom"
    close_chooser Escape
    echo "ok: $dpi DPI: the wheel, + and - zoom the view; the next pick keeps the zoom"

    # The full form keeps the button, within the dialog; its own fields and
    # custom colours work.
    open_chooser
    chooser_keys alt+d
    control_at "$pick_id"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    (( cx >= X && cy >= Y && cx + cw <= X + WIDTH && cy + ch <= Y + HEIGHT )) ||
        fail "$dpi DPI: the full form's pick button ($cw × $ch at $cx, $cy) is not within the dialog ($WIDTH × $HEIGHT at $X, $Y)"
    chooser_keys alt+p
    wait_for_pick "Alt+P in the full form"
    xdotool mousemove 730 140 sleep 0.2 click 1
    wait_for_pick_gone "a click in the full form"
    close_chooser Return
    take "a click from the full form" '#12ab34'
    open_chooser
    define_colour 1 2 3
    chooser_keys alt+a
    close_chooser Return
    take "the chooser's own fields" '#010203'
    # The first basic colour's well and the first custom one's, the colour
    # just added, in their grids (8 by 6 and 8 by 2) found by their IDs.
    for grid in "720 6 #ff8080" "721 2 #010203"; do
        read -r id rows want <<<"$grid"
        open_chooser
        control_at "$id"
        xdotool mousemove $((cx + cw / 16)) $((cy + ch / (2 * rows))) sleep 0.2 click 1
        sleep 0.3
        close_chooser Return
        take "the first well of the chooser's grid $id" "$want"
    done

    wmctrl -i -c "$wid"
    expect_exit 0
    kill "$patch_win"
    wait "$patch_win" 2>/dev/null || true
    patch_win=
    wineserver -w
    after=$(state)
    [[ "$before" == "$after" ]] || fail "$dpi DPI: the program changed the prefix: $(diff <(echo "$before") <(echo "$after") | head -40)"
done
kill "${patches[@]}"
echo "PASS: the screen pick in the system's chooser, at 96 and 192 DPI"
