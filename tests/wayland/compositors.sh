#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window's frame on other Wayland desktops, each headless with its
# Xwayland, the program started as the session starts a desktop program:
#   weston: draws no frames for Wayland windows, so the program runs on
#           Xwayland and Weston's window manager frames it: a close box only;
#   sway, kwin: draw the frames themselves, so the program stays a native
#           Wayland client, its frame the compositor's.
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

source "$(dirname "$0")/user.sh"
begin_desktop "$huewick"

# Each compositor's session writes its children's environment here.
session=$runtime/session.env
log=$runtime/compositor.log
# Each try on a socket of its own, away from what a killed try left.
compositor_start() {
    case $compositor in
    weston)
        # --debug offers the screenshot protocol.
        weston_socket=huewick-weston-$session_try
        "${as_user[@]}" weston --backend=headless-backend.so --use-pixman --socket="$weston_socket" \
            --width=1024 --height=768 --idle-time=0 --debug --xwayland >"$log" 2>&1 &
        ;;
    sway)
        printf 'xwayland enable\nexec env > %s.part && mv %s.part %s\n' "$session" "$session" "$session" \
            >"$runtime/sway.conf"
        "${as_user[@]}" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
            sway --config "$runtime/sway.conf" >"$log" 2>&1 &
        ;;
    kwin)
        # A copy without the installed one's file capability, which cannot be
        # granted where the caller's bounding set lacks it (containers); it only
        # raises KWin's resource limits.
        cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
        "${as_user[@]}" "$runtime/kwin_wayland" --virtual --xwayland --socket "huewick-kwin-$session_try" \
            --width 1024 --height 768 \
            "sh -c 'echo \$\$ > $runtime/child.pid; env > $session.part && mv $session.part $session; exec sleep infinity'" \
            >"$log" 2>&1 &
        ;;
    esac
    session_pid=$! session_log=$log
}
compositor_ready() {
    local display
    if [[ $compositor == weston ]]; then
        display=$(grep -o 'xserver listening on display :[0-9]*' "$log" | grep -o ':[0-9]*$') || return 1
        printf 'WAYLAND_DISPLAY=%s\nDISPLAY=%s\n' "$weston_socket" "$display" >"$session"
    fi
    [[ -s $session ]]
}
compositor_reset() { rm -f "$session" "$session.part"; }
start_session "$compositor" 3 30 compositor_start compositor_ready compositor_reset
pids+=("$session_pid")
session_env=(XDG_SESSION_TYPE=wayland)
for name in WAYLAND_DISPLAY DISPLAY XAUTHORITY; do
    line=$(grep "^$name=" "$session" || true)
    [[ -n $line ]] && session_env+=("$line")
done
[[ " ${session_env[*]}" == *" DISPLAY="* ]] || fail "$compositor's session has no X display: ${session_env[*]}"

# The program's protocol log tells whether it went to Wayland, and who
# draws its frame there. libwayland 1.23 names objects "name#id", older
# ones "name@id".
client_log=$runtime/client.log
"${as_user[@]}" env "${session_env[@]}" WAYLAND_DEBUG=client "$huewick" >"$runtime/app.log" 2>"$client_log" &
app_pid=$!
pids+=("$app_pid")

case $compositor in
weston)
    wid=
    for _ in $(seq 200); do
        wid=$(user env "${session_env[@]}" xdotool search --onlyvisible --name '^ Huewick$' 2>/dev/null | head -n 1 || true)
        [[ -n $wid ]] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program exited early: $(cat "$runtime/app.log")"
        sleep 0.05
    done
    [[ -n $wid ]] || fail "no X11 window on Weston's Xwayland: a Wayland client, framed by Qt"
    ! grep -q 'xdg_wm_base[@#][0-9]*\.get_xdg_surface' "$client_log" ||
        fail "the program made a Wayland window as well"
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
