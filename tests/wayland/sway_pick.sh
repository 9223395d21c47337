#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The chooser's screen pick on sway, where no desktop picker sees the screen:
# the program stays a native Wayland client, so Qt offers no grab, and a
# pick is offered only where the session's portal says it can pick. Where
# the installed portal says so all the same (Debian 12's falls back to
# GNOME's backend, which needs GNOME Shell), the first pick fails, keeps
# the chooser's colour, and the pick is withdrawn. Driven and read through
# AT-SPI, as a screen reader sees the chooser.
#   sway_pick.sh <huewick>
source "$(dirname "$0")/../common.sh"

huewick=$1
command -v sway >/dev/null || skip "sway is not installed"
command -v Xwayland >/dev/null || skip "xwayland is not installed"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "at-spi2-core is not installed"
compositor=sway
source "$(dirname "$0")/compositor_session.sh" "$huewick"

# What the bus starts, the portal among them, gets the session's displays
# and the desktop's name, as a sway session's start-up gives them.
set_activation_environment XDG_CURRENT_DESKTOP=sway "${session_env[@]}"
# Whether a portal says it can pick: version 2 or later.
offered=false
screenshot_portal && (( portal_version >= 2 )) && offered=true
echo "the session's portal: $portal_answer; a pick is offered: $offered"

"${as_user[@]}" env "${session_env[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$huewick" >"$runtime/app.log" 2>&1 &
pids+=($!)

helpers=$(dirname "$(reachable "$(dirname "$0")/atspi_tree.py")")
user env OFFERED="$offered" PYTHONPATH="$helpers" /usr/bin/python3 - <<'PY' || fail "AT-SPI: the program said: $(cat "$runtime/app.log")"
import os, sys
import pyatspi
from atspi_tree import app, below, wait

offered = os.environ["OFFERED"] == "true"


def press(node):
    action = node.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))


def chooser():
    a = app()
    return next((w for w in (a.getChildAtIndex(i) for i in range(a.childCount))
                 if w is not None and w.getRole() == pyatspi.ROLE_DIALOG), None)


def buttons(node, name):
    return [c for c in below(node) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == name]


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def html(dialog):
    fields = [c for c in below(dialog) if c.getRole() == pyatspi.ROLE_TEXT and c.queryText().getText(0, -1).startswith("#")]
    return fields[0].queryText().getText(0, -1) if fields else None


frame = wait("program on the accessibility bus", lambda: app() and app().childCount and app().getChildAtIndex(0))
# Every run of the chooser: whether its pick is shown, and then what a pick
# does where it is.
for run in (1, 2):
    press(buttons(frame, "カラーダイアログ")[0])
    dialog = wait("chooser", chooser)
    wait("chooser's controls", lambda: buttons(dialog, "OK"))
    # The chooser waits for the portal's answer before it shows.
    pick = [b for b in buttons(dialog, "Pick Screen Color") if shown(b)]
    expected = offered and run == 1
    if bool(pick) != expected:
        sys.exit(f"run {run}: the pick is {'shown' if pick else 'not shown'}, where the portal "
                 f"{'says it can pick' if offered else 'offers none'}")
    if pick:
        before = html(dialog)
        press(pick[0])
        wait("pick withdrawn after the desktop failed it", lambda: not shown(pick[0]))
        if html(dialog) != before:
            sys.exit(f"the failed pick changed the chooser's colour: {before} became {html(dialog)}")
        print(f"run {run}: offered; the desktop could not pick; the pick withdrawn, the colour kept ({before})")
    else:
        print(f"run {run}: no pick offered")
    press(buttons(dialog, "Cancel")[0])
    wait("chooser closed", lambda: chooser() is None)
PY
echo "PASS: sway: a pick only where a portal says it can pick, withdrawn once the desktop could not"
