# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A root of another Debian release, made by debootstrap from this system's
# own mirror and kept between runs, for scripts/in-debian.sh and
# scripts/windows.sh. Set $root_release and $root, source this, then
# make_root_once, enter_root, and in_root for each command.
# Needs root (or sudo). Nothing is ever deleted through a mount: a run that
# was killed may leave one, and the next run then stops and says so.
# shellcheck shell=bash

root_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

mounts=()
unmount_all() {
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        "${as_root[@]}" umount -R "${mounts[i]}" 2>/dev/null ||
            "${as_root[@]}" umount -R -l "${mounts[i]}" 2>/dev/null || true
    done
    mounts=()
}
mount_in() {
    "${as_root[@]}" mount "$@" || { echo "debian-root: mount $* failed" >&2; exit 1; }
    mounts+=("${*: -1}")
}
# A folder of the host at the same path inside the root.
bind_same_path() {
    "${as_root[@]}" mkdir -p "$root$1"
    mount_in --bind "$1" "$root$1"
}
mounted_in_root() {
    awk -v dir="$root" '$5 == dir || index($5, dir "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo
}
refuse_if_mounted() {
    if mounted_in_root; then
        echo "debian-root: something is still mounted in $root; it is left in place" >&2
        exit 1
    fi
}
remove_root() {
    refuse_if_mounted
    "${as_root[@]}" rm -rf "$root"
}

# The host's suites (the release, its updates and security) under the other
# release's name, where the mirror has them: testing has no updates suite.
root_sources() {
    local host line uri suite probe
    host=$(. /etc/os-release && echo "$VERSION_CODENAME")
    probe=$(mktemp)
    "$root_src/scripts/debian-sources.sh" deb | sed -E "s/ $host(-[a-z]+)? / $root_release\\1 /" |
        while read -r line; do
            uri=$(awk '{ print ($2 ~ /^\[/) ? $3 : $2 }' <<<"$line")
            suite=$(awk '{ print ($2 ~ /^\[/) ? $4 : $3 }' <<<"$line")
            if /usr/lib/apt/apt-helper download-file "${uri%/}/dists/$suite/InRelease" "$probe" \
                >/dev/null 2>&1; then
                echo "$line"
            fi
        done
    rm -f "$probe"
}

make_root_once() {
    [[ -e $root/.made ]] && return 0
    [[ -e $root ]] && remove_root
    local mirror script=() attempt keyring release_file log=$root.log
    mirror=${HUEWICK_DEBIAN_MIRROR:-$("$root_src/scripts/debian-sources.sh" mirror)}
    # An older debootstrap knows no script for a newer release; they are all sid's.
    [[ -e /usr/share/debootstrap/scripts/$root_release ]] || script=(/usr/share/debootstrap/scripts/sid)
    echo "debian-root: making a $root_release root in $root"
    for attempt in 1 2; do
        "${as_root[@]}" debootstrap --variant=minbase "$root_release" "$root" "$mirror" "${script[@]}" \
            >"$log" 2>&1 && break
        [[ $attempt == 2 ]] && { tail -20 "$log"; exit 1; }
        remove_root
    done
    root_sources | "${as_root[@]}" tee "$root/etc/apt/sources.list" >/dev/null
    [[ -s $root/etc/apt/sources.list ]] || { echo "debian-root: the mirror has no $root_release" >&2; exit 1; }
    for keyring in $("$root_src/scripts/debian-sources.sh" keyrings); do
        [[ -e $root$keyring ]] || "${as_root[@]}" install -D -m 644 "$keyring" "$root$keyring"
    done
    # A testing release's Release file may be past its Valid-Until on a
    # snapshot mirror; a stable release's never is, so only testing gets this.
    release_file=$(mktemp)
    /usr/lib/apt/apt-helper download-file "$mirror/dists/$root_release/InRelease" "$release_file" \
        >/dev/null 2>&1 || { echo "debian-root: no Release file for $root_release" >&2; exit 1; }
    if grep -qE '^Suite: (testing|unstable)$' "$release_file"; then
        echo 'Acquire::Check-Valid-Until "false";' |
            "${as_root[@]}" tee "$root/etc/apt/apt.conf.d/99snapshot-valid-until" >/dev/null
    fi
    rm -f "$release_file"
    "${as_root[@]}" touch "$root/.made"
}

# The kernel's file systems, and the packages brought up to date.
enter_root() {
    refuse_if_mounted
    trap unmount_all EXIT
    mount_in -t proc proc "$root/proc"
    mount_in --rbind /dev "$root/dev"
    "${as_root[@]}" mount --make-rslave "$root/dev"
    mount_in -t sysfs -o ro sysfs "$root/sys"
    "${as_root[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
    in_root apt-get -qq update
    in_root apt-get -y -qq -o Dpkg::Options::=--force-confold dist-upgrade >/dev/null
}

in_root() {
    "${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive CI="${CI:-}" "$@"
}
