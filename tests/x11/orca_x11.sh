#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window worked with the keyboard under the real Orca, as a blind user
# works it: each Tab stop is announced with its name and role, a slider's
# change speaks its value, and the code field's text is spoken whole.
#   orca_x11.sh <huewick> [clipkeeper]
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"

start_x
start_atspi
orca_pid=
stop_all() {
    [[ -n $orca_pid ]] && kill "$orca_pid" 2>/dev/null || true
    # The speech server Orca spawned, found by the socket in our runtime folder.
    local speech
    for speech in $(pgrep -f "speech-dispatcher.*$XDG_RUNTIME_DIR" || true); do kill "$speech" 2>/dev/null || true; done
    kill "$launcher_pid" 2>/dev/null || true
    cleanup
}
trap stop_all EXIT

# Orca starts speaking where the desktop's setting says a screen reader is on.
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
# Speech to no sound device: with the stock output speech-dispatcher fails to
# open PulseAudio and stops answering, and Orca with it.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
sed 's/^# *AudioOutputMethod .*/AudioOutputMethod "libao"/' /etc/speech-dispatcher/speechd.conf \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
grep -q '^AudioOutputMethod "libao"' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" ||
    fail "no audio output setting in speechd.conf"
printf 'default_driver=null\n' >"$HOME/.libao"

start_app "$app"
# Orca 43 will not start while any Orca of the same user runs anywhere on
# the machine (pgrep -u UID -x orca), as another test's may: the test's own
# runs in a session of its own and looks only there.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\nexec %s -s 0 "$@"\n' "$(command -v pgrep)" >"$scratch/bin/pgrep"
chmod +x "$scratch/bin/pgrep"
PATH=$scratch/bin:$PATH setsid orca --debug-file="$scratch/orca.log" >"$scratch/orca.out" 2>&1 &
orca_pid=$!
# Orca starts its speech server as it sets itself up, then reads the
# desktop; it then takes a few seconds more before it follows the focus.
speaking=false
for _ in $(seq 300); do
    pgrep -f "speech-dispatcher.*$XDG_RUNTIME_DIR" >/dev/null && { speaking=true; break; }
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca exited: $(tail -20 "$scratch/orca.out")"
    sleep 0.1
done
$speaking || fail "Orca started no speech server"
# Orca has handled what it was given once its processor time stands still
# for a second: a busy machine slows it down, and a key pressed before it
# has spoken the last one's change is spoken together with it, or not at all.
orca_settled() {
    local last= now
    for _ in $(seq 60); do
        now=$(awk '{ print $14 + $15 }' "/proc/$orca_pid/stat")
        [[ $now == "$last" ]] && return
        last=$now
        sleep 1
    done
    fail "Orca never settled"
}
sleep 2
orca_settled
xdotool windowfocus --sync "$wid"
sleep 1
orca_settled
press() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.5
        orca_settled
    done
}
press Tab Tab Tab Tab          # to the field while it holds "color code"
press shift+Tab shift+Tab shift+Tab shift+Tab Left   # back to R, and one step
press Tab Tab Tab Tab Tab      # to the field holding "#feffff", then コピー
# Orca writes its log as it exits, and acts on the signal at its next event.
kill -TERM "$orca_pid"
sleep 0.5
xdotool key shift
for _ in $(seq 100); do
    kill -0 "$orca_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$orca_pid" 2>/dev/null && fail "Orca did not exit"
orca_pid=

spoken=$scratch/spoken.txt
sed -n "s/.*SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" "$scratch/orca.log" >"$spoken"
[[ -s $spoken ]] || fail "Orca spoke nothing: $(tail -20 "$scratch/orca.out")"
sed 's/^/  said: /' "$spoken"
# What each stop says, as a pattern: releases of Orca word the same things
# differently (43: "R scroll bar 255.", 48: "R scroll bar 255 100 percent.",
# 51: "R horizontal scroll bar 255 100 percent.", " Huewick frame." or
# " Huewick" for the window, "#feffff selected" with or without its full
# stop), so the name and the role are checked, not one release's sentence.
expect_said() { grep -qxE "$1" "$spoken" || fail "Orca never said ${2:-$1}"; }
expect_said ' Huewick( frame)?\.?' "the window's caption"
for letter in R G B; do
    expect_said "$letter (horizontal )?scroll bar 255( 100 percent)?\\." "the $letter bar, its role and value"
done
expect_said 'カラーダイアログ (push )?button\.?' "the chooser button and its role"
expect_said 'カラーコード read only (text|entry)\.?' "the code field and its role"
expect_said 'コピー (push )?button\.?' "the copy button and its role"
expect_said '254( 99 percent)?\.?' "the bar's new value"
# The code, every time it is spoken, with all its characters.
expect_said '#feffff selected\.?' "the code whole"
expect_said 'color code selected\.?' "the placeholder whole"
if grep -E '#fe|color' "$spoken" | grep -vxE "(#feffff|color code)( selected\.?)?"; then
    fail "the code was spoken cut short or run together"
fi
wmctrl -i -c "$wid"
expect_exit 0
echo "Orca: every stop announced, the slider's value spoken, the code spoken whole"
