#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The screen pick in the system's chooser across monitors, under openbox,
# KWin or no window manager: Xephyr's Xinerama heads side by side (its
# RandR off, so that Wine takes its monitors from Xinerama), one of three
# left of the primary, at negative x; each pick begun from the chooser. A
# click and Enter on the other monitors take exactly the pixel under the
# pointer; the Down key at the last row of a shorter monitor stays on it;
# the magnified view at a monitor's edge stays on that monitor; under a
# window manager, another program's window activated ends the pick and
# keeps the keys. (Xinerama keeps the pointer on its heads, so no click can
# land where no monitor is.)
#   monitors_wine.sh <Huewick-*-win64.zip> <Windows build folder> <patch> two|three [openbox|kwin|none]
set -euo pipefail
zip=$(realpath "$1")
build=$(cd "$2" && pwd)
patch=$(realpath "$3")
layout=$4 wm=${5:-openbox}
pick_label="$layout monitors"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

# The heads as W H X (X's own x): the first is Wine's primary monitor, at
# Wine's origin. In "three" the third stands left of it, at Wine's x -1024.
case $layout in
two) heads=("1920 1080 0" "1280 1024 1920") ;;
three) heads=("1920 1080 1024" "1280 1024 2944" "1024 768 0") ;;
*) fail "no layout $layout" ;;
esac
read -r _ _ ox <<<"${heads[0]}"
screens=()
for head in "${heads[@]}"; do
    read -r w h x <<<"$head"
    screens+=(-origin "$x,0" -screen "${w}x$h")
done
command -v Xephyr >/dev/null || skip "Xephyr is not installed"
[[ $wm != kwin ]] || command -v kwin_x11 >/dev/null || skip "kwin-x11 is not installed"

start_session_bus "$scratch/bus.log"
start_xvfb "$scratch/xvfb.log" 4400x1200
host=$DISPLAY
_xephyr_start() {
    [[ -z ${_xephyr_fd:-} ]] || exec {_xephyr_fd}>&-
    exec {_xephyr_fd}<> <(:)
    _xephyr_display=
    DISPLAY=$host Xephyr -displayfd "$_xephyr_fd" "${screens[@]}" +xinerama -extension RANDR \
        -nolisten tcp -noreset >"$scratch/xephyr.log" 2>&1 &
    session_pid=$! session_log=$scratch/xephyr.log
}
_xephyr_ready() {
    [[ -n $_xephyr_display ]] || read -r -t 0.1 -u "$_xephyr_fd" _xephyr_display || return 1
    xdpyinfo -display ":$_xephyr_display" >/dev/null 2>&1
}
start_session Xephyr 3 20 _xephyr_start _xephyr_ready
xephyr_pid=$session_pid
export DISPLAY=:$_xephyr_display
case $wm in
openbox)
    start_session openbox 3 10 _openbox_start _openbox_ready
    ;;
kwin)
    _kwin_start() {
        kwin_x11 --replace >"$scratch/kwin.log" 2>&1 &
        session_pid=$! session_log=$scratch/kwin.log
    }
    _kwin_ready() { [[ $(wmctrl -m 2>/dev/null) == *"Name: KWin"* ]]; }
    start_session KWin 3 30 _kwin_start _kwin_ready
    ;;
esac
[[ $wm == none ]] || wm_pid=$session_pid

new_prefix
app_dir=$WINEPREFIX/drive_c/users/Public/Downloads/portable
tools=$WINEPREFIX/drive_c/tools
mkdir -p "$app_dir" "$tools"
unzip_program "$zip" "$app_dir/huewick.exe"
cp "$build/monitors.exe" "$build/patch_win.exe" "$tools/"

patches=()
trap 'kill "${patches[@]}" 2>/dev/null || true; stop_wine; stop_tree $xephyr_pid; cleanup' EXIT

# Wine's monitors are the heads, side by side, the first the primary.
wine "$tools/monitors.exe" "$(winepath -w "$scratch/monitors")" || fail "monitors.exe failed"
want=
for head in "${heads[@]}"; do
    read -r w h x <<<"$head"
    want+="$((x - ox)) 0 $w $h $([[ $x == "$ox" ]] && echo primary || echo other)"$'\n'
done
got=$(tr -d '\r' <"$scratch/monitors" | sort -n)
[[ $got == "$(sort -n <<<"${want%$'\n'}")" ]] || fail "Wine's monitors are not the heads: $got"

