#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# GNOME's Wayland session, the default desktop of Debian and Ubuntu, for a
# test to source: Debian's own GNOME Shell, headless, with Xwayland and the
# session's X settings daemon, and the program started as the session starts
# a desktop program. The shell's own D-Bus interfaces read the window's
# state, click with a virtual pointer and take the pictures.
#   source gnome_session.sh <huewick>
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

huewick=$1
command -v gnome-shell >/dev/null || skip "gnome-shell is not installed"
[[ -x /usr/libexec/gsd-xsettings ]] || skip "gnome-settings-daemon is not installed"

source "$(dirname "${BASH_SOURCE[0]}")/user.sh"
begin_desktop "$huewick"
# A check that stops getting answers ends the test with the shell's log,
# well before CTest's timeout would end it without a word. The shell's own
# start has a deadline of its own, below.
trap 'exit 1' TERM
(
    sleep 300
    echo "FAIL: the test gave up after 300 s; the shell's log ends: $(tail -20 "$runtime/shell.log" 2>&1)" >&2
    kill -TERM $$
) &
pids+=($!)
# The shell asks the system bus for logind, and stops where there is none.
start_user_bus "$runtime" system system_bus

# GNOME Shell 43 starts ibus-daemon with a JavaScript child-setup function
# (js/misc/ibusManager.js), which runs in the forked child: where another
# thread held GLib's type lock at the fork, the child waits for ever, and
# the shell on it, a race that a busy machine loses more often. It does
# so only where IBus is no systemd user unit, which it asks the user
# manager on the session bus, and asks only when it runs in a user unit
# itself. So, as in a session run by systemd, the shell runs in a user
# unit and the session bus says IBus is one. Where the cgroups cannot be
# written (not root, or a read-only /sys) the restart below is all there
# is. GNOME Shell 48 starts ibus-daemon from C, with no such function.
if in_user_unit "huewick-gnome-$$.scope"; then
    "${as_user[@]}" /usr/bin/python3 "$(reachable "$(dirname "${BASH_SOURCE[0]}")/user_manager.py")" "$runtime/user-manager.ready" \
        org.freedesktop.IBus.session.GNOME.service >"$runtime/user-manager.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [[ -s $runtime/user-manager.ready ]] && break
        alive "${pids[-1]}" || fail "the stand-in user manager stopped: $(cat "$runtime/user-manager.log")"
        sleep 0.1
    done
    [[ -s $runtime/user-manager.ready ]] || fail "the stand-in user manager did not start: $(cat "$runtime/user-manager.log")"
fi

