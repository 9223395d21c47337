#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Checks that Qt for Windows builds to the same bytes from the same source:
# scripts/windows.sh builds it twice, each time from an empty folder of its
# own in another place (HUEWICK_QT_CACHE), a while apart, under umask 002
# the second time; then every static library the builds installed (Qt's
# modules and plugins, ar archives whose members carry no dates) is
# compared. Too slow
# for every CI run (two Qt builds; docs/performance.md gives a build's time);
# docs/packaging.md gives its last result.
#   scripts/qt-reproducible.sh [FOLDER]
# FOLDER (default: a new one under /var/tmp) holds both builds and is kept
# on a difference, for a look.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d /var/tmp/huewick-qt-repro.XXXXXX)}
mkdir -p "$work"
for build in first second/elsewhere; do
    [[ -z $(ls -A "$work/$build" 2>/dev/null) ]] || { echo "qt-reproducible: $work/$build is not empty" >&2; exit 2; }
done

build() {
    local folder=$work/$1
    mkdir -p "$folder"
    echo "qt-reproducible: building Qt in $folder"
    HUEWICK_QT_CACHE=$folder HUEWICK_QT_ONLY=1 HUEWICK_WINDOWS_OUT=$folder/out \
        bash "$src/scripts/windows.sh" >"$folder.log" 2>&1 ||
        { tail -30 "$folder.log"; echo "qt-reproducible: the build in $folder failed" >&2; exit 1; }
    grep '^windows:' "$folder.log" || true
    # The one Qt it made.
    cat "$folder/out/qt-home"
}
first=$(build first | tee /dev/stderr | tail -n 1)
second=$( (umask 002 && build second/elsewhere) | tee /dev/stderr | tail -n 1)

libraries() { (cd "$1/qt" && find . -name '*.a' | LC_ALL=C sort); }
[[ $(libraries "$first") == "$(libraries "$second")" ]] ||
    { echo "qt-reproducible: the builds installed different libraries" >&2; exit 1; }
differ=0 count=0
while read -r library; do
    count=$((count + 1))
    cmp -s "$first/qt/$library" "$second/qt/$library" && continue
    differ=$((differ + 1))
    echo "qt-reproducible: $library differs"
    command -v diffoscope >/dev/null &&
        { timeout 600 diffoscope --text - "$first/qt/$library" "$second/qt/$library" | head -n 40 || true; }
done < <(libraries "$first")
if (( differ )); then
    echo "qt-reproducible: $differ of $count libraries differ; both builds are kept in $work" >&2
    exit 1
fi
echo "qt-reproducible: the $count libraries of both builds are the same, byte for byte:"
(cd "$first/qt" && libraries "$first" | xargs sha256sum)
rm -rf "$work"
