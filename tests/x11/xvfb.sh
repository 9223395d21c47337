# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# An X server of the caller's own: Xvfb on the first free display, which it
# reports itself. Sets $x_pid, which the caller stops, and exports DISPLAY.
#   start_xvfb LOG [WIDTHxHEIGHT]
# shellcheck shell=bash
start_xvfb() {
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset >"$1" 2>&1 &
    x_pid=$!
    read -r -t 20 -u "$fd" display || { echo "FAIL: Xvfb did not start: $(cat "$1")" >&2; exit 1; }
    exec {fd}>&-
    export DISPLAY=:$display
}
