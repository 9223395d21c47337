# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Shared by the real-window tests: a private Xvfb with a window manager and
# a session bus, the program under test, and ways to look at it as a user
# would.
# shellcheck shell=bash
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/bus.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

scratch=$(mktemp -d)
app_pid=
cleanup() {
    local pid pids=()
    for pid in "$app_pid" "${portal_pid:-}" "${wm_pid:-}" "${x_pid:-}" "${bus_pid:-}" "${launcher_pid:-}"; do
        [[ -n $pid ]] && pids+=("$pid")
    done
    stop_tree "${pids[@]}"
    wait 2>/dev/null || true
    remove_unless_mounted "$scratch" || true
}

trap cleanup EXIT

# A private home keeps the window manager's and Qt's files out of the user's,
# and none of the caller's desktop settings reach the program.
source "$(dirname "${BASH_SOURCE[0]}")/../environment.sh"
private_environment "$scratch/home"
export LC_ALL=C.UTF-8

_openbox_start() {
    openbox >"$scratch/openbox.log" 2>&1 &
    session_pid=$! session_log=$scratch/openbox.log
}
_openbox_ready() { grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)"; }
start_x() {
    start_session_bus "$scratch/bus.log"
    start_xvfb "$scratch/xvfb.log" ${xvfb_size:-}
    if [[ "${1:-}" != --no-wm ]]; then
        start_session openbox 3 10 _openbox_start _openbox_ready
        wm_pid=$session_pid
    fi
}

# The accessibility bus, on the session bus that start_x starts; sets
# $launcher_pid, which the caller stops. Qt serves AT-SPI even where no
# desktop has turned accessibility on.
start_atspi() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/atspi.log" 2>&1 &
    launcher_pid=$!
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# A stand-in for the desktop's portal on the test's session bus, answering
# each pick as the next of the cases given says (portal.py); it logs to LOG.
# Sets $portal_pid, which stop_portal or the clean-up stops.
#   start_portal LOG [--version TYPE] CASE...
start_portal() {
    local log=$1
    portal_log=$log
    shift
    rm -f "$scratch/portal.ready"
    : >"$log"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/portal.py" "$scratch/portal.ready" "$log" "$@" \
        >"$scratch/portal.out" 2>&1 &
    portal_pid=$!
    # 30 s: on a busy 2-core machine its start once took over 10.
    for _ in $(seq 600); do
        [[ -s $scratch/portal.ready ]] && return
        kill -0 "$portal_pid" 2>/dev/null || fail "the stand-in portal stopped: $(cat "$scratch/portal.out")"
        sleep 0.05
    done
    fail "the stand-in portal did not start: $(cat "$scratch/portal.out")"
}
stop_portal() {
    [[ -n ${portal_pid:-} ]] || return 0
    kill "$portal_pid" 2>/dev/null || true
    wait "$portal_pid" 2>/dev/null || true
    portal_pid=
}

# wait_for_word LOG WORD PID WHAT: until the helper PID, which writes to
# LOG, has said WORD ("ready", "held"); fails with WHAT and its log if it
# ends or never says it.
wait_for_word() {
    for _ in $(seq 200); do
        grep -q "$2" "$1" && return 0
        kill -0 "$3" 2>/dev/null || break
        sleep 0.05
    done
    grep -q "$2" "$1" || fail "$4: $(cat "$1")"
}

# The program under test ($1 and its arguments) as in a Wayland session:
# WAYLAND_DISPLAY names a display that is not there, so that it picks
# through the portal while it runs on the X server.
start_portal_app() { start_app env WAYLAND_DISPLAY=huewick-none "$@"; }
# Fails with $1, and what became of the program.
program_state() {
    local status=0
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "$1; the program still runs: $(cat "$scratch/app.log")"
    fi
    wait "$app_pid" || status=$?
    app_pid=
    fail "$1; the program ended with status $status: $(cat "$scratch/app.log")"
}
# portal_lines PREFIX: how many lines of the stand-in's log begin so.
portal_lines() { grep -c "^$1" "$portal_log" || true; }
# wait_for_portal_lines PREFIX COUNT: until the stand-in has logged COUNT
# such lines; fails if the program ends meanwhile.
wait_for_portal_lines() {
    for _ in $(seq 200); do
        (( $(portal_lines "$1") >= $2 )) && return 0
        kill -0 "$app_pid" 2>/dev/null || program_state "waiting for the portal's $1 $2"
        sleep 0.05
    done
    return 1
}
# wait_for_app_line PATTERN WHAT: until the program has written a line
# matching PATTERN; fails with WHAT if it ends or never writes it.
wait_for_app_line() {
    for _ in $(seq 200); do
        grep -q -- "$1" "$scratch/app.log" && return 0
        kill -0 "$app_pid" 2>/dev/null || program_state "$2"
        sleep 0.05
    done
    program_state "$2"
}
# Opens the chooser and types its colour into its HTML field.
open_chooser_at() {
    click_at "$wid" $button1_x $button1_y
    wait_for_chooser
    xdotool key alt+h ctrl+a
    xdotool type "$1"
}
# wait_for_pick_button ended|withdrawn: read as a screen reader reads it,
# the open chooser's pick button is enabled again (disabled while a pick is
# open, so the program has ended the pick), or not shown at all (no pick is
# offered). Needs start_atspi.
wait_for_pick_button() {
    PYTHONPATH=$(dirname "${BASH_SOURCE[0]}")/../wayland /usr/bin/python3 -B - "$1" <<'PY' ||
import sys

import pyatspi
from atspi_tree import Unread, app, below, wait


def pick_buttons():
    a = app()
    if a is None:
        raise Unread("the program is not in the registry")
    dialogs = [w for w in (a.getChildAtIndex(i) for i in range(a.childCount))
               if w is not None and w.getRole() == pyatspi.ROLE_DIALOG]
    if not dialogs:
        raise Unread("no chooser open")
    return [c for d in dialogs for c in below(d)
            if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "Pick Screen Color"
            and c.getState().contains(pyatspi.STATE_VISIBLE)]


if sys.argv[1] == "ended":
    wait("pick button enabled again", lambda: any(
        b.getState().contains(pyatspi.STATE_ENABLED) for b in pick_buttons()))
else:
    wait("chooser without a pick button", lambda: not pick_buttons() or None)
PY
        program_state "the chooser's pick button was never $1"
}

