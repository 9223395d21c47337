#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window as a screen reader sees it, through AT-SPI (what Orca reads):
# a frame named " Huewick" holding the controls, whose bars take a value and
# whose copy button takes a press, and whose code field reads whole.
#   atspi_x11.sh <huewick> [clipkeeper]
set -euo pipefail
app=$1
source "$(dirname "$0")/lib.sh"

start_x
start_atspi
trap 'kill "$launcher_pid" 2>/dev/null || true; cleanup' EXIT
start_app "$app"

/usr/bin/python3 - <<'PY' || fail "AT-SPI"
import sys, time
import pyatspi

def find_app():
    for _ in range(100):
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "huewick":
                return a
        time.sleep(0.1)
    sys.exit("huewick is not on the accessibility bus")

app = find_app()
windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
assert len(windows) == 1, [w.getRoleName() for w in windows]
frame = windows[0]
assert frame.getRole() == pyatspi.ROLE_FRAME, frame.getRoleName()
assert frame.name == " Huewick", repr(frame.name)

def all_below(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        yield child
        yield from all_below(child)

controls = list(all_below(frame))
bars = [c for c in controls if c.getRole() == pyatspi.ROLE_SCROLL_BAR]
assert [b.name for b in bars] == ["R", "G", "B"], [b.name for b in bars]
value = bars[0].queryValue()
assert (value.minimumValue, value.maximumValue, value.currentValue) == (0, 255, 255)
value.currentValue = 0

# The code field, as a screen reader reads it: whole by line, word and
# sentence at any offset, and with an answer each time (Qt's own interface
# never answers a word query on it).
fields = [c for c in controls if c.getRole() == pyatspi.ROLE_TEXT]
assert [f.name for f in fields] == ["カラーコード"], [f.name for f in fields]
text = fields[0].queryText()
for _ in range(50):
    if text.getText(0, -1) == "#00ffff":
        break
    time.sleep(0.1)
whole = ("#00ffff", 0, 7)
for boundary in (pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END,
                 pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                 pyatspi.TEXT_BOUNDARY_SENTENCE_START):
    for offset in (0, 3, 7):
        got = tuple(text.getTextAtOffset(offset, boundary))
        assert got == whole, (boundary, offset, got)
assert tuple(text.getTextAtOffset(6, pyatspi.TEXT_BOUNDARY_CHAR)) == ("f", 6, 7)

copy = [c for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == "コピー"]
assert len(copy) == 1, [c.name for c in controls]
action = copy[0].queryAction()
action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
PY
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#00FFFF'
expect_clipboard '#00ffff'
wmctrl -i -c "$wid"
expect_exit 0
echo "AT-SPI: a frame named \" Huewick\"; a bar set and コピー pressed through it"
