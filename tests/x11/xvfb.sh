# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# An X server of the caller's own: Xvfb on the first free display, which it
# reports itself, started again where it does not come up. Sets $x_pid,
# which the caller stops, and exports DISPLAY.
#   start_xvfb LOG [WIDTHxHEIGHT]
# shellcheck shell=bash
source "$(dirname "${BASH_SOURCE[0]}")/../session.sh"

_xvfb_start() {
    [[ -z ${_xvfb_fd:-} ]] || exec {_xvfb_fd}>&-
    exec {_xvfb_fd}<> <(:)
    _xvfb_display=
    Xvfb -displayfd "$_xvfb_fd" -screen 0 "${_xvfb_size}x24" -nolisten tcp -noreset >"$_xvfb_log" 2>&1 &
    session_pid=$! session_log=$_xvfb_log
}
# Up once it has named its display and a client gets an answer there: with
# a dozen desktop tests side by side, openbox has been seen unable to open
# the display that Xvfb had just named.
_xvfb_ready() {
    [[ -n $_xvfb_display ]] || read -r -t 0.1 -u "$_xvfb_fd" _xvfb_display || return 1
    xdpyinfo -display ":$_xvfb_display" >/dev/null 2>&1
}
start_xvfb() {
    _xvfb_log=$1 _xvfb_size=${2:-1024x768}
    start_session Xvfb 3 20 _xvfb_start _xvfb_ready
    exec {_xvfb_fd}>&-
    _xvfb_fd=
    x_pid=$session_pid
    export DISPLAY=:$_xvfb_display
}
