#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Picking a colour from the screen in GNOME's Wayland session, where only
# the desktop's portal sees the screen: the shell draws a patch that no X
# window covers, and the chooser's pick takes its colour from there, or
# keeps its colour when the pick is cancelled with Escape.
#   gnome_pick.sh <huewick>
source "$(dirname "$0")/gnome_session.sh" "$1"

# The bus's log holds what the services it started said.
portal_log() { tail -n 20 "$runtime/session.log" 2>&1; }
for tool in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome; do
    [[ -x $tool ]] || skip "$tool is not installed"
done

# Running before the program starts, as in a session: the session starts it
# at log-in.
version=$(user gdbus call --timeout 20 --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
    org.freedesktop.portal.Screenshot version) ||
    fail "the desktop's portal did not start: $(portal_log)"
[[ $version =~ \<uint32\ ([0-9]+)\> ]] && (( BASH_REMATCH[1] >= 2 )) ||
    fail "the portal's Screenshot interface is not version 2 or later: $version"

patch=12ab34 patch_x=1500 patch_y=300
shell_eval "(() => { global._huewickPatch = new imports.gi.St.Widget({
        style: 'background-color: #$patch', x: $patch_x, y: $patch_y, width: 200, height: 200 });
    Main.layoutManager.uiGroup.add_child(global._huewickPatch); return true; })()" >/dev/null ||
    fail "the shell drew no patch"

keyboard_js='(global._huewickKeyboard ||= imports.gi.Clutter.get_default_backend().get_default_seat()
    .create_virtual_device(imports.gi.Clutter.InputDeviceType.KEYBOARD_DEVICE))'
# key NAME [MODIFIER]: a key by its name in $evdev, held
# with MODIFIER (Alt_L).
# Evdev's codes of the keys used: the keyboard's own keys, whatever the keymap.
declare -A evdev=([Escape]=1 [Return]=28)
keyval() {
    shell_eval "$keyboard_js.notify_key(GLib.get_monotonic_time(), ${evdev[$1]},
        imports.gi.Clutter.KeyState.$2)" >/dev/null
}
# Xwayland takes a modifier with a key only once it has had the modifier on
# its own, so each comes in a call of its own.
key() {
    if [[ -n ${2:-} ]]; then
        keyval "$2" PRESSED
        sleep 0.1
    fi
    keyval "$1" PRESSED
    keyval "$1" RELEASED
    if [[ -n ${2:-} ]]; then keyval "$2" RELEASED; fi
}
# focus WINDOW_JS TITLE: gives the window the focus, as a click on it would,
# and waits until the shell says it has it.
focus() {
    shell_eval "$1.activate(global.get_current_time()); true" >/dev/null
    for _ in $(seq 50); do
        [[ $(shell_eval "global.display.focus_window?.get_title() ?? ''") == "$2" ]] && return
        sleep 0.1
    done
    fail "the window '$2' did not get the focus"
}
# A click on the program's X window, once it has the focus. Xwayland takes a
# press as a click only once the window has had motion over it, so the press
# comes apart from the motion, and GNOME 48's Xwayland only after a second
# motion within the window.
click_client() {
    focus "$window_js" " Huewick"
    move_to $(( cx + $1 - 4 )) $(( cy + $2 - 3 ))
    sleep 0.3
    move_to $(( cx + $1 )) $(( cy + $2 ))
    sleep 0.3
    button PRESSED
    sleep 0.1
    button RELEASED
}
chooser_js="global.get_window_actors().map(a => a.meta_window)
    .find(w => w.get_transient_for() && w.get_transient_for().get_title() === ' Huewick')"
chooser_open() { [[ $(shell_eval "!!($chooser_js)") == true ]]; }
wait_chooser() {
    for _ in $(seq 100); do
        [[ $(chooser_open && echo true || echo false) == "$1" ]] && return
        sleep 0.1
    done
    fail "the chooser did not $([[ $1 == true ]] && echo open || echo close): $(cat "$runtime/app.log")"
}
# The shell's picker holds the pointer and keyboard while it is up.
modal() { shell_eval 'Main.modalCount'; }
wait_modal() {
    for _ in $(seq 100); do
        [[ $(modal) == "$1" ]] && return
        sleep 0.1
    done
    fail "$2 (modal count $(modal), not $1); the program said: $(cat "$runtime/app.log"); the bus and what it started said: $(portal_log)"
}
# The swatch's colour, as hex, in the middle of the swatch.
swatch() {
    screenshot "$runtime/screen.png"
    convert "$runtime/screen.png" -crop "1x1+$(( cx + 192 ))+$(( cy + 120 ))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr 'A-F' 'a-f'
}
# expect_swatch COLOUR WHY: waits for the window's repaint to show COLOUR.
expect_swatch() {
    local got
    for _ in $(seq 50); do
        got=$(swatch)
        [[ $got == "$1" ]] && return
        sleep 0.1
    done
    fail "$2: the swatch shows $got, not $1"
}
copied() {
    click_client 312 348
    sleep 0.5
    user env DISPLAY="$x_display" XAUTHORITY="$x_authority" timeout 10 xclip -o -selection clipboard
}

# pick_and_confirm ENDING: opens the chooser with a click on its button,
# starts the pick with a click on "Pick Screen Color", ends it with ENDING
# (click or Escape) with the pointer on the patch, and confirms the chooser
# with Enter. The pick button's place is that of the chooser's layout at a
# scale of 1, the same on GNOME 43 and 48 (measured); a click that misses
# says so below, as the desktop's picker does not come up. Alt+P from the
# shell's virtual keyboard started the pick on GNOME 43 but did not reach
# the chooser on GNOME 48, while plain keys do; commands_x11 presses Alt+P.
pick_and_confirm() {
    click_client 84 348
    wait_chooser true
    focus "$chooser_js" "$(shell_eval "$chooser_js.get_title()")"
    local idle
    idle=$(modal)
    local rect x y
    rect=$(shell_eval "(() => { const w = $chooser_js, c = w.frame_rect_to_client_rect(w.get_frame_rect());
        return [c.x, c.y].join(' '); })()")
    read -r x y <<<"$rect"
    move_to $(( x + 118 )) $(( y + 195 ))
    sleep 0.3
    move_to $(( x + 122 )) $(( y + 198 ))
    sleep 0.3
    button PRESSED
    sleep 0.1
    button RELEASED
    wait_modal $(( idle + 1 )) "the desktop's picker did not come up after a click on the pick button"
    move_to $(( patch_x + 100 )) $(( patch_y + 100 ))
    sleep 0.3
    if [[ $1 == click ]]; then
        button PRESSED
        button RELEASED
    else
        key Escape
    fi
    wait_modal "$idle" "the desktop's picker did not end after the $1"
    sleep 0.5
    chooser_open || fail "the chooser closed with the picker's $1"
    key Return
    wait_chooser false
}

start_app
# The chooser's own colour, before it has been confirmed once.
before='#000000'
pick_and_confirm Escape
expect_swatch "$before" "Escape in the picker changed the chooser's colour"
echo "ok: Escape in the desktop's picker keeps the chooser's colour ($before)"

pick_and_confirm click
expect_swatch "#$patch" "the pick did not give the patch's colour"
text=$(copied) || fail "nothing could be read from the clipboard"
[[ $text == "#$patch" ]] || fail "the copied code is '$text', not #$patch"
echo "ok: a click on the patch gives #$patch in the swatch and the copied code"
stop_app
kill -0 "$shell_pid" || fail "gnome-shell stopped: $(tail -20 "$runtime/shell.log")"
echo "PASS: the desktop's picker gives the colour of a point no X window covers; Escape keeps the colour"
