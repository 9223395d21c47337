# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A fresh minimal Debian of the host's release, made by debootstrap (no
# container engine needed), with the host's apt suites, for tests of what a
# new machine does.
# Needs root (or sudo). The mirror is the host's own (its apt sources);
# HUEWICK_DEBIAN_MIRROR names another. Source after tests/x11/lib.sh.
# shellcheck shell=bash

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
root=$scratch/fresh
mounts=()
# The root goes only once nothing is mounted inside it; otherwise it stays
# (and the scratch folder with it), and the test says so.
unmount_all() {
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        "${as_root[@]}" umount "${mounts[i]}" 2>/dev/null ||
            "${as_root[@]}" umount -l "${mounts[i]}" 2>/dev/null || true
    done
    [[ -d $root ]] || return 0
    if [[ -n ${as_root[*]} ]]; then
        "${as_root[@]}" bash -c "$(declare -f remove_unless_mounted); remove_unless_mounted '$root'" || true
    else
        remove_unless_mounted "$root" || true
    fi
}
trap 'unmount_all; cleanup' EXIT

in_root() { "${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
apt_in_root() { in_root apt-get -o Acquire::Retries=3 "$@"; }

make_root() {
    local sources release mirror
    sources=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/debian-sources.sh
    release=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=${HUEWICK_DEBIAN_MIRROR:-$("$sources" mirror)}
    # A second try rides out a mirror's passing hiccup.
    for attempt in 1 2; do
        # A failed try may leave its mounts (/proc): never delete through one.
        if [[ -e $root ]]; then
            "${as_root[@]}" bash -c "$(declare -f remove_unless_mounted); remove_unless_mounted '$root'" ||
                fail "a mount is left in $root"
        fi
        "${as_root[@]}" debootstrap --variant=minbase "$release" "$root" "$mirror" \
            >"$scratch/debootstrap.log" 2>&1 && break
        [[ $attempt == 2 ]] && { tail -20 "$scratch/debootstrap.log"; fail "debootstrap"; }
    done
    # The host's own suites (updates and security too), so that the root
    # installs the versions the host has.
    "$sources" deb | "${as_root[@]}" tee "$root/etc/apt/sources.list" >/dev/null
    # A testing host's mirror may serve a Release file past its Valid-Until
    # (scripts/in-debian.sh); the root takes the host's word on it.
    if grep -qx 'Acquire::Check-Valid-Until "false";' <<<"$(apt-config dump 2>/dev/null)"; then
        echo 'Acquire::Check-Valid-Until "false";' |
            "${as_root[@]}" tee "$root/etc/apt/apt.conf.d/99snapshot-valid-until" >/dev/null
    fi
    local keyring
    for keyring in $("$sources" keyrings); do
        [[ -e $root$keyring ]] || "${as_root[@]}" install -D -m 644 "$keyring" "$root$keyring"
    done
    "${as_root[@]}" mount -t proc proc "$root/proc" || fail "could not mount /proc in the root"
    mounts+=("$root/proc")
}

# Lets programs in the root use the host's X server at $DISPLAY.
share_x() {
    "${as_root[@]}" mkdir -p "$root/tmp/.X11-unix"
    "${as_root[@]}" mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" ||
        fail "could not bind the X server's sockets into the root"
    mounts+=("$root/tmp/.X11-unix")
}

# Lets programs in the root reach the test's session bus (start_x's): its
# socket is a file in the host's /tmp, which the root does not see, so it is
# bound to the same path inside.
share_bus() {
    [[ $DBUS_SESSION_BUS_ADDRESS == unix:path=* ]] || return 0
    local socket=${DBUS_SESSION_BUS_ADDRESS#unix:path=}
    socket=${socket%%,*}
    "${as_root[@]}" mkdir -p "$root$(dirname "$socket")"
    "${as_root[@]}" touch "$root$socket"
    "${as_root[@]}" mount --bind "$socket" "$root$socket" || fail "could not bind the session bus into the root"
    mounts+=("$root$socket")
}
