#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window on native Wayland, under a headless Weston of its own: the built
# program as a Wayland session starts it, then the in-process check that a
# slider change reaches the swatch on screen, and any other in-process tests
# given, there.
#   wayland.sh <huewick> [<tst>...]
source "$(dirname "$0")/../common.sh"

huewick=$1
shift
# Qt's Wayland client before 6.5 can abort as a window hides (qtwayland
# change 445585; app/framedplatform.h), and the in-process tests hide
# windows by the hundred: seen here in 4 of 60 runs of the sanitizer build
# on a busy machine. The program keeps off native Wayland there wherever
# Xwayland is; these checks run with every Qt that has the fix.
(( $# == 0 )) || ! qt_wayland_races ||
    skip "Qt $HUEWICK_QT_VERSION's Wayland client can abort as a window hides: no in-process tests on native Wayland"
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
app_pid=
bus_pid=
cleanup() {
    local pid pids=()
    for pid in "$app_pid" "$weston_pid" "$bus_pid"; do [[ -n $pid ]] && pids+=("$pid"); done
    stop_tree "${pids[@]}"
    remove_unless_mounted "$runtime" || true
}
trap cleanup EXIT

source "$(dirname "$0")/../environment.sh"
private_environment "$runtime/home"
export XDG_RUNTIME_DIR=$runtime
source "$(dirname "$0")/../x11/bus.sh"
start_session_bus "$runtime/bus.log"
# Each try on a socket of its own, away from what a killed try left.
weston_start() {
    WAYLAND_DISPLAY=huewick-test-$session_try
    # --debug offers the screenshot protocol the in-process test reads pixels with.
    weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" \
        --width=800 --height=600 --idle-time=0 --debug >"$runtime/weston.log" 2>&1 &
    session_pid=$! session_log=$runtime/weston.log
}
weston_ready() { [[ -S $runtime/$WAYLAND_DISPLAY ]]; }
start_session Weston 3 10 weston_start weston_ready
weston_pid=$session_pid
export WAYLAND_DISPLAY

# The program picks Wayland itself in a Wayland session; the protocol log shows
# the window named, fixed in size, configured and given its first frame
# (libwayland 1.23 names objects "name#id", older ones "name@id").
log=$runtime/client.log
XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client "$huewick" 2>"$log" &
app_pid=$!
for _ in $(seq 100); do
    grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer' "$log" && grep -q 'ack_configure' "$log" && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
expect() { grep -q -- "$1" "$log" || { tail -40 "$log"; fail "$2"; }; }
expect 'xdg_wm_base' "not a native Wayland client"
expect 'set_title(" Huewick")' "caption"
expect 'set_app_id("org.huewick.huewick")' "the app id is not the desktop entry's id"
expect 'set_min_size(383, 379)' "minimum size"
expect 'set_max_size(383, 379)' "maximum size"
expect 'ack_configure' "never configured"
expect 'attach(wl_buffer' "no frame drawn"
# Where Qt brings up its EGL buffer integration (Qt 6.4 does for any
# window), it runs on an EGL vendor's library, Mesa's on a desktop, as on
# users' machines.
maps=$(cat "/proc/$app_pid/maps")
if grep -q 'libqt-plugin-wayland-egl\.so' <<<"$maps"; then
    grep -q '/libEGL_[A-Za-z0-9]*\.so' <<<"$maps" ||
        fail "Qt's EGL integration runs without an EGL vendor library: $(grep -io '/lib[^/]*egl[^ ]*' <<<"$maps" | sort -u)"
fi
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

status=0
for tst in "$@"; do
    QT_QPA_PLATFORM=wayland "$tst" || { echo "FAIL: $(basename "$tst") on Wayland" >&2; status=1; }
done
exit $status
