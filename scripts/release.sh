#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Makes a release into dist/: the source tarball of the committed tree, the
# Debian package, the Windows zip and installer, and SHA256SUMS over them.
#   scripts/release.sh [--source]
# --source makes the tarball and its sum only. The work tree's tracked files
# must be as committed, so that every file is built from the tarball's source.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source_only=false
[[ "${1:-}" == --source ]] && source_only=true

"$root/scripts/setup.sh" release
cd "$root"
git diff --quiet HEAD -- || { echo "release: tracked files differ from the last commit" >&2; exit 1; }
version=$(sed -n 's/^project(Huewick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }

dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"
# git's own archive: the committed files, stamped with the commit's time.
git archive --format=tar --prefix="huewick-$version/" HEAD | xz -9 >"$dist/huewick-$version.tar.xz"
if ! $source_only; then
    deb=$("$root/scripts/package.sh" | tail -n 1)
    cp "$deb" "$dist/"
    "$root/scripts/windows.sh" >/dev/null
    cp "$root/build-windows/Huewick-$version-win64.zip" "$root/build-windows/Huewick-$version-win64.exe" "$dist/"
fi
(cd "$dist" && sha256sum -- * >SHA256SUMS)
ls -l "$dist"
