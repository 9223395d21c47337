#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Whatever the desktop's portal answers, the program keeps running and
# answering, shows no colour the portal did not soundly give, keeps its
# chooser usable and exits 0. A stand-in portal (portal.py) answers each pick
# as its table of cases says: sound answers, Responses of other signatures,
# paths and senders, colours of every wrong type and range, a second
# Response, no reply, a late answer to an abandoned pick, a very large one.
# Then runs of their own: the portal leaving mid-pick, and a version of the
# wrong type. As in nothing_written_x11, WAYLAND_DISPLAY names a display that
# is not there, so that the program picks through the portal as in a Wayland
# session while it runs on the X server.
source "$(dirname "$0")/lib.sh"
program=$1

start_x
start_atspi
kept='#336699'
log=$scratch/portal.log

run_program() { start_portal_app "$program"; }
upper() { tr a-f A-F <<<"$1"; }

# The table's cases in its order, each a pick of its own, then one more pick
# left open as the program quits.
mapfile -t table < <(/usr/bin/python3 "$(dirname "$0")/portal.py" --cases)
cases=()
for row in "${table[@]}"; do cases+=("${row#* }"); done
start_portal "$log" "${cases[@]}" abandoned
run_program

picks=0 closes=0 shown='#ffffff'
for row in "${table[@]}"; do
    want=${row%% *} name=${row#* }
    [[ $want == kept ]] && want=$kept
    echo "case: $name"
    open_chooser_at "$kept"
    xdotool key alt+p
    wait_for_portal_lines pick $((++picks)) || fail "$name: Alt+P asked the portal for no pick"
    if [[ $name == abandoned ]]; then
        xdotool key Escape
        wait_for_chooser_closed
        wait_for_portal_lines close $((++closes)) || fail "$name: the closed chooser's pick was not closed"
        expect_pixel "$wid" $swatch_x $swatch_y "$(upper "$shown")"
        continue
    fi
    wait_for_pick_button ended
    xdotool key Return
    wait_for_chooser_closed
    expect_pixel "$wid" $swatch_x $swatch_y "$(upper "$want")"
    shown=$want
done

# Every pick had a request path of its own.
reused=$(awk '$1 == "pick" { print $3 }' "$log" | sort | uniq -d)
[[ -z $reused ]] || fail "request paths used twice: $reused"

# A pick still open as the program quits is closed before it goes.
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick $((++picks)) || fail "the last pick was not asked for"
last=$(awk '$1 == "pick" { path = $3 } END { print path }' "$log")
xdotool key Escape
wmctrl -i -c "$wid"
expect_exit 0
for _ in $(seq 100); do
    grep -qxF "close $last" "$log" && break
    sleep 0.05
done
grep -qxF "close $last" "$log" || fail "the last pick was not closed before the program quit: $(cat "$log")"
stop_portal
echo "ok: every case, and the last pick closed at exit"

# The portal leaves mid-pick: the pick ends as one the desktop could not
# make, and the chooser is still the user's. A portal that takes the name
# again is asked for no further pick in this run.
start_portal "$log" abandoned
run_program
open_chooser_at "$kept"
xdotool key alt+p
wait_for_portal_lines pick 1 || fail "leaving: Alt+P asked the portal for no pick"
stop_portal
wait_for_pick_button withdrawn
start_portal "$log" green
xdotool key alt+h ctrl+a
xdotool type '#abcdef'
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#ABCDEF'
open_chooser_at '#fedcba'
wait_for_pick_button withdrawn
xdotool key Return
wait_for_chooser_closed
expect_pixel "$wid" $swatch_x $swatch_y '#FEDCBA'
click_at "$wid" $button2_x $button2_y
expect_clipboard '#fedcba'
wmctrl -i -c "$wid"
expect_exit 0
(( $(portal_lines pick) == 0 )) || fail "leaving: the next chooser asked the portal that came after: $(cat "$log")"
stop_portal
echo "ok: the portal leaving mid-pick"

# A version of the wrong type is no version: no pick is offered.
for type in s i d '(u)'; do
    start_portal "$log" --version "$type" green
    run_program
    open_chooser_at "$kept"
    wait_for_pick_button withdrawn
    xdotool key alt+h ctrl+a
    xdotool type '#fedcba'
    xdotool key Return
    wait_for_chooser_closed
    expect_pixel "$wid" $swatch_x $swatch_y '#FEDCBA'
    wmctrl -i -c "$wid"
    expect_exit 0
    (( $(portal_lines pick) == 0 )) || fail "version of type $type: a pick was offered"
    stop_portal
    echo "ok: version of type $type"
done
echo "PASS"
