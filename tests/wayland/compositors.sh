#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window's frame on other Wayland desktops, each headless with its
# Xwayland, the program started as the session starts a desktop program:
#   weston: draws no frames for Wayland windows, so the program runs on
#           Xwayland and Weston's window manager frames it: a close box only;
#   sway, kwin: draw the frames themselves, so the program stays a native
#           Wayland client, its frame the compositor's; with Qt before 6.5
#           it runs on Xwayland there too, framed by the compositor.
#   compositors.sh weston|sway|kwin <huewick>
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/frames.sh"

compositor=$1 huewick=$2
case $compositor in
weston) command -v weston >/dev/null || skip "weston is not installed" ;;
sway) command -v sway >/dev/null || skip "sway is not installed" ;;
kwin) command -v kwin_wayland >/dev/null || skip "kwin-wayland is not installed" ;;
*) fail "unknown compositor $compositor" ;;
esac
command -v Xwayland >/dev/null || skip "xwayland is not installed"

source "$(dirname "$0")/compositor_session.sh" "$huewick"

# The program's protocol log tells whether it went to Wayland, and who
# draws its frame there. libwayland 1.23 names objects "name#id", older
# ones "name@id".
client_log=$runtime/client.log
"${as_user[@]}" env "${session_env[@]}" WAYLAND_DEBUG=client "$huewick" >"$runtime/app.log" 2>"$client_log" &
app_pid=$!
pids+=("$app_pid")

# The program's window on the session's Xwayland ($wid), and none on Wayland.
on_xwayland() {
    wid=
    for _ in $(seq 200); do
        wid=$(user env "${session_env[@]}" xdotool search --onlyvisible --name '^ Huewick$' 2>/dev/null | head -n 1 || true)
        [[ -n $wid ]] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program exited early: $(cat "$runtime/app.log")"
        sleep 0.05
    done
    [[ -n $wid ]] || fail "no X11 window on $compositor's Xwayland: $1"
    ! grep -q 'xdg_wm_base[@#][0-9]*\.get_xdg_surface' "$client_log" ||
        fail "the program made a Wayland window as well"
}

case $compositor in
weston)
    on_xwayland "a Wayland client, framed by Qt"
    # Weston places a new window at random, and tells X11 clients nothing of
    # it: the window is found on the screen by a row of its own picture.
    user env "${session_env[@]}" import -window "$wid" "$runtime/window.png"
    width=$(identify -format %w "$runtime/window.png")
    last=
    for _ in $(seq 40); do
        rm -f "$runtime"/wayland-screenshot-*.png
        (cd "$runtime" && user env WAYLAND_DISPLAY="$weston_socket" weston-screenshooter) ||
            fail "no screenshot from weston"
        mv "$runtime"/wayland-screenshot-*.png "$runtime/screen.png"
        [[ -n $last ]] && same_picture "$runtime/screen.png" "$last" && break
        last=$runtime/screen-last.png
        cp "$runtime/screen.png" "$last"
        sleep 0.2
    done
    read -r x y <<<"$(locate "$runtime/screen.png" "$runtime/window.png" "$(control_centre ScrollBar1 | cut -d" " -f2)")"
    # Weston's title bar, right above the window.
    title_buttons "$runtime/screen.png" "$x" $(( y - 20 )) "$width" 16
    (( ${#buttons[@]} == 1 )) ||
        fail "Weston's title bar holds ${#buttons[@]} boxes at its right (${buttons[*]}), not a close box alone"
    echo "PASS: weston: the program on Xwayland, Weston's frame with a close box only"
    ;;
sway | kwin)
    if qt_wayland_races; then
        # Qt's Wayland client before 6.5 can abort as a window hides: the
        # program runs on Xwayland, which the compositor's window manager
        # frames; an X11 client of Qt's never draws a frame of its own.
        on_xwayland "Qt $HUEWICK_QT_VERSION as a native Wayland client"
        echo "PASS: $compositor: with Qt $HUEWICK_QT_VERSION the program on Xwayland, in $compositor's frame"
        exit 0
    fi
    for _ in $(seq 200); do
        grep -q 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure' "$client_log" && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program exited early: $(cat "$runtime/app.log")"
        sleep 0.05
    done
    grep -q 'xdg_wm_base[@#][0-9]*\.get_xdg_surface' "$client_log" ||
        fail "the program did not stay a native Wayland client on $compositor"
    # Mode 2: server side, the compositor's own frame.
    grep -q 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure(2)' "$client_log" ||
        fail "$compositor does not draw the frame: $(grep -o 'zxdg_toplevel_decoration_v1.*' "$client_log" | head -n 5)"
    echo "PASS: $compositor: a native Wayland window in the compositor's own frame"
    ;;
esac
