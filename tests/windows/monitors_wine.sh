#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The screen pick in the system's chooser across monitors, under openbox or
# no window manager: Xephyr's Xinerama heads side by side (its RandR off, so
# that Wine takes its monitors from Xinerama), the chooser on the first,
# each pick begun there. A click and Enter on the other monitors take
# exactly the pixel under the pointer; the Down key at the last row of a
# shorter monitor stays on it; the magnified view at a monitor's edge stays
# on that monitor. (Xinerama keeps the pointer on its heads, so no click can
# land where no monitor is.)
#   monitors_wine.sh <Huewick-*-win64.zip> <Windows build folder> <patch> two|three [openbox|none]
set -euo pipefail
zip=$(realpath "$1")
build=$(cd "$2" && pwd)
patch=$(realpath "$3")
layout=$4 wm=${5:-openbox}
pick_label="$layout monitors"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

# The heads, left to right from x 0: the first is the primary monitor.
case $layout in
two) heads=(1920x1080 1280x1024) ;;
three) heads=(1920x1080 1280x1024 1024x768) ;;
*) fail "no layout $layout" ;;
esac
screens=()
for head in "${heads[@]}"; do screens+=(-screen "$head"); done
command -v Xephyr >/dev/null || skip "Xephyr is not installed"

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
if [[ $wm == openbox ]]; then
    start_session openbox 3 10 _openbox_start _openbox_ready
    wm_pid=$session_pid
fi

new_prefix
app_dir=$WINEPREFIX/drive_c/users/Public/Downloads/portable
tools=$WINEPREFIX/drive_c/tools
mkdir -p "$app_dir" "$tools"
unzip_program "$zip" "$app_dir/huewick.exe"
cp "$build/monitors.exe" "$tools/"

patches=()
trap 'kill "${patches[@]}" 2>/dev/null || true; stop_wine; stop_tree $xephyr_pid; cleanup' EXIT

# Wine's monitors are the heads, side by side, the first the primary.
wine "$tools/monitors.exe" "$(winepath -w "$scratch/monitors")" || fail "monitors.exe failed"
want= x=0
for head in "${heads[@]}"; do
    read -r w h <<<"${head/x/ }"
    want+="$x 0 $w $h $([[ $x == 0 ]] && echo primary || echo other)"$'\n'
    x=$((x + w))
done
got=$(tr -d '\r' <"$scratch/monitors" | sort -n)
[[ $got == "$(sort -n <<<"${want%$'\n'}")" ]] || fail "Wine's monitors are not the heads: $got"

# Native patches: on the second monitor, a square about (2560, 512) and a
# strip on its last row (1023); a 4 × 4 one at the first monitor's right
# edge; on the third, a square about (3630, 330).
places=("2530 482 60 60 12ab34" "2470 1000 60 24 c08040" "1916 498 4 4 4080c0")
[[ $layout == three ]] && places+=("3600 300 60 60 3366cc")
for place in "${places[@]}"; do
    # shellcheck disable=SC2086
    "$patch" $place >>"$scratch/patch.log" 2>&1 &
    patches+=($!)
done
for _ in $(seq 200); do
    [[ $(pixel_at 2560 512) == '#12AB34' && $(pixel_at 2500 1023) == '#C08040' ]] && break
    sleep 0.05
done
[[ $(pixel_at 2560 512) == '#12AB34' ]] || fail "the patches did not show: $(cat "$scratch/patch.log")"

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
    timeout 5 xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    close_chooser Return
}

before=$(prefix_state drive_c/users drive_c/windows/Fonts)
start_app wine "$app_dir/huewick.exe"
timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.5

pick_at "a click on the second monitor" 2560 512 click 1
take "a click on the second monitor" '#12ab34'
if [[ $layout == three ]]; then
    pick_at "Enter on the third monitor" 3630 330 key Return
    take "Enter on the third monitor" '#3366cc'
fi
pick_at "Down at the second monitor's last row" 2500 1023 key Down sleep 0.2 key Return
take "Down at the second monitor's last row, then Enter" '#c08040'

# At the first monitor's right edge the view stands to the pointer's left,
# on that monitor, with the edge's 4 × 4 patch in 16 of its cells, and
# nothing of it on the second monitor.
open_chooser
chooser_keys alt+p
wait_for_pick "Alt+P"
xdotool mousemove 1919 500 sleep 0.5
left=$(count_colour 384 400 1519 300 '#4080c0')
right=$(count_colour 400 400 1920 300 '#4080c0')
(( left >= 15 * 81 && right == 0 )) ||
    fail "at the first monitor's edge the view shows the edge's patch in $left pixels on it and $right on the next"
xdotool key Escape
wait_for_pick_gone "Escape"
close_chooser Escape
echo "ok: $layout monitors: the view at a monitor's edge stays on it"

# Closed as a user closes it: by the window manager, or where there is
# none, by Alt+F4 in the window.
if [[ $wm == openbox ]]; then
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
