#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The screen pick on a session bus that is stuck (SIGSTOP) or gone (killed):
# the window and its chooser keep answering, a pick that cannot be made says
# so once and is withdrawn, a stuck bus costs the exit no more than a moment,
# and the program exits 0. The stand-in portal (portal.py) and the program
# share the test's session bus, as in portal_answers_x11.
source "$(dirname "$0")/lib.sh"
program=$1

start_x
start_atspi
kept='#336699'
log=$scratch/portal.log
# A stopped bus left so would hold up the clean-up's stop of it.
resume_bus() { [[ -n ${bus_pid:-} ]] && kill -CONT "$bus_pid" 2>/dev/null || true; }
trap 'resume_bus; cleanup' EXIT
# The chooser takes the colour typed into it, and closes on Return.
type_and_accept() {
    xdotool key alt+h ctrl+a
    xdotool type "$1"
    xdotool key Return
    wait_for_chooser_closed
    expect_pixel "$wid" $swatch_x $swatch_y "$(tr a-f A-F <<<"$1")"
}
portal_warnings() { grep -c 'huewick.portal' "$scratch/app.log" || true; }

# Stuck: with the bus stopped, Alt+P leaves the chooser answering at once,
# not after libdbus's 25 s. Once it runs again, the next pick works.
start_portal "$log" green abandoned green abandoned
start_portal_app "$program"
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick 1 || fail "Alt+P asked the portal for no pick"
wait_for_pick_button ended
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#12AB34'
open_chooser_at "$kept"
kill -STOP "$bus_pid"
xdotool key alt+p
type_and_accept '#abcdef'
resume_bus
echo "ok: the chooser answered with the bus stopped"
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick 3 || fail "after the bus resumed, Alt+P asked the portal for no pick"
wait_for_pick_button ended
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#12AB34'
echo "ok: the next pick, with the bus running again"

# Stopped mid-pick, then the window closed: the exit waits a moment at most
# for the bus to take the pick's Close (40 steps: 2 s).
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick 4 || fail "the last pick was not asked for"
kill -STOP "$bus_pid"
xdotool key Escape
wait_for_chooser_closed
wmctrl -i -c "$wid"
closed=$(date +%s.%N)
for _ in $(seq 40); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
echo "the program ended $(awk -v a="$closed" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s after its window closed"
kill -0 "$app_pid" 2>/dev/null && fail "2 s after its window closed, the program still waits on the stopped bus"
expect_exit 0
resume_bus
stop_portal
echo "ok: the exit with the bus stopped"

# Gone before the pick: Alt+P ends it as a pick the desktop cannot make, with
# one warning; the chooser, the copy button and the close still work. The
# accessibility bus's launcher lives on the session bus: it goes first.
stop_tree "$launcher_pid"
launcher_pid=
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
start_portal "$log" green
start_portal_app "$program"
wait_for_portal_lines version 1 || fail "the program never asked the portal's version"
kill -KILL "$bus_pid"
stop_portal
open_chooser_at "$kept"
xdotool key alt+p
wait_for_app_line 'session bus is gone' "Alt+P on a bus that is gone gave no warning"
type_and_accept '#abcdef'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#abcdef'
wmctrl -i -c "$wid"
expect_exit 0
(( $(portal_warnings) == 1 )) || fail "not one warning of the pick: $(cat "$scratch/app.log")"
echo "ok: a pick on a bus that is gone"

# Gone mid-pick: the pick ends at once, with one warning; Escape, the copy
# button and the close still work.
start_session_bus "$scratch/bus2.log"
start_portal "$log" abandoned
start_portal_app "$program"
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick 1 || fail "Alt+P asked the portal for no pick"
kill -KILL "$bus_pid"
stop_portal
wait_for_app_line 'session bus went away' "the pick did not end as the bus went away"
xdotool key Escape
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#FFFFFF'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#ffffff'
wmctrl -i -c "$wid"
expect_exit 0
(( $(portal_warnings) == 1 )) || fail "not one warning of the pick: $(cat "$scratch/app.log")"
echo "ok: the bus gone mid-pick"
echo "PASS"
