# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Sourced by the benchmarks: a private, clean session for the programs under
# test. bench_session SCRATCH points HOME and the runtime folder at SCRATCH,
# starts an Xvfb of its own (its pid in x_pid) and a session bus of its own
# (its pid in bus_pid), as a desktop has, and exports their addresses. The
# caller stops both.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/x11/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tests/x11/bus.sh"

bench_session() {
    export HOME=$1 XDG_RUNTIME_DIR=$1 LC_ALL=C.UTF-8
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    start_xvfb "$1/xvfb.log"
    start_session_bus "$1/bus.log"
}
