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
screenshot_portal && (( portal_version >= 2 )) ||
    fail "the portal offers no Screenshot interface of version 2 or later: $portal_answer; the bus and what it started said: $(portal_log)"

patch=12ab34 patch_x=1500 patch_y=300
shell_eval "(() => { global._huewickPatch = new imports.gi.St.Widget({
        style: 'background-color: #$patch', x: $patch_x, y: $patch_y, width: 200, height: 200 });
    Main.layoutManager.uiGroup.add_child(global._huewickPatch); return true; })()" >/dev/null ||
    fail "the shell drew no patch"

# A virtual keyboard of the shell's own, and evdev's codes of the keys used:
# the keyboard's own keys, whatever the keymap.
keyboard_js='(global._huewickKeyboard ||= imports.gi.Clutter.get_default_backend().get_default_seat()
    .create_virtual_device(imports.gi.Clutter.InputDeviceType.KEYBOARD_DEVICE))'
declare -A evdev=([Escape]=1 [Return]=28 [p]=25 [Alt_L]=56)
# Both devices made now, well before their first use: GNOME 48 dropped the
# first key of a keyboard made at that moment (Alt+P came as P alone).
shell_eval "!!$pointer_js && !!$keyboard_js" >/dev/null || fail "the shell made no virtual pointer and keyboard"
keyval() {
    shell_eval "$keyboard_js.notify_key(GLib.get_monotonic_time(), ${evdev[$1]},
        imports.gi.Clutter.KeyState.$2)" >/dev/null
}
# key NAME [MODIFIER]: a key by its name in $evdev, held with MODIFIER.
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
# A click on a button of the program's X window, once it has the focus and
# has taken the pointer's motion: Xwayland takes a press as a click only then
# (GNOME 48 and 50 dropped a press that came too soon after the window got
# the focus, and GNOME 50 the first motions too). The pointer comes to the
# button and rests, again until the button's tooltip, which Qt shows once the
# pointer has rested on it, shows the motion has reached the program.
tooltip_shown() {
    [[ $(shell_eval "global.get_window_actors().some(a =>
        a.meta_window.get_window_type() === imports.gi.Meta.WindowType.TOOLTIP)") == true ]]
}
click_client() {
    local rest
    focus "$window_js" " Huewick"
    for _ in $(seq 10); do
        move_to $(( cx + $1 - 4 )) $(( cy + $2 - 3 ))
        sleep 0.1
        move_to $(( cx + $1 )) $(( cy + $2 ))
        for rest in $(seq 15); do
            tooltip_shown && break 2
            sleep 0.1
        done
    done
    tooltip_shown || fail "the button at $1,$2 showed no tooltip: the program had no motion over it"
    button PRESSED
    sleep 0.1
    button RELEASED
}
# The chooser: a dialog over the window (the button's tooltip is over it too).
chooser_js="global.get_window_actors().map(a => a.meta_window)
    .find(w => w.get_transient_for()?.get_title() === ' Huewick' &&
        [imports.gi.Meta.WindowType.DIALOG, imports.gi.Meta.WindowType.MODAL_DIALOG].includes(w.get_window_type()))"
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
# picks with Alt+P, ends the pick with ENDING (click or Escape) with the
# pointer on the patch, and confirms the chooser with Enter.
pick_and_confirm() {
    click_client 84 348
    wait_chooser true
    local idle
    idle=$(modal)
    key p Alt_L
    wait_modal $(( idle + 1 )) "the desktop's picker did not come up after Alt+P"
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
