#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The release command on a fresh Debian: a new minimal root made by
# debootstrap gets a clone of the repository and runs scripts/release.sh,
# which must install what it needs and make the files of a release, the Qt
# source package the Windows files carry among them.
# Qt for Windows comes from the host's cache (the same path, bound into the
# root), which windows_build has filled: building it again here would take
# another half hour and prove nothing new.
#   release_fresh.sh <source dir> <Qt cache folder>
# Needs root (or sudo) and the host's Debian mirror.
set -euo pipefail
src=$(cd "$1" && pwd)
cache=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
# For linked_qt_version; freshroot.sh's exit trap (its unmounts) is the one kept.
source "$here/../windows/lib.sh"
source "$here/freshroot.sh"

make_root
"${as_root[@]}" mkdir -p "$root/src" "$root$cache"
"${as_root[@]}" git clone -q --no-hardlinks "$src" "$root/src/huewick"
"${as_root[@]}" mount --bind "$cache" "$root$cache" || fail "could not bind the Qt cache into the root"
mounts+=("$root$cache")

# Each built Qt in the cache, with the time its build finished.
built_qts() { find "$cache/windows" -maxdepth 2 -name complete -printf '%p %T@\n' | LC_ALL=C sort; }
before=$(built_qts)
"${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    HOME=/root HUEWICK_CACHE="$cache" /src/huewick/scripts/release.sh >"$scratch/release.log" 2>&1 ||
    { tail -30 "$scratch/release.log"; fail "scripts/release.sh"; }
[[ $(built_qts) == "$before" ]] || fail "Qt was built again instead of taken from the cache"
qt_home=$(cat "$root/src/huewick/build-windows/qt-home") || fail "windows.sh did not say where Qt is"
[[ -f $qt_home/complete && $qt_home == "$cache"/* ]] || fail "Qt is not the cache's: $qt_home"
dist=$root/src/huewick/dist
version=$("$src/scripts/version.sh")
# The Qt source the release carries is the one the zip's SOURCES.txt names,
# and the Qt linked into the zip's huewick.exe is that version of Qt.
zip=$dist/Huewick-$version-win64.zip
qt=$(/usr/bin/python3 - "$zip" <<'PY'
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    name = next(n for n in z.namelist() if n.endswith("/licenses/SOURCES.txt"))
    print(re.search(r"apt-get source qt6-base=(\S+)", z.read(name).decode()).group(1))
PY
) || fail "the zip's SOURCES.txt names no Qt source"
/usr/bin/python3 -m zipfile -e "$zip" "$scratch/unzipped" || fail "unzip"
qt_linked=$(linked_qt_version "$scratch"/unzipped/*/huewick.exe) || fail "the zip's huewick.exe holds no static Qt"
[[ $qt == "$qt_linked"+* ]] || fail "the release carries Qt's source $qt, but its huewick.exe holds Qt $qt_linked"
# The portable program is the zip's huewick.exe, byte for byte.
cmp -s "$dist/Huewick-$version-win64-portable.exe" "$scratch"/unzipped/*/huewick.exe ||
    fail "the portable program is not the zip's huewick.exe"
want=$(LC_ALL=C sort <<<"$(printf '%s\n' Huewick-$version-win64.exe Huewick-$version-win64.zip \
    Huewick-$version-win64-portable.exe SHA256SUMS \
    huewick-$version.tar.xz huewick_${version}_amd64.deb qt6-base_$qt.dsc qt6-base_${qt%-*}.orig.tar.xz \
    qt6-base_$qt.debian.tar.xz)")
[[ $(cd "$dist" && ls | LC_ALL=C sort) == "$want" ]] || fail "dist holds: $(ls "$dist")"
(cd "$dist" && sha256sum -c --strict SHA256SUMS) || fail "sha256sum -c"
[[ $(wc -l <"$dist/SHA256SUMS") == 8 ]] || fail "SHA256SUMS does not cover every file: $(cat "$dist/SHA256SUMS")"
"$src/scripts/dsc-check.sh" "$dist/qt6-base_$qt.dsc" || fail "the Qt source does not match its .dsc"
listing=$(/usr/bin/python3 -m zipfile -l "$zip")
grep -q "Huewick-$version-win64/huewick.exe" <<<"$listing" || fail "no huewick.exe in the zip"
echo "scripts/release.sh on a fresh root: the files of a release, Qt's source among them"
