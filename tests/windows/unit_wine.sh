#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The in-process tests built for Windows, run under Wine on Qt's Windows
# platform, beside the program's own deployed libraries from the zip, so
# that the Windows branches (the system's chooser, the title-bar colour,
# Windows' styles) really run, on Windows 10 and on Windows 11.
#   unit_wine.sh <Windows build folder> <Huewick-*-win64.zip>
# HUEWICK_WINE_TESTS names the tests to run (a pattern, default tst_*),
# HUEWICK_WINE_SKIP those left to another run, HUEWICK_WINE_FUNCTION_TIMEOUT
# QtTest's limit per function in ms.
set -euo pipefail
build=$(cd "$1" && pwd)
zip=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

wine_session "$zip"
# Each test has Qt linked in, as the program has.
cp "$build"/tst_*.exe "$app_dir/"

failed=()
run() {
    local name=$1 test=$2
    shift 2
    echo "== $name"
    # A short storm: each run of the system's chooser takes Wine a second or
    # more (several on a busy machine), and the Linux suite runs the long
    # one. QtTest's limit per function is raised to match.
    (export HUEWICK_STORM_ACTIONS=60 QTEST_FUNCTION_TIMEOUT="${HUEWICK_WINE_FUNCTION_TIMEOUT:-1200000}" "$@"
     run_windows_qtest "$test" "$scratch/$name") || failed+=("$name")
}
# Once on Windows 10, where Qt picks the Vista style, and once on Windows
# 11, where it picks Windows 11's own.
for windows in 10 11; do
    windows_version "$windows"
    for test in "$app_dir"/${HUEWICK_WINE_TESTS:-tst_*}.exe; do
        [[ " ${HUEWICK_WINE_SKIP:-} " == *" $(basename "$test" .exe) "* ]] && continue
        [[ -e $test ]] || fail "no test $(basename "$test") was built"
        name=windows${windows}_$(basename "$test" .exe)
        if [[ $name == *_tst_styles ]]; then
            # Windows' own styles at whole and fractional scale factors.
            for scale in 1 1.25 1.5; do run "${name}_$scale" "$test" HUEWICK_SCALE_FACTOR=$scale; done
        else
            run "$name" "$test"
        fi
    done
done
[[ ${#failed[@]} == 0 ]] || fail "under Wine: ${failed[*]}"
echo "all in-process tests pass under Wine"