# Native patches, in X's places: on the second monitor, a square about
# (ox + 640, 512) and a strip on its last row (1023); a 4 × 4 one at the
# first monitor's right edge; on the third, a square about (330, 330) and a
# 4 × 4 one at its right edge.
second=$((ox + 1920))
places=("$((second + 610)) 482 60 60 12ab34" "$((second + 550)) 1000 60 24 c08040"
    "$((second - 4)) 498 4 4 4080c0")
[[ $layout == three ]] && places+=("300 300 60 60 3366cc" "1020 498 4 4 4080c0")
for place in "${places[@]}"; do
    # shellcheck disable=SC2086
    "$patch" $place >>"$scratch/patch.log" 2>&1 &
    patches+=($!)
done
for _ in $(seq 200); do
    [[ $(pixel_at $((second + 640)) 512) == '#12AB34' && $(pixel_at $((second + 580)) 1023) == '#C08040' ]] && break
    sleep 0.05
done
[[ $(pixel_at $((second + 640)) 512) == '#12AB34' ]] || fail "the patches did not show: $(cat "$scratch/patch.log")"

# The keyboard back to the chooser, as a user gives it after a pick that
# ended on another monitor: a window manager activates the chooser; with
# none, the keys go to the window under the pointer, so the pointer goes
# onto the chooser.
back_to_chooser() {
    if [[ $wm == none ]]; then
        xdotool mousemove --window "$dialog" 10 10
    else
        timeout 5 xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    fi
}

# pick_at WHAT X Y XDOTOOL...: Alt+P, the pointer moved to (X, Y), the
# pick ended there by the rest, and OK.
pick_at() {
    local what=$1 x=$2 y=$3
    shift 3
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove "$x" "$y" sleep 0.3 "$@"
    wait_for_pick_gone "$what"
    back_to_chooser
    close_chooser Return
}

before=$(prefix_state drive_c/users drive_c/windows/Fonts)
start_app wine "$app_dir/huewick.exe"
timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5

pick_at "a click on the second monitor" $((second + 640)) 512 click 1
take "a click on the second monitor" '#12ab34'
if [[ $layout == three ]]; then
    pick_at "Enter on the third monitor, left of the primary" 330 330 key Return
    take "Enter on the third monitor, left of the primary" '#3366cc'
fi
pick_at "Down at the second monitor's last row" $((second + 580)) 1023 key Down sleep 0.2 key Return
take "Down at the second monitor's last row, then Enter" '#c08040'

# view_at_edge WHICH X: with the pointer at (X, 500), the last column of a
# monitor that another adjoins, the view stands to the pointer's left, on
# that monitor, with the edge's 4 × 4 patch in 16 of its cells, and nothing
# of it on the next.
view_at_edge() {
    local which=$1 x=$2 left right
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove "$x" 500 sleep 0.5
    left=$(count_colour 384 400 $((x - 400)) 300 '#4080c0')
    right=$(count_colour 400 400 $((x + 1)) 300 '#4080c0')
    (( left >= 15 * 81 && right == 0 )) ||
        fail "at the $which monitor's edge the view shows the edge's patch in $left pixels on it and $right on the next"
    xdotool key Escape
    wait_for_pick_gone "Escape"
    back_to_chooser
    close_chooser Escape
    echo "ok: $layout monitors: the view at the $which monitor's edge stays on it"
}
view_at_edge first $((second - 1))
[[ $layout == three ]] && view_at_edge third 1023

# Where a window manager activates windows: another program's window on the
# second monitor activated during a pick there ends it at once, and that
# program keeps the keyboard.
if [[ $wm != none ]]; then
    # Wine's x: the second monitor starts at 1920 there.
    start_other_program "$tools/patch_win.exe" 2020 100
    open_chooser
    chooser_keys alt+p
    wait_for_pick "Alt+P"
    xdotool mousemove $((second + 640)) 512 sleep 0.2
    xdotool windowactivate "$other" 2>/dev/null || true
    wait_for_pick_gone "another program's window activated" 1
    other_program_keeps_keyboard "$layout monitors: another program's window activated during the pick"
    stop_other_program
    back_to_chooser
    close_chooser Escape
    echo "ok: $layout monitors: another program's window activated ends the pick and keeps the keyboard"
fi

# Closed as a user closes it: by the window manager, or where there is
# none, by Alt+F4 in the window.
if [[ $wm != none ]]; then
    wmctrl -i -c "$wid"
else
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key alt+F4
fi
expect_exit 0
wineserver -w
after=$(prefix_state drive_c/users drive_c/windows/Fonts)
[[ "$before" == "$after" ]] || fail "the program changed the prefix: $(diff <(echo "$before") <(echo "$after") | head -40)"
kill "${patches[@]}"
echo "PASS: the screen pick across $layout monitors"
