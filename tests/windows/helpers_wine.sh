#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The helpers the Wine tests stand on. How the in-process tests' runner
# (run_windows_qtest) reads a test's result, against a stand-in test
# program: a pass passes, even where the Unix process is killed after its
# result is whole, as wineserver kills one slow to go on a busy machine; a
# failed function, a crash, an abort midway (QtTest's watchdog ending a hung
# function) and a kill midway fail. And what prefix_state leaves aside:
# Wine's registration of a font the host has, but not a value the program
# writes, nor a font value that names no file of the host's.
#   helpers_wine.sh <qtest_standin.exe>
set -euo pipefail
standin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

start_x --no-wm
new_prefix
cp "$standin" "$WINEPREFIX/drive_c/tst_standin.exe"

# Runs the stand-in in MODE; for the "wait" modes kills its Unix process
# with SIGKILL once it has written its result. Sets $verdict to pass or fail.
outcome() {
    local mode=$1 out=$scratch/$1 killer=
    if [[ $mode == wait* ]]; then
        (for _ in $(seq 600); do
             [[ -e $out.log.ready ]] && { pkill -KILL -f 'tst_standin\.exe' && touch "$out.killed"; exit 0; }
             sleep 0.1
         done) &
        killer=$!
    fi
    verdict=pass
    (export HUEWICK_STANDIN=$mode; run_windows_qtest "$WINEPREFIX/drive_c/tst_standin.exe" "$out") \
        >"$out.said" 2>&1 || verdict=fail
    [[ -z $killer ]] || wait "$killer"
}
for mode in pass wait; do
    outcome "$mode"
    [[ $verdict == pass ]] || fail "a pass ($mode) was taken for a failure: $(cat "$scratch/$mode.said")"
done
[[ -e $scratch/wait.killed ]] || fail "the stand-in was not killed after its result"
for mode in fail crash abort wait-midway; do
    outcome "$mode"
    [[ $verdict == fail ]] || fail "a $mode was taken for a pass: $(cat "$scratch/$mode.said")"
    [[ $mode != wait-midway || -e $scratch/$mode.killed ]] || fail "the stand-in was not killed midway"
    grep -q '^FAIL: ' "$scratch/$mode.said" || fail "the $mode's failure gives no reason: $(cat "$scratch/$mode.said")"
done

# The prefix's state: Wine's font bookkeeping aside, every write shows.
fonts=$(fc-list --format '%{file}\n')
font=$(grep -m 1 -E '^[A-Za-z0-9/._+-]+\.(ttf|otf)$' <<<"$fonts") || fail "the host has no font file"
before=$(prefix_state drive_c/users)
reg_value() { wine reg "$@" >/dev/null 2>&1 || fail "wine reg $*"; wineserver -w; }
reg_value add 'HKCU\Software\Wine\Fonts\External Fonts' /v 'A Host Font' /t REG_SZ /d "Z:${font//\//\\}" /f
reg_value add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'A Host Font' /t REG_SZ /d "Z:${font//\//\\}" /f
[[ $(prefix_state drive_c/users) == "$before" ]] || fail "Wine's registration of a host font is in the prefix's state"
reg_value add 'HKCU\Software\Huewick' /v Colour /t REG_SZ /d "Z:${font//\//\\}" /f
[[ $(prefix_state drive_c/users) != "$before" ]] || fail "a value the program writes is left out"
reg_value delete 'HKCU\Software\Huewick' /f
[[ $(prefix_state drive_c/users) == "$before" ]] || fail "the prefix's state is not as before once the value is gone"
# Last: Wine drops such a value at its next start.
reg_value add 'HKCU\Software\Wine\Fonts\External Fonts' /v 'No Font' /t REG_SZ /d 'Z:\nowhere\none.ttf' /f
[[ $(prefix_state drive_c/users) != "$before" ]] || fail "a font value naming no host file is left out"
echo "the runner under Wine: a pass passes, killed after its result or not; a failure, a crash, an abort and a kill midway fail; the prefix's state shows every write but Wine's font registrations"
