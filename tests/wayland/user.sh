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
    for _ in $(seq $(( 100 * slowness ))); do
        if [[ -s $1/$2.address ]]; then
            printf -v "$3" '%s' "$(head -n 1 "$1/$2.address")"
            return
        fi
        sleep 0.1
    done
    fail "the $2 bus did not start: $(cat "$1/$2.log")"
}

# reachable FILE: prints FILE, or where the session's user cannot reach it
# (a clone in a folder only root may enter), the path of a copy it can, in
# the runtime folder.
reachable() {
    if user test -r "$1"; then
        echo "$1"
        return
    fi
    local copy=$runtime/reach/$(basename "$1")
    install -D -m 755 -o 65534 -g 65534 "$1" "$copy"
    echo "$copy"
}

# begin_desktop PROGRAM: the test's runtime folder ($runtime), a private
# environment, its user, and a session bus of its own; $huewick is PROGRAM,
# or a copy the user can run (reachable), and so are the sanitizers' leak
# suppressions that LSAN_OPTIONS names. At exit every process in $pids,
# and any whose pid a session wrote to $runtime/*.pid, is stopped and the
# folder removed.
begin_desktop() {
    runtime=$(mktemp -d)
    pids=()
    trap end_desktop EXIT
    source "$(dirname "${BASH_SOURCE[0]}")/../environment.sh"
    private_environment "$runtime/home"
    export LC_ALL=C.UTF-8
    as_user_of "$runtime"
    huewick=$(reachable "$1")
    user test -x "$huewick" || skip "nobody cannot run $huewick"
    # The sanitizer build's leak suppressions, which the program reads as it
    # ends: without them it exits 1.
    if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]+) ]]; then
        local suppressions=${BASH_REMATCH[2]}
        LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=$suppressions/suppressions=$(reachable "$suppressions")}
        export LSAN_OPTIONS
    fi
    start_user_bus "$runtime" session DBUS_SESSION_BUS_ADDRESS
    export DBUS_SESSION_BUS_ADDRESS
}
end_desktop() {
    local file dir
    for file in "$runtime"/*.pid; do
        [[ -s $file ]] && pids+=("$(cat "$file")")
    done
    stop_tree "${pids[@]}"
    wait 2>/dev/null || true
    for dir in "${unit_cgroups[@]}"; do rmdir "$dir" 2>/dev/null || true; done
    remove_unless_mounted "$runtime" || true
}

# in_user_unit NAME: sets $in_unit, a command prefix that runs a command as
# part of the user unit NAME, as systemd's library reads it
# (sd_pid_get_user_unit): in the cgroup
# user.slice/user-UID.slice/user@UID.service/app.slice/NAME of the unified
# hierarchy and of a legacy layout's named "systemd" one, each where it is
# mounted. Only root can write there, and not through a read-only /sys;
# elsewhere $in_unit stays empty and the function fails. end_desktop removes
# the cgroups it made.
unit_cgroups=()
in_unit=()
in_user_unit() {
    local uid=65534 hierarchy path dir leaves=()
    # Root runs the session as nobody (as_user_of).
    [[ $(id -u) -eq 0 ]] || return 1
    path=user.slice/user-$uid.slice/user@$uid.service/app.slice/$1
    while read -r hierarchy; do
        [[ -w $hierarchy ]] || continue
        dir=$hierarchy
        for part in ${path//\// }; do
            dir=$dir/$part
            [[ -d $dir ]] && continue
            mkdir "$dir" 2>/dev/null || return 1
            # Removed deepest first.
            unit_cgroups=("$dir" "${unit_cgroups[@]}")
        done
        leaves+=("$dir")
    done < <(awk '{ for (i = 7; $i != "-"; i++); }
        $(i + 1) == "cgroup2" || ($(i + 1) == "cgroup" && $(i + 3) ~ /(^|,)name=systemd(,|$)/) { print $5 }' \
        /proc/self/mountinfo)
    (( ${#leaves[@]} )) || return 1
    # shellcheck disable=SC2016
    in_unit=(sh -c 'while [ "$1" != -- ]; do echo $$ >"$1/cgroup.procs" || exit 1; shift; done; shift; exec "$@"'
        in-unit "${leaves[@]}" --)
}

# set_activation_environment NAME=VALUE...: what the session bus gives the
# services it starts, the desktop's portal among them, as a session's
# start-up sets it.
set_activation_environment() {
    local setting pairs="{"
    for setting in "$@"; do pairs+="'${setting%%=*}': '${setting#*=}', "; done
    user gdbus call --timeout 10 --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.UpdateActivationEnvironment "${pairs%, }}" >/dev/null ||
        fail "the session bus did not take the session's environment"
}

# screenshot_portal: sets $portal_version to the version of the session's
# portal's Screenshot interface, the bus starting the portal where it is
# installed, and $portal_answer to its answer; fails where none offers it. xdg-desktop-portal
# 1.20 takes its name on the bus before it offers its interfaces, which it
# does once its backends have answered.
screenshot_portal() {
    portal_answer="no portal is installed" portal_version=0
    [[ -e /usr/share/dbus-1/services/org.freedesktop.portal.Desktop.service ]] || return 1
    for _ in $(seq 100); do
        portal_answer=$(user gdbus call --timeout 20 --session --dest org.freedesktop.portal.Desktop \
            --object-path /org/freedesktop/portal/desktop --method org.freedesktop.DBus.Properties.Get \
            org.freedesktop.portal.Screenshot version 2>&1) && break
        sleep 0.2
    done
    [[ $portal_answer =~ \<uint32\ ([0-9]+)\> ]] || return 1
    portal_version=${BASH_REMATCH[1]}
}
