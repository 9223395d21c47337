# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A desktop session of the test's own. Desktop sessions refuse to run as
# root (GNOME Shell, sway): root runs them, and the program in them, as
# nobody, in a runtime folder nobody owns.
#   as_user_of FOLDER: sets $as_user, the command prefix; `user CMD` runs
#   CMD so. Not for what runs in the background, whose $! must be the
#   program's own: there "${as_user[@]}" CMD &.
# shellcheck shell=bash
as_user=()
as_user_of() {
    as_user=()
    if [[ $(id -u) -eq 0 ]]; then
        chown -R 65534:65534 "$1"
        # A booted system makes the X sockets' folder (tmpfiles' x11.conf);
        # a root of our own may not have it, and Xwayland, run as nobody,
        # cannot make it there.
        [[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
}
user() { "${as_user[@]}" "$@"; }

# start_user_bus FOLDER NAME VARIABLE: a bus of the user's own, its address
# in VARIABLE. Adds the daemon to $pids, which the caller stops.
start_user_bus() {
    "${as_user[@]}" dbus-daemon --session --nofork --nosyslog --print-address=1 \
        >"$1/$2.address" 2>"$1/$2.log" &
    pids+=($!)
    for _ in $(seq 100); do
        if [[ -s $1/$2.address ]]; then
            printf -v "$3" '%s' "$(head -n 1 "$1/$2.address")"
            return
        fi
        sleep 0.1
    done
    fail "the $2 bus did not start: $(cat "$1/$2.log")"
}

# begin_desktop PROGRAM: the test's runtime folder ($runtime), a private
# environment, its user, and a session bus of its own. At exit every process
# in $pids, and any whose pid a session wrote to $runtime/*.pid, is stopped
# and the folder removed.
begin_desktop() {
    runtime=$(mktemp -d)
    pids=()
    trap end_desktop EXIT
    source "$(dirname "${BASH_SOURCE[0]}")/../environment.sh"
    private_environment "$runtime/home"
    export LC_ALL=C.UTF-8
    as_user_of "$runtime"
    user test -x "$1" || skip "nobody cannot run $1"
    start_user_bus "$runtime" session DBUS_SESSION_BUS_ADDRESS
    export DBUS_SESSION_BUS_ADDRESS
}
end_desktop() {
    local pid file
    for file in "$runtime"/*.pid; do
        [[ -s $file ]] && pids+=("$(cat "$file")")
    done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A shell stuck in its own start-up (blocked on a child it forked)
    # never reads its SIGTERM: whatever is left after 5 s is killed, with
    # its children.
    for _ in $(seq 50); do
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && break; done
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        pkill -KILL -P "$pid" 2>/dev/null || true
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