# How start_app finds the program's window, and how many 0.05 s steps it waits.
app_window=(--class '^huewick$')
app_wait=200

# Starts the program and sets $wid to its visible top-level window.
start_app() {
    "$@" >"$scratch/app.log" 2>&1 &
    app_pid=$!
    wid=
    for _ in $(seq "$app_wait"); do
        wid=$(xdotool search --onlyvisible "${app_window[@]}" 2>/dev/null | head -n 1 || true)
        [[ -n "$wid" ]] && break
        kill -0 "$app_pid" 2>/dev/null || {
            local status=0
            wait "$app_pid" || status=$?
            fail "the program exited early, with status $status: $(cat "$scratch/app.log")"
        }
        sleep 0.05
    done
    [[ -n "$wid" ]] || fail "no window appeared"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# Waits until process $1 has a connection on the test's session bus, as a
# program that was given the bus's address makes at start-up (Qt's
# accessibility bridge asks the bus where the accessibility bus is).
expect_on_test_bus() {
    local pid=$1 name names bus=(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus
                                 /org/freedesktop/DBus)
    for _ in $(seq 100); do
        names=$("${bus[@]}" org.freedesktop.DBus.ListNames | grep -o ':[0-9.]*' || true)
        for name in $names; do
            [[ $("${bus[@]}" org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
                awk '{ print $2 }') == "$pid" ]] && return 0
        done
        sleep 0.05
    done
    fail "process $pid has no connection on the test's session bus"
}

# Where window $1's client area is on the screen: "x y".
window_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}

# The colour of a pixel at client coordinates of window $1, as #RRGGBB.
pixel() {
    local window=$1 x=$2 y=$3 origin ax ay
    # Not the root's pixel where the window is not (yet) there.
    origin=$(window_origin "$window") || return 1
    read -r ax ay <<<"$origin"
    import -silent -window root -crop "1x1+$((ax + x))+$((ay + y))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}

# Polls until the pixel has the colour, since repaints are asynchronous.
expect_pixel() {
    local window=$1 x=$2 y=$3 want=$4 got=
    for _ in $(seq 100); do
        # A grab fails while the window is still being mapped: try again.
        got=$(pixel "$window" "$x" "$y") || true
        [[ "$got" == "$want" ]] && return
        sleep 0.05
    done
    fail "pixel ($x, $y) is $got, expected $want"
}

clipboard() { xclip -o -selection clipboard 2>/dev/null; }

expect_clipboard() {
    local want=$1 got=
    for _ in $(seq 100); do
        # Until the program owns the clipboard, reading it fails: try again.
        got=$({ clipboard || true; } | od -An -c | tr -s ' ')
        [[ "$got" == "$(printf '%s' "$want" | od -An -c | tr -s ' ')" ]] && return
        sleep 0.05
    done
    fail "clipboard holds '$(clipboard || true)', expected '$want'"
}

read -r swatch_x swatch_y <<<"$(control_centre Panel1)"
read -r button1_x button1_y <<<"$(control_centre Button1)"
read -r button2_x button2_y <<<"$(control_centre Button2)"

click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The chooser's caption: Qt's chooser here, the system's under Wine.
chooser_name='^Select Color$'

# Waits for the colour chooser to be shown, focuses it and sets $dialog.
wait_for_chooser() {
    dialog=
    # 30 s: under a busy Wine it once took over 10.
    for _ in $(seq 600); do
        dialog=$(xdotool search --onlyvisible --name "$chooser_name" 2>/dev/null | head -n 1 || true)
        if [[ -n "$dialog" ]]; then
            xdotool windowfocus --sync "$dialog" 2>/dev/null || true
            return
        fi
        sleep 0.05
    done
    fail "the chooser did not open"
}

wait_for_chooser_closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$chooser_name" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "the chooser did not close"
}