# org.gnome.Shell.Eval: JavaScript in the shell, its value back as JSON.
shell_eval() {
    local reply
    reply=$(user gdbus call --timeout 10 --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>&1) || { echo "$reply" >&2; return 1; }
    [[ $reply == "(true, "* ]] || { echo "Eval: $reply" >&2; return 1; }
    reply=${reply#"(true, '"}
    reply=${reply%"')"}
    reply=${reply#\"}
    echo "${reply%\"}"
}
# What the bus starts, the desktop's portal among them, gets the desktop's
# name and the Wayland display before the shell starts, as gnome-session
# sets them: the shell may start the portal itself (GNOME 50 does).
# Each try on a display of its own, away from what a killed try left.
shell_start() {
    display=huewick-gnome-$session_try
    set_activation_environment XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY="$display" \
        GSETTINGS_BACKEND=memory DBUS_SYSTEM_BUS_ADDRESS="$system_bus"
    "${in_unit[@]}" "${as_user[@]}" env DBUS_SYSTEM_BUS_ADDRESS="$system_bus" GSETTINGS_BACKEND=memory \
        XDG_SESSION_TYPE=wayland gnome-shell --headless --wayland --virtual-monitor 1920x1200 --unsafe-mode \
        --wayland-display="$display" >"$runtime/shell.log" 2>&1 &
    session_pid=$! session_log=$runtime/shell.log
}
# Up once it has its X display, answers, and its start-up is over: the
# wedge comes during start-up, after the first answers.
shell_ready() {
    grep -q 'Using public X11 display' "$runtime/shell.log" &&
        [[ $(shell_eval 'Main.layoutManager._startingUp' 2>/dev/null) == false ]]
}
shell_reset() { rm -f "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; }
start_session "GNOME Shell" 3 40 shell_start shell_ready shell_reset
shell_pid=$session_pid
pids+=("$shell_pid")
x_display=:$(grep -o 'Using public X11 display :[0-9]*' "$runtime/shell.log" | grep -o '[0-9]*$')
x_authority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*)
# The desktop as a user sees it once logged in: start-up over (the shell
# shows the overview at its end), then no overview and no banners.
# The shell opens the overview at the end of its start-up animation, which
# may come after the first window shows: every picture is taken after this.
desktop_view() {
    shell_eval 'Main.overview.hide(); Main.messageTray.getSources().forEach(s => s.destroy()); true' >/dev/null
    for _ in $(seq 100); do
        [[ $(shell_eval 'Main.overview.visible || Main.overview.animationInProgress') == false ]] && return
        sleep 0.1
    done
    fail "the overview did not close"
}
# No hot corner: the shell's virtual pointer starts in the corner, where
# GNOME 50 opens the overview at its first motion.
shell_eval "new Gio.Settings({ schema_id: 'org.gnome.desktop.interface' })
    .set_boolean('enable-hot-corners', false)" >/dev/null || fail "the hot corner could not be turned off"
desktop_view

session_env=(XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=$display
    DISPLAY=$x_display XAUTHORITY=$x_authority)
# What the session gives X11 programs: their scale, through Xft.dpi.
"${as_user[@]}" env "${session_env[@]}" GSETTINGS_BACKEND=memory /usr/libexec/gsd-xsettings \
    >"$runtime/xsettings.log" 2>&1 &
pids+=($!)
# The session's displays, given to what the bus starts afterwards.
set_activation_environment DISPLAY="$x_display" XAUTHORITY="$x_authority"

# The program's window, as the shell sees it: frame x y width height,
# client x y width height, minimised, maximised, client type (0 Wayland, 1 X11).
window_js='global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() === " Huewick")'
window_state() {
    shell_eval "(() => { const w = $window_js; if (!w) return '';
        const f = w.get_frame_rect(), c = w.frame_rect_to_client_rect(f);
        // Mutter 49 took get_maximized() for get_maximize_flags().
        const maximized = w.get_maximized ? w.get_maximized() : w.get_maximize_flags();
        return [f.x, f.y, f.width, f.height, c.x, c.y, c.width, c.height,
                w.minimized, maximized, w.get_client_type()].join(' '); })()"
}
start_app() {
    "${as_user[@]}" env "${session_env[@]}" "$huewick" "${app_args[@]}" >"$runtime/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    # Shown, sized and placed: the same state twice in a row.
    local last=
    state=
    for _ in $(seq 200); do
        state=$(window_state)
        [[ -n $state && ${state#* * } != "0 0 "* && $state == "$last" ]] && break
        last=$state
        kill -0 "$app_pid" 2>/dev/null || fail "the program exited early: $(cat "$runtime/app.log")"
        sleep 0.1
    done
    [[ -n $state && $state == "$last" ]] ||
        fail "no window appeared (last seen: '$state'); the windows the shell knows: $(shell_eval \
            'global.get_window_actors().map(a => JSON.stringify(a.meta_window.get_title())).join(", ")' 2>&1 ||
            true); the program's output: $(cat "$runtime/app.log"); the shell's log ends: $(tail -20 "$runtime/shell.log")"
    desktop_view
    read -r fx fy fw fh cx cy cw ch minimised maximised client_type <<<"$state"
}
# GNOME Shell 48 run headless aborts when the focused window goes away
# (meta_window_unmanage: "focus_window != window"); a window that goes
# loses the focus first.
unfocus() {
    shell_eval 'global.display.unset_input_focus(global.get_current_time()); true' >/dev/null
}
stop_app() {
    unfocus
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    for _ in $(seq 100); do
        [[ -z $(window_state) ]] && return
        sleep 0.05
    done
    fail "the window stayed after the program ended"
}
app_args=()
client_height=379

# org.gnome.Shell.Screenshot: the whole screen, as the user sees it.
screenshot() {
    user gdbus call --timeout 10 --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
        --method org.gnome.Shell.Screenshot.Screenshot false false "$1" >/dev/null || fail "no screenshot"
}
# settled_picture GEOMETRY OUT: that part of the screen, once two pictures
# in a row agree; the whole screen is left in $runtime/screen.png.
settled_picture() {
    local last=$runtime/last.png
    rm -f "$last"
    for _ in $(seq 40); do
        desktop_view
        screenshot "$runtime/screen.png"
        convert "$runtime/screen.png" -crop "$1" +repage "$2"
        [[ -e $last ]] && same_picture "$2" "$last" && return
        cp "$2" "$last"
        sleep 0.2
    done
    fail "the window's picture did not settle"
}
# The screen's pixels per unit of the shell's coordinates: 1, but in the
# logical layout mode (mutter 49 and later by default) the monitor's scale.
pixels_per_unit() {
    local stage
    stage=$(shell_eval 'global.stage.width')
    screenshot "$runtime/screen.png"
    echo $(( $(identify -format %w "$runtime/screen.png") / ${stage%.*} ))
}
client_picture() {
    local k=${ratio:-1}
    settled_picture "$(( cw * k ))x$(( ch * k ))+$(( cx * k ))+$(( cy * k ))" "$1"
}

# A virtual pointer of the shell's own.
pointer_js='(global._huewickPointer ||= imports.gi.Clutter.get_default_backend().get_default_seat()
    .create_virtual_device(imports.gi.Clutter.InputDeviceType.POINTER_DEVICE))'
move_to() {
    shell_eval "$pointer_js.notify_absolute_motion(GLib.get_monotonic_time(), $1, $2)" >/dev/null
}
button() {
    shell_eval "$pointer_js.notify_button(GLib.get_monotonic_time(), imports.gi.Clutter.BUTTON_PRIMARY,
        imports.gi.Clutter.ButtonState.$1)" >/dev/null
}
# click X Y [COUNT]: COUNT clicks in quick succession.
click() {
    local js="const p = $pointer_js, C = imports.gi.Clutter; let t = GLib.get_monotonic_time();
        p.notify_absolute_motion(t, $1, $2);"
    for _ in $(seq "${3:-1}"); do
        js+="p.notify_button(t += 20000, C.BUTTON_PRIMARY, C.ButtonState.PRESSED);
             p.notify_button(t += 20000, C.BUTTON_PRIMARY, C.ButtonState.RELEASED);"
    done
    shell_eval "$js true" >/dev/null
}

