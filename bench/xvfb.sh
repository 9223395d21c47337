# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Sourced by the benchmarks: a private, clean session for the programs under
# test. bench_session SCRATCH points HOME and the runtime folder at SCRATCH,
# starts an Xvfb of its own (its pid in x_pid) and exports its DISPLAY.
bench_session() {
    export HOME=$1 XDG_RUNTIME_DIR=$1 LC_ALL=C.UTF-8
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    x_pid=$!
    read -r -t 20 -u "$fd" display
    export DISPLAY=:$display
}
