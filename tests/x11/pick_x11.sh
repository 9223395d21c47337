#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The chooser's screen pick on an X server, used as a user would, on a root
# window whose every pixel's colour says where it is (coordbg): the pixel
# taken is the one under the pointer, exactly, at any scale; the magnified
# view beside the pointer holds the screen's pixels; the arrow keys move one
# screen pixel; the zoom changes the view and is kept for the next pick; and
# a pick ended any other way takes nothing.
#   pick_x11.sh PROGRAM COORDBG HOLDGRAB PATCH CMOWNER WIDTHxHEIGHT SETUP
# SETUP: scale1, qt2 (QT_SCALE_FACTOR=2), qt1.5, xft192 (Xft.dpi: 192, as
# a 4K desktop sets it), composited (scale 1 under xcompmgr, as Xfce's and
# MATE's users run, with another program's window to pick from),
# twomonitors (RandR monitors L, 1920 × 1080 at scale 1, and R, 1280 × 1024
# at scale 2 to its right, on a 3200 × 1080 screen whose bottom right
# corner is on no monitor; the checks below that use the whole screen use
# the rows both monitors have).
program=$1 coordbg=$2 holdgrab=$3 patch=$4 cmowner=$5 xvfb_size=$6 setup=$7
source "$(dirname "$0")/lib.sh"
read -r width height <<<"${xvfb_size/x/ }"

start_x
start_atspi
"$coordbg" >"$scratch/coordbg.log" 2>&1 &
coordbg_pid=$!
holdgrab_pid=
compositor_pid= patch_pid=
trap 'stop_tree $coordbg_pid $holdgrab_pid $compositor_pid $patch_pid; cleanup' EXIT
wait_for_word "$scratch/coordbg.log" ready "$coordbg_pid" "coordbg did not paint the root"

environment=()
scale=1
case $setup in
scale1) ;;
qt2) environment=(QT_SCALE_FACTOR=2) scale=2 ;;
qt1.5) environment=(QT_SCALE_FACTOR=1.5) scale=1.5 ;;
xft192) echo 'Xft.dpi: 192' | xrdb -merge - && scale=2 ;;
composited)
    command -v xcompmgr >/dev/null || skip "xcompmgr is not installed"
    xcompmgr >"$scratch/xcompmgr.log" 2>&1 &
    compositor_pid=$!
    # Up once it holds the screen's compositing selection.
    for _ in $(seq 200); do
        "$cmowner" && break
        kill -0 "$compositor_pid" 2>/dev/null || break
        sleep 0.05
    done
    "$cmowner" || fail "xcompmgr is not compositing: $(cat "$scratch/xcompmgr.log")"
    kill -0 "$compositor_pid" 2>/dev/null || fail "xcompmgr stopped: $(cat "$scratch/xcompmgr.log")"
    ;;
twomonitors)
    # Xvfb has one output, "screen": L takes it, R is a monitor of none.
    # Monitors last as long as the server does not reset: coordbg and the
    # window manager stay connected.
    xrandr --setmonitor R 1280/338x1024/270+1920+0 none &&
        xrandr --setmonitor L 1920/508x1080/286+0+0 screen >/dev/null ||
        fail "xrandr could not set the monitors"
    monitors=$(xrandr --listmonitors)
    [[ $(head -n 1 <<<"$monitors") == 'Monitors: 2' ]] || fail "the server's monitors are not L and R: $monitors"
    environment=(QT_SCREEN_SCALE_FACTORS='L=1;R=2')
    # The generic checks below stay where both monitors are.
    height=1024
    ;;
*) fail "no setup $setup" ;;
esac
# The window's controls where the scale puts them, in the screen's pixels.
for control in swatch_x swatch_y button1_x button1_y button2_x button2_y; do
    printf -v "$control" %d "$(/usr/bin/python3 -c "print(int(${!control} * $scale))")"
done
start_app env "${environment[@]}" "$program"
kept='#336699'
# Where the window and the chooser stand: the top left, or the middle (top
# left then free for the view's corners).
at_middle=false
place() {
    local window=$1 w h
    if [[ $at_middle == true ]]; then
        read -r w h < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
        # On the first monitor where there are two.
        local area=$width
        [[ $setup == twomonitors ]] && area=1920
        xdotool windowmove --sync "$window" $(( (area - w) / 2 )) $(( (height - h) / 2 )) 2>/dev/null || true
    else
        xdotool windowmove --sync "$window" 0 0 2>/dev/null || true
    fi
}
place "$wid"

