#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The screen pick in the system's chooser, with huewick.exe alone in a clean
# prefix, used as a user would with the keys and the pointer, at 96 and at
# 192 DPI: Alt+P starts it; a click on a native X11 window's patch, Enter
# over a patch of another Win32 program and a drag from the button each
# take exactly that pixel's colour, which OK brings to the window and the
# copy to the clipboard; the arrow keys move the taken pixel by one; Escape
# a right click and another window's activation leave the chooser open with
# its colour; the full form
# keeps the button; the magnified view stays on the screen at its corners;
# the chooser's own fields, basic and custom colours and Cancel still work;
# nothing is written and the program exits 0.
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
/usr/bin/python3 - "$zip" "$app_dir/huewick.exe" <<'PY' || fail "no huewick.exe at the zip's top"
import shutil, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "wb") as out:
    name = next(n for n in z.namelist() if n.endswith("/huewick.exe") and n.count("/") == 1)
    shutil.copyfileobj(z.open(name), out)
PY
cp "$build/patch_win.exe" "$build/control_rect.exe" "$tools/"

# A pixel of the screen, as #RRGGBB.
pixel_at() { import -silent -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F; }

# Two native patches side by side, #12ab34 and #e0457b, meeting between x
# 759 and 760; another Win32 program's #3366cc is started with each run.
patches=() patch_win=
trap 'kill "${patches[@]}" $patch_win 2>/dev/null || true; stop_wine; cleanup' EXIT
for place in "700 80 60 120 12ab34" "760 80 60 120 e0457b"; do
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
pick_name='^スクリーンの色を取得: '
wait_for_pick() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$pick_name" >/dev/null 2>&1 && { sleep 0.3; return; }
        sleep 0.05
    done
    fail "$1: no pick began"
}
wait_for_pick_gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$pick_name" >/dev/null 2>&1 || { sleep 0.3; return; }
        sleep 0.05
    done
    fail "$1: the pick did not end"
}
# Where the chooser's control of ID $1 is on the screen: $cx $cy $cw $ch.
control_at() {
    wine "$tools/control_rect.exe" Color "$1" "$(winepath -w "$scratch/control")" ||
        fail "the chooser has no control $1"
    read -r cx cy cw ch < <(tr -d '\r' <"$scratch/control")
    [[ "$cx $cy $cw $ch" =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] ||
        fail "control $1's place: $(cat "$scratch/control")"
}
chooser_open() { xdotool search --onlyvisible --name "$chooser_name" >/dev/null 2>&1; }
take() {
    expect_pixel "$wid" "$swatch_x" "$swatch_y" "$(tr a-f A-F <<<"$2")"
    click_at "$wid" "$button2_x" "$button2_y"
    expect_clipboard "$2"
    echo "ok: $dpi DPI: $1 gives $2"
}

# The window's controls where the layout puts them at 96 DPI; Qt scales the
# window with the DPI.
layout=("$swatch_x" "$swatch_y" "$button1_x" "$button1_y" "$button2_x" "$button2_y")
for dpi in 96 192; do
    read -r swatch_x swatch_y button1_x button1_y button2_x button2_y < <(
        for c in "${layout[@]}"; do echo $((c * dpi / 96)); done | paste -sd' ')
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "could not set $dpi DPI"
    wineserver -w
    before=$(state)
    start_patch_win
    start_app wine "$app_dir/huewick.exe"
    timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
    sleep 0.5

    # A click on the native window's patch.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 730 140 sleep 0.2 click 1
    wait_for_pick_gone "a click"
    chooser_open || fail "the chooser closed with the pick"
    close_chooser Return
    take "a click on a native window" '#12ab34'

    # Enter over the Win32 program's patch.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 960 140 sleep 0.2 key Return
    wait_for_pick_gone "Enter"
    close_chooser Return
    take "Enter over another Win32 program" '#3366cc'

    # The arrow keys: from the left patch's last column one pixel right.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 759 140 sleep 0.2 key Right sleep 0.2 key Return
    wait_for_pick_gone "Right, Enter"
    close_chooser Return
    take "the Right key from the last pixel of a patch" '#e0457b'

    # A drag from the button, released over the patch.
    open_chooser
    control_at 18512
    xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.2 mousedown 1
    wait_for_pick "a press on the button"
    xdotool mousemove 740 150 sleep 0.1 mousemove 730 140 sleep 0.2 mouseup 1
    wait_for_pick_gone "a release after a drag"
    close_chooser Return
    take "a drag from the button" '#12ab34'

    # Escape and a right click: the chooser stays open with its colour
    # (#12ab34, the last confirmed), which OK gives.
    for cancel in "key Escape" "click 3"; do
        open_chooser
        chooser_keys alt+p
        wait_for_pick "Alt+P"
        # shellcheck disable=SC2086
        xdotool mousemove 960 140 sleep 0.2 $cancel
        wait_for_pick_gone "$cancel"
        chooser_open || fail "$cancel closed the chooser"
        close_chooser Return
        take "a pick ended with $cancel" '#12ab34'
    done

    # Another window activated during the pick, as by Alt+Tab, ends it too.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove 960 140 sleep 0.2
    xdotool windowactivate "$dialog" 2>/dev/null || true
    wait_for_pick_gone "another window activated"
    chooser_open || fail "the activation closed the chooser"
    close_chooser Return
    take "a pick ended by another window's activation" '#12ab34'

    # At the screen's right corners the magnified view stays on the screen,
    # to the pointer's left: the 300 pixels there, black without it, show it.
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    for corner in "1919 0 1620 0" "1919 1199 1620 900"; do
        read -r x y left top <<<"$corner"
        xdotool mousemove "$x" "$y" sleep 0.5
        shown=$(import -silent -window root -crop "300x300+$left+$top" -format '%[fx:maxima > 0]' info:)
        [[ $shown == 1 ]] || fail "$dpi DPI: no magnified view beside the pointer at ($x, $y)"
    done
    xdotool key Escape
    wait_for_pick_gone "Escape at a corner"
    close_chooser Escape
    expect_pixel "$wid" "$swatch_x" "$swatch_y" '#12AB34'
    echo "ok: $dpi DPI: the magnified view on the screen at its corners; Cancel keeps the colour"

    # The full form keeps the button; its own fields and custom colours work.
    open_chooser
    chooser_keys alt+d
    import -silent -window root "$scratch/full-$dpi.png"
    chooser_keys alt+p
    wait_for_pick "Alt+P in the full form"
    xdotool mousemove 960 140 sleep 0.2 click 1
    wait_for_pick_gone "a click in the full form"
    close_chooser Return
    take "a click from the full form" '#3366cc'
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
