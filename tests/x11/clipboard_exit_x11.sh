#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The copied code outlives the program when a clipboard manager runs, and
# goes with it when none does.
source "$(dirname "$0")/lib.sh"
program=$1 keeper=$2

start_x

# Without a manager the clipboard's content belongs to the program alone.
start_app "$program"
xdotool key Left
click_at "$wid" $button2_x $button2_y
expect_clipboard '#feffff'
wmctrl -i -c "$wid"
expect_exit 0
if clipboard >/dev/null; then fail "clipboard still answers: '$(clipboard)'"; fi

coproc KEEPER { exec "$keeper"; }
read -r -t 10 -u "${KEEPER[0]}" line || fail "clipkeeper did not start"
[[ "$line" == ready ]] || fail "clipkeeper: $line"

start_app "$program"
xdotool key Left Left
click_at "$wid" $button2_x $button2_y
expect_clipboard '#fdffff'
wmctrl -i -c "$wid"
expect_exit 0
expect_clipboard '#fdffff'
kill "$KEEPER_PID"
echo "PASS"