# The colour coordbg gave the pixel at ($1, $2).
colour_at() {
    printf '#%02x%02x%02x' $(( $1 & 255 )) $(( $2 & 255 )) $(( (($1 >> 8) & 15) << 4 | (($2 >> 8) & 15) ))
}
upper() { tr a-f A-F <<<"$1"; }
pick_window() { xdotool search --onlyvisible --classname '^huewick-pick$' 2>/dev/null | head -n 1; }
wait_for_pick() {
    for _ in $(seq 200); do
        [[ -n $(pick_window) ]] && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "waiting for the pick: the program ended: $(cat "$scratch/app.log")"
        sleep 0.05
    done
    fail "Alt+P began no pick: $(cat "$scratch/app.log")"
}
wait_for_pick_gone() {
    for _ in $(seq 200); do
        [[ -z $(pick_window) ]] && return 0
        sleep 0.05
    done
    fail "$1: the pick is still on the screen"
}
# Opens the chooser at $kept, out of the way at the top left, and begins a pick.
begin_pick() {
    open_chooser_at "$kept"
    place "$dialog"
    xdotool key alt+p
    wait_for_pick
}
# Confirms the chooser and checks the window's swatch and the copied code.
expect_confirmed() {
    xdotool key Return
    wait_for_chooser_closed
    expect_pixel "$wid" $swatch_x $swatch_y "$(upper "$1")"
    click_at "$wid" $button2_x $button2_y
    expect_clipboard "$1"
}
# take HOW X Y: a pick of (X, Y) by a click or Enter gives its code exactly.
take() {
    local how=$1 x=$2 y=$3 want
    want=$(colour_at "$x" "$y")
    [[ $(import -silent -window root -crop "1x1+$x+$y" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1) == "$(upper "$want")" ]] ||
        fail "($x, $y) is not coordbg's: a window covers it"
    begin_pick
    xdotool mousemove "$x" "$y"
    case $how in
    click) xdotool click 1 ;;
    enter) xdotool key Return ;;
    esac
    wait_for_pick_gone "$how at ($x, $y)"
    expect_confirmed "$want"
    echo "ok: $how at ($x, $y) took $want"
}

# Where the open chooser's pick button is on the screen, read as a screen
# reader reads it: "X Y" of its centre.
pick_button_centre() {
    PYTHONPATH=$(dirname "$0")/../wayland /usr/bin/python3 -B - <<'PY' || fail "the pick button was not found"
import pyatspi
from atspi_tree import Unread, app, below, wait


def find():
    a = app()
    if a is None:
        raise Unread("the program is not in the registry")
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is None or w.getRole() != pyatspi.ROLE_DIALOG:
            continue
        for c in below(w):
            if (c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "Pick Screen Color"
                    and c.getState().contains(pyatspi.STATE_ENABLED)):
                e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return f"{e.x + e.width // 2} {e.y + e.height // 2}"
    return None


print(wait("the pick button", find))
PY
}

