#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The Windows command on a fresh Debian: a new minimal root made by
# debootstrap gets the tracked files of the tree and runs
# scripts/windows.sh, which must install what it needs and pack the zip and
# the installer. Qt for Windows comes from the host's cache (the same path,
# bound into the root), which windows_build has filled: building it again
# here would take another half hour and prove nothing new.
#   windows_fresh.sh <source dir> <Qt cache folder>
# Needs root (or sudo) and the host's Debian mirror.
set -euo pipefail
src=$(cd "$1" && pwd)
cache=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/freshroot.sh"

make_root
"${as_root[@]}" mkdir -p "$root/src/huewick" "$root$cache"
git -C "$src" ls-files -z --cached --others --exclude-standard |
    tar -C "$src" --null -T - -cf - | "${as_root[@]}" tar -C "$root/src/huewick" -xf -
"${as_root[@]}" mount --bind "$cache" "$root$cache" && mounts+=("$root$cache")

"${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    HOME=/root HUEWICK_CACHE="$cache" /src/huewick/scripts/windows.sh >"$scratch/windows.log" 2>&1 ||
    { tail -30 "$scratch/windows.log"; fail "scripts/windows.sh"; }
grep -q "building Qt" "$scratch/windows.log" && fail "Qt was built again instead of taken from the cache"
out=$root/src/huewick/build-windows
for f in Huewick-1.0.0.1-win64.zip Huewick-1.0.0.1-win64.exe; do
    [[ -s $out/$f ]] || fail "no $f"
done
/usr/bin/python3 -m zipfile -l "$out/Huewick-1.0.0.1-win64.zip" | grep -q 'Huewick-1.0.0.1-win64/huewick.exe' ||
    fail "no huewick.exe in the zip"
echo "scripts/windows.sh on a fresh root: zip and installer packed"
