# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A session bus of the test's own, as every desktop session has one. Without
# one, libdbus autolaunches a daemon where dbus-x11 is installed (writing
# ~/.dbus and outliving the program) and not where it is missing, so a
# test's result would follow what the machine has installed.
# Sets $bus_pid, which the caller stops.
# shellcheck shell=bash
start_session_bus() {
    local fd address
    exec {fd}<> <(:)
    dbus-daemon --session --nofork --nosyslog --print-address="$fd" >"$1" 2>&1 &
    bus_pid=$!
    read -r -t 20 -u "$fd" address || { echo "FAIL: the session bus did not start: $(cat "$1")" >&2; exit 1; }
    exec {fd}>&-
    export DBUS_SESSION_BUS_ADDRESS=$address
}
