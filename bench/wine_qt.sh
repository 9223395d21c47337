#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Start-up under Wine, in one run of bench/wine_startup.sh: the Windows
# files of this tree (one huewick.exe, Qt linked in), those of an earlier
# commit (by default the last whose files are huewick.exe beside Qt's
# DLLs), an empty Qt window built with this tree's Qt for Windows, and a
# native Win32 window with the program's controls.
#   bench/wine_qt.sh [runs] [earlier commit]
# Builds into build-bench-windows/; each build goes through its own
# scripts/windows.sh, so Qt comes from the cache where it was built before.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
runs=9
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
before=${1:-f79c32e}
out=$src/build-bench-windows
rm -rf "$out"
mkdir -p "$out"

HUEWICK_WINDOWS_OUT=$out/now "$src/scripts/windows.sh" --bench
git -C "$src" archive --format=tar --prefix=before/ "$before" | tar -C "$out" -xf -
"$out/before/scripts/windows.sh"

# The floors, each alone in a zip laid out as the program's.
for floor in floor native; do
    mkdir -p "$out/$floor/Huewick-win64"
    cp "$out/now/win64/$floor.exe" "$out/$floor/Huewick-win64/"
    (cd "$out/$floor" && /usr/bin/python3 -m zipfile -c "$out/$floor.zip" Huewick-win64)
done

"$src/bench/wine_startup.sh" "$runs" "$out"/now/Huewick-*-win64.zip \
    "$out"/before/build-windows/Huewick-*-win64.zip "$out/floor.zip:floor.exe" "$out/native.zip:native.exe"
