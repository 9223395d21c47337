#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window's frame in GNOME's Wayland session: a title and a close box,
# in GNOME's layout and Ubuntu's, and sharp at a scale of 2.
#   gnome.sh <huewick>
source "$(dirname "$0")/gnome_session.sh" "$1"
source "$(dirname "$0")/frames.sh"

set_button_layout() {
    shell_eval "new Gio.Settings({ schema_id: 'org.gnome.desktop.wm.preferences' })
        .set_string('button-layout', '$1')" >/dev/null
}

# The frame: a title bar above the client area, with the close box and
# nothing else at its right; clicks and a double-click anywhere else on the
# bar leave the window as it was. Ends with a click on the close box.
check_frame() {
    # Where the program draws its own frame, the client area is the frame's.
    local layout=$1 x band_top band_height
    title=$(( cy > fy ? cy - fy : fh - client_height ))
    (( title >= 20 )) || fail "[$layout] no title bar above the window: frame $fw x $fh at $fx,$fy, client at $cx,$cy"
    move_to 5 $(( fy + fh + 40 ))
    settled_picture "${fw}x${fh}+${fx}+${fy}" "$runtime/frame.png"
    band_top=$(( fy + 4 )) band_height=$(( title - 8 ))
    title_buttons "$runtime/screen.png" "$fx" "$band_top" "$fw" "$band_height"
    (( ${#buttons[@]} > 0 )) || fail "[$layout] no close box at the title bar's right"
    close=${buttons[-1]}
    local before="$fx $fy $fw $fh false 0"
    for (( x = fx + 8; x < ${close%-*} - 8; x += 24 )); do
        click "$x" $(( fy + title / 2 ))
        sleep 0.5
        read -r fx fy fw fh cx cy cw ch minimised maximised client_type <<<"$(window_state)"
        [[ "$fx $fy $fw $fh $minimised $maximised" == "$before" ]] ||
            fail "[$layout] a click on the title bar at x=$x changed the window: $before became $fx $fy $fw $fh $minimised $maximised (frame, minimised, maximised)"
    done
    click $(( fx + fw / 2 )) $(( fy + title / 2 )) 2
    sleep 0.5
    read -r fx fy fw fh cx cy cw ch minimised maximised client_type <<<"$(window_state)"
    [[ "$fx $fy $fw $fh $minimised $maximised" == "$before" ]] ||
        fail "[$layout] a double-click on the title changed the window: $before became $fx $fy $fw $fh $minimised $maximised"
    (( ${#buttons[@]} == 1 )) ||
        fail "[$layout] the title bar's right third holds ${#buttons[@]} boxes (${buttons[*]}), not a close box alone"
}

close_box() {
    # The press focuses the window; the close comes with the release.
    move_to $(( (${close%-*} + ${close#*-}) / 2 )) $(( fy + title / 2 ))
    button PRESSED
    sleep 0.2
    unfocus
    button RELEASED
    expect_exit 0 "$runtime/app.log"
}

# The window's client area on a plain X server, for the pictures to equal.
reference() {
    local scale=$1 out=$2
    (
        # A bus of its own, not the GNOME session's: with none, libdbus
        # autolaunches one where dbus-x11 is installed, which outlives the test.
        source "$(dirname "$0")/../x11/xvfb.sh"
        source "$(dirname "$0")/../x11/bus.sh"
        start_xvfb "$runtime/xvfb.log" 1920x1200
        start_session_bus "$runtime/reference-bus.log"
        trap 'kill $x_pid $bus_pid 2>/dev/null' EXIT
        QT_SCALE_FACTOR=$scale XDG_CURRENT_DESKTOP=GNOME "$huewick" >"$runtime/reference.log" 2>&1 &
        ref_pid=$!
        wid=
        for _ in $(seq 200); do
            wid=$(xdotool search --onlyvisible --class '^huewick$' 2>/dev/null | head -n 1 || true)
            [[ -n $wid ]] && break
            sleep 0.05
        done
        [[ -n $wid ]] || fail "no window on the reference X server: $(cat "$runtime/reference.log")"
        # Active, as the window the user just opened is in the session.
        xdotool windowfocus --sync "$wid"
        last=
        for _ in $(seq 40); do
            import -window "$wid" "$out"
            [[ -n $last ]] && same_picture "$out" "$last" && break
            last=$runtime/reference-last.png
            cp "$out" "$last"
            sleep 0.1
        done
        kill "$ref_pid"
    )
}

# GNOME's own button layout, then Ubuntu's.
start_app
check_frame "GNOME's layout"
echo "ok: GNOME's layout, a close box only; clicks on the title bar change nothing"
reference 1 "$runtime/reference.png"
client_picture "$runtime/client.png"
same_picture "$runtime/client.png" "$runtime/reference.png" ||
    fail "the client area differs from the window's on X11 in $(pixels_differing "$runtime/client.png" "$runtime/reference.png") pixels"
set_button_layout 'appmenu:minimize,maximize,close'
sleep 0.3
check_frame "Ubuntu's layout"
echo "ok: Ubuntu's layout, the same"
close_box
echo "ok: the close box ends the program with status 0"

# The user's choice of platform wins.
QT_QPA_PLATFORM=wayland start_app
(( client_type == 0 )) || fail "QT_QPA_PLATFORM=wayland was not obeyed (client type $client_type)"
stop_app
echo "ok: QT_QPA_PLATFORM=wayland obeyed"
app_args=(-platform wayland)
start_app
(( client_type == 0 )) || fail "-platform wayland was not obeyed (client type $client_type)"
stop_app
app_args=()

# A scale of 2: the window is drawn at a device pixel ratio of 2.
set_scale() {
    local config serial mode
    config=$(user gdbus call --timeout 10 --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.GetCurrentState)
    serial=$(grep -o '^(uint32 [0-9]*' <<<"$config" | grep -o '[0-9]*$')
    mode=$(grep -o "'[0-9]*x[0-9]*@[0-9.]*'" <<<"$config" | head -n 1)
    user gdbus call --timeout 10 --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig \
        "$serial" 1 "[(0, 0, $1, uint32 0, true, [('Meta-0', $mode, @a{sv} {})])]" '@a{sv} {}' >/dev/null ||
        fail "the monitor's scale could not be set to $1"
}
set_scale 2.0
start_app
ratio=$(pixels_per_unit)
(( cw * ratio == 766 && ch * ratio == 758 )) ||
    fail "at a scale of 2 the client area is $(( cw * ratio )) x $(( ch * ratio )) pixels, not 766 x 758"
reference 2 "$runtime/reference.png"
client_picture "$runtime/client.png"
same_picture "$runtime/client.png" "$runtime/reference.png" ||
    fail "at a scale of 2 the client area differs from the window's on X11 at QT_SCALE_FACTOR=2 in $(pixels_differing "$runtime/client.png" "$runtime/reference.png") pixels"
stop_app
kill -0 "$shell_pid" || fail "gnome-shell stopped: $(tail -20 "$runtime/shell.log")"
echo "PASS: a title and a close box only, in GNOME's layout and Ubuntu's; sharp at a scale of 2"
