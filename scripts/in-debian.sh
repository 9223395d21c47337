#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds and tests the last commit inside another Debian release: a root
# made by debootstrap from this system's own mirror, kept in the cache
# folder (HUEWICK_CACHE, as scripts/windows.sh) between runs, with its
# packages brought up to date each time.
#   scripts/in-debian.sh RELEASE [ctest arguments...]
#   scripts/in-debian.sh RELEASE --whole [scripts/test.sh arguments...]
#   scripts/in-debian.sh RELEASE --prepare
# The first form builds with the tests (warnings as errors under CI) and
# runs CTest with the arguments given; --whole runs the README's test
# command there instead; --prepare only makes the root and installs what the
# first form needs. Needs root (or sudo).
set -Eeuo pipefail
release=${1:?usage: in-debian.sh RELEASE [--whole] [arguments...]}
shift
whole=false prepare=false
[[ ${1:-} == --whole ]] && { whole=true; shift; }
[[ ${1:-} == --prepare ]] && { prepare=true; shift; }
src=$(cd "$(dirname "$0")/.." && pwd)
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
say() { echo "in-debian ($release): $*"; }
trap 'echo "in-debian ($release): line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

"$src/scripts/setup.sh" fresh-root
cache=${HUEWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/huewick}
root=$cache/debian-$release
mkdir -p "$cache"
exec 9>"$cache/debian-$release.lock"
flock 9

mounts=()
unmount_all() {
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        "${as_root[@]}" umount -R "${mounts[i]}" 2>/dev/null ||
            "${as_root[@]}" umount -R -l "${mounts[i]}" 2>/dev/null || true
    done
    mounts=()
}
trap unmount_all EXIT
mount_in() {
    "${as_root[@]}" mount "$@" || { echo "in-debian: mount $* failed" >&2; exit 1; }
    mounts+=("${*: -1}")
}
# Nothing is ever deleted through a mount left behind by a run that was killed.
mounted_in_root() {
    awk -v dir="$root" '$5 == dir || index($5, dir "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo
}
refuse_if_mounted() {
    if mounted_in_root; then
        echo "in-debian: something is still mounted in $root; it is left in place" >&2
        exit 1
    fi
}
remove_root() {
    refuse_if_mounted
    "${as_root[@]}" rm -rf "$root"
}

# The host's suites (the release, its updates and security) under the other
# release's name, where the mirror has them: testing has no updates suite.
sources() {
    local host line uri suite
    host=$(. /etc/os-release && echo "$VERSION_CODENAME")
    "$src/scripts/debian-sources.sh" deb | sed -E "s/ $host(-[a-z]+)? / $release\\1 /" |
        while read -r line; do
            uri=$(awk '{ print ($2 ~ /^\[/) ? $3 : $2 }' <<<"$line")
            suite=$(awk '{ print ($2 ~ /^\[/) ? $4 : $3 }' <<<"$line")
            if /usr/lib/apt/apt-helper download-file "${uri%/}/dists/$suite/InRelease" "$cache/probe" \
                >/dev/null 2>&1; then
                echo "$line"
            fi
            rm -f "$cache/probe"
        done
}

if [[ ! -e $root/.made ]]; then
    [[ -e $root ]] && remove_root
    mirror=${HUEWICK_DEBIAN_MIRROR:-$("$src/scripts/debian-sources.sh" mirror)}
    # An older debootstrap knows no script for a newer release; they are all sid's.
    script=()
    [[ -e /usr/share/debootstrap/scripts/$release ]] || script=(/usr/share/debootstrap/scripts/sid)
    say "making the root"
    for attempt in 1 2; do
        "${as_root[@]}" debootstrap --variant=minbase "$release" "$root" "$mirror" "${script[@]}" \
            >"$cache/debian-$release.log" 2>&1 && break
        [[ $attempt == 2 ]] && { tail -20 "$cache/debian-$release.log"; exit 1; }
        remove_root
    done
    sources | "${as_root[@]}" tee "$root/etc/apt/sources.list" >/dev/null
    [[ -s $root/etc/apt/sources.list ]] || { echo "in-debian: the mirror has no $release" >&2; exit 1; }
    for keyring in $("$src/scripts/debian-sources.sh" keyrings); do
        [[ -e $root$keyring ]] || "${as_root[@]}" install -D -m 644 "$keyring" "$root$keyring"
    done
    # A testing release's Release file may be past its Valid-Until on a
    # snapshot mirror; a stable release's never is, so only testing gets this.
    /usr/lib/apt/apt-helper download-file "$mirror/dists/$release/InRelease" "$cache/InRelease" \
        >/dev/null 2>&1 || { echo "in-debian: no Release file for $release" >&2; exit 1; }
    if grep -qE '^Suite: (testing|unstable)$' "$cache/InRelease"; then
        echo 'Acquire::Check-Valid-Until "false";' |
            "${as_root[@]}" tee "$root/etc/apt/apt.conf.d/99snapshot-valid-until" >/dev/null
    fi
    rm -f "$cache/InRelease"
    "${as_root[@]}" touch "$root/.made"
fi

# The last commit, cloned afresh; the build is the root's own.
refuse_if_mounted
"${as_root[@]}" rm -rf "$root/src" "$root/tmp"
"${as_root[@]}" install -d -m 1777 "$root/tmp"
"${as_root[@]}" git clone -q --no-hardlinks "$src" "$root/src/huewick"
if [[ -n $(git -C "$src" status --porcelain --untracked-files=no) ]]; then
    say "testing the last commit; the uncommitted changes are not in it"
fi

mount_in -t proc proc "$root/proc"
mount_in --rbind /dev "$root/dev"
"${as_root[@]}" mount --make-rslave "$root/dev"
mount_in -t sysfs -o ro sysfs "$root/sys"
"${as_root[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() {
    "${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive CI="${CI:-}" "$@"
}
in_root apt-get -qq update
in_root apt-get -y -qq -o Dpkg::Options::=--force-confold dist-upgrade >/dev/null
say "$(in_root sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), Qt $(in_root dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo '(not yet installed)')"
if $whole; then
    in_root bash /src/huewick/scripts/test.sh "$@"
else
    in_root /src/huewick/scripts/setup.sh build run test package
    $prepare && exit 0
    options=(-DHUEWICK_BUILD_TESTS=ON -DHUEWICK_BUILD_BENCH=OFF)
    [[ ${CI:-} == true ]] && options+=(-DHUEWICK_WERROR=ON)
    in_root cmake -S /src/huewick -B /src/huewick/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${options[@]}" >/dev/null
    in_root cmake --build /src/huewick/build
    in_root sh -c 'cd /src/huewick/build && exec ctest --output-on-failure --timeout 600 -j2 "$@"' ctest "$@"
fi
