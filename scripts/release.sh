#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Makes a release into dist/: the source tarball of the committed tree, the
# Debian package, the Windows zip and installer, the Windows program alone
# (the portable file), the source package of the Qt they carry, and
# SHA256SUMS over them all.
#   scripts/release.sh [--source]
# --source makes the tarball and its sum only. The work tree's tracked files
# must be as committed, so that every file is built from the tarball's source.
# One commit gives the same bytes in every file, wherever and whenever it is
# built: every date is the commit's (SOURCE_DATE_EPOCH, passed to every step),
# and the clock's zone, the locale and the umask are fixed here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source_only=false
[[ "${1:-}" == --source ]] && source_only=true

"$root/scripts/setup.sh" release
cd "$root"
git diff --quiet HEAD -- || { echo "release: tracked files differ from the last commit" >&2; exit 1; }
version=$("$root/scripts/version.sh")
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
unset LANGUAGE
umask 022

dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"
# git's own archive: the committed files, stamped with the commit's time.
git archive --format=tar --prefix="huewick-$version/" HEAD | xz -9 -T1 >"$dist/huewick-$version.tar.xz"
if ! $source_only; then
    # Fresh build folders: nothing cached from an earlier configure (a build
    # type, a homepage) nor a package of another version goes out.
    rm -rf "$root/build-release" "$root/build-windows"
    "$root/scripts/package.sh" >/dev/null
    cp "$root/build-release/huewick_${version}_amd64.deb" "$dist/"
    # windows.sh's own report goes into the release's log: whether Qt was
    # built, and where it and its source are kept.
    windows_log=$(mktemp)
    trap 'rm -f "$windows_log"' EXIT
    status=0
    "$root/scripts/windows.sh" >"$windows_log" 2>&1 || status=$?
    grep '^windows:' "$windows_log" || true
    [[ $status == 0 ]] || { tail -30 "$windows_log"; echo "release: the Windows build failed" >&2; exit 1; }
    cp "$root/build-windows/Huewick-$version-win64.zip" "$root/build-windows/Huewick-$version-win64.exe" "$dist/"
    # The program alone, for those who run it from wherever they keep it:
    # the zip's huewick.exe, whose licences and SOURCES.txt the zip carries.
    /usr/bin/python3 - "$dist/Huewick-$version-win64.zip" "$dist/Huewick-$version-win64-portable.exe" <<'PY'
import shutil, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "wb") as out:
    name = next(n for n in z.namelist() if n.endswith("/huewick.exe") and n.count("/") == 1)
    shutil.copyfileobj(z.open(name), out)
PY
    # The Qt source package the program is built from, as the LGPL asks.
    qt_home=$(cat "$root/build-windows/qt-home" 2>/dev/null || true)
    [[ -d $qt_home/source ]] || { echo "release: windows.sh did not say where Qt is" >&2; exit 1; }
    qt_source=$qt_home/source
    cp "$qt_source"/qt6-base_* "$dist/"
    "$root/scripts/dsc-check.sh" "$dist"/qt6-base_*.dsc
fi
# In the C locale's order, bytewise.
(cd "$dist" && LC_ALL=C sha256sum -- * >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
ls -l "$dist"
