#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A Wayland desktop other than GNOME, for a test to source: Weston, sway or
# KWin, headless with its Xwayland, as the user nobody where the test runs
# as root, on a session bus of its own. Sets $session_env, what the session
# gives the programs it starts.
# compositor_env, where the caller sets it, is more of the compositor's own
# environment; session_activation, more of what the session bus gives the
# services it starts, set before the compositor starts, as a desktop's
# start-up does (KWin 6 has the bus start the portal as it starts).
#   compositor=weston|sway|kwin; source compositor_session.sh <huewick>
source "$(dirname "${BASH_SOURCE[0]}")/user.sh"
begin_desktop "$1"
session_activation=("${session_activation[@]}")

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
        # A tap of fake input is one key, however slowly the session runs:
        # KWin tells its clients not to repeat keys.
        printf '[Keyboard]\nKeyRepeat=none\n' >"$XDG_CONFIG_HOME/kcminputrc"
        # A copy without the installed one's file capability, which cannot be
        # granted where the caller's bounding set lacks it (containers); it only
        # raises KWin's resource limits.
        cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
        (( ${#session_activation[@]} == 0 )) ||
            set_activation_environment "${session_activation[@]}" WAYLAND_DISPLAY="huewick-kwin-$session_try"
        "${as_user[@]}" env "${compositor_env[@]}" "$runtime/kwin_wayland" --virtual --xwayland --socket "huewick-kwin-$session_try" \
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