# The magnified view as the screen shows it with the pointer at (X, Y): how
# many pixels have the colour of the pixel beside the pointer, and the box
# they fill beyond that pixel itself: "COUNT LEFT TOP RIGHT BOTTOM".
view_of() {
    local x=$1 y=$2 nx=$(( $1 + 1 < width ? $1 + 1 : $1 - 1 ))
    import -silent -window root -depth 8 rgb:- | /usr/bin/python3 -c '
import sys
width, nx, ny, colour = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
data = sys.stdin.buffer.read()
pattern = bytes.fromhex(colour[1:])
found, at = [], data.find(pattern)
while at >= 0:
    if at % 3 == 0:
        px, py = (at // 3) % width, (at // 3) // width
        if (px, py) != (nx, ny):
            found.append((px, py))
    at = data.find(pattern, at + 1)
if not found:
    print(0, 0, 0, 0, 0)
else:
    xs, ys = [p[0] for p in found], [p[1] for p in found]
    print(len(found), min(xs), min(ys), max(xs), max(ys))
' "$width" "$nx" "$y" "$(colour_at "$nx" "$y")"
}
# expect_view X Y CELL: the view shows the pointer's neighbour as one square
# of CELL × CELL pixels, beside the pointer and wholly on the screen.
expect_view() {
    local x=$1 y=$2 cell=$3 count left top right bottom
    xdotool mousemove "$x" "$y"
    for _ in $(seq 40); do
        read -r count left top right bottom <<<"$(view_of "$x" "$y")"
        (( count == cell * cell )) && break
        sleep 0.05
    done
    (( count == cell * cell )) || fail "pointer at ($x, $y): the view shows its neighbour in $count pixels, not a square of $cell"
    (( right - left + 1 == cell && bottom - top + 1 == cell )) ||
        fail "pointer at ($x, $y): the neighbour's cell is ${left},${top} to ${right},${bottom}, not a square of $cell"
    (( left > x || right < x || top > y || bottom < y )) ||
        fail "pointer at ($x, $y): the view stands over the pointer (${left},${top} to ${right},${bottom})"
}

# Odd pixels, and the last column and row: where Qt's pick at a scale of 2
# gave a neighbour, or black.
take click $(( width - 419 )) $(( height - 179 ))
take enter $(( width - 1 )) $(( height - 1 ))
take click $(( width - 1 )) $(( height - 301 ))
take click $(( width - 601 )) $(( height - 1 ))

# Two monitors of mixed scale: each side of the edge between them, R's last
# row and column exact; a click where no monitor is takes nothing, and Enter
# there neither, nor does the pointer leave the monitors by the arrow keys.
if [[ $setup == twomonitors ]]; then
    take click 1919 501
    take click 1920 501
    take enter 3199 1023
    take click 2401 1023
    take click 1919 1079
    begin_pick
    xdotool mousemove 3000 1050 click 1
    wait_for_pick_gone "a click on no monitor"
    expect_confirmed "$kept"
    begin_pick
    xdotool mousemove 2500 1023 key Down Return
    wait_for_pick_gone "Down then Enter at R's last row"
    expect_confirmed "$(colour_at 2500 1023)"
    echo "ok: nothing taken on no monitor; Down at R's last row stays on it"
fi

# Another program's window: its colour, exactly (under a compositor, what
# the compositor shows).
if [[ $setup == composited ]]; then
    "$patch" $(( width - 500 )) $(( height - 500 )) 200 200 3a5f0b >"$scratch/patch.log" 2>&1 &
    patch_pid=$!
    wait_for_word "$scratch/patch.log" ready "$patch_pid" "the patch did not show"
    begin_pick
    xdotool mousemove $(( width - 401 )) $(( height - 399 )) click 1
    wait_for_pick_gone "a click on another program's window"
    expect_confirmed '#3a5f0b'
    stop_tree "$patch_pid"
    patch_pid=
    echo "ok: a pick of another program's window"
fi

# With the mouse on the button (its place as a screen reader reads it, in
# Qt's logical pixels, times the scale): a press, a drag and a release take
# where it was released; a click or a double-click on the button leaves the
# pick open for a click on the screen.
button_on_screen() {
    local lx ly
    read -r lx ly <<<"$(pick_button_centre)"
    /usr/bin/python3 -c "print(int($lx * $scale), int($ly * $scale))"
}
x=$(( width - 251 )) y=$(( height - 151 ))
open_chooser_at "$kept"
place "$dialog"
read -r bx by <<<"$(button_on_screen)"
xdotool mousemove "$bx" "$by" mousedown 1
wait_for_pick
xdotool mousemove $(( (bx + x) / 2 )) $(( (by + y) / 2 )) mousemove "$x" "$y" mouseup 1
wait_for_pick_gone "a drag from the button"
expect_confirmed "$(colour_at "$x" "$y")"
echo "ok: a drag from the button took where it was released"
open_chooser_at "$kept"
place "$dialog"
read -r bx by <<<"$(button_on_screen)"
xdotool mousemove "$bx" "$by" click 1
wait_for_pick
xdotool mousemove "$x" $(( y + 2 )) click 1
wait_for_pick_gone "a click on the screen after a click on the button"
expect_confirmed "$(colour_at "$x" $(( y + 2 )))"
echo "ok: a click on the button, then one on the screen"
# A double-click on the button: its second click takes nothing (not the
# button's face), and the pick stays open.
open_chooser_at "$kept"
place "$dialog"
read -r bx by <<<"$(button_on_screen)"
xdotool mousemove "$bx" "$by" click --repeat 2 --delay 80 1
wait_for_pick
sleep 0.5
[[ -n $(pick_window) ]] || fail "a double-click on the button ended the pick"
xdotool mousemove "$x" $(( y + 4 )) click 1
wait_for_pick_gone "a click on the screen after a double-click on the button"
expect_confirmed "$(colour_at "$x" $(( y + 4 )))"
echo "ok: a double-click on the button leaves the pick open"

# The arrow keys move the pick one screen pixel a press.
x=$(( width - 301 )) y=$(( height - 201 ))
begin_pick
xdotool mousemove "$x" "$y"
xdotool key Left Left Up Right
wait_for_pick # still open
xdotool key Return
wait_for_pick_gone "the arrow keys"
expect_confirmed "$(colour_at $(( x - 1 )) $(( y - 1 )))"
echo "ok: the arrow keys moved the pick one pixel a press"

# The view at every corner, sized for the scale; the zoom changes it and is
# kept for the next pick.
at_middle=true
place "$wid"
# A cell's side by default and one step closer at x, sized for its monitor's scale.
sides_at() {
    local at=$scale
    [[ $setup == twomonitors ]] && (( $1 >= 1920 )) && at=2
    /usr/bin/python3 -c "print(max(1, int(9 * $at + 0.5)), max(1, int(15 * $at + 0.5)))"
}
begin_pick
for corner in "2 2" "$(( width - 3 )) 2" "2 $(( height - 3 ))" "$(( width - 3 )) $(( height - 3 ))"; do
    read -r x y <<<"$corner"
    read -r cell closer <<<"$(sides_at "$x")"
    expect_view "$x" "$y" "$cell"
done
echo "ok: the view beside the pointer at every corner"
xdotool key plus
expect_view "$x" "$y" "$closer"
xdotool key Escape
wait_for_pick_gone Escape
xdotool key Escape
wait_for_chooser_closed
begin_pick
expect_view "$x" "$y" "$closer"
xdotool key minus
expect_view "$x" "$y" "$cell"
xdotool key Escape
wait_for_pick_gone Escape
echo "ok: the zoom changes the view and is kept for the next pick"

# Escape and a right click take nothing: the chooser keeps its colour.
expect_confirmed "$kept"
begin_pick
xdotool mousemove 5 5 click 3
wait_for_pick_gone "a right click"
expect_confirmed "$kept"
echo "ok: Escape and a right click take nothing"

# The chooser closed mid-pick, by the window manager: the pick goes with it.
begin_pick
xdotool mousemove $(( width - 10 )) $(( height - 10 ))
wmctrl -i -c "$dialog"
wait_for_pick_gone "the chooser closed"
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y "$(upper "$kept")"
echo "ok: the chooser closed mid-pick"

# Another program holds the pointer: no pick, one warning, the chooser as it was.
open_chooser_at '#abcdef'
"$holdgrab" >"$scratch/holdgrab.log" 2>&1 &
holdgrab_pid=$!
wait_for_word "$scratch/holdgrab.log" held "$holdgrab_pid" "holdgrab did not hold the pointer"
xdotool key alt+p
wait_for_app_line 'holds the pointer' "a refused grab gave no warning"
[[ -z $(pick_window) ]] || fail "a pick began with the pointer held by another program"
stop_tree "$holdgrab_pid"
holdgrab_pid=
expect_confirmed '#abcdef'
echo "ok: a refused grab"

# A monitor unplugged mid-pick: the copy is of screens no longer there, so
# the pick ends with nothing taken.
if [[ $setup == twomonitors ]]; then
    begin_pick
    xdotool mousemove 2500 500
    xrandr --delmonitor R || fail "xrandr could not remove R"
    wait_for_pick_gone "R removed mid-pick"
    expect_confirmed "$kept"
    echo "ok: a monitor removed mid-pick ends it with nothing taken"
fi

wmctrl -i -c "$wid"
expect_exit 0
echo "PASS"
