# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Sourced by every test script: how a test fails, and the image comparison
# the tests share.
# shellcheck shell=bash
set -Eeuo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
# A test that cannot run here says why, and CTest reports it skipped.
skip() { echo "SKIP: $*"; exit 77; }
# Whether the Qt the program runs on (HUEWICK_QT_VERSION, which CTest sets)
# is one whose Wayland client can abort as a window hides: before 6.5 the
# program runs on Xwayland wherever it can (app/framedplatform.h).
qt_wayland_races() {
    [[ -n ${HUEWICK_QT_VERSION:-} ]] || fail "HUEWICK_QT_VERSION is not set"
    [[ $(printf '%s\n' "$HUEWICK_QT_VERSION" 6.5 | sort -V | head -n 1) != 6.5 ]]
}
# Processes and the desktop sessions a test starts.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# A command that fails outside any check still ends the test with its
# reason. Only the test's own shell speaks: a command substitution's failed
# try is the caller's to judge.
trap '_status=$?; [[ $BASHPID == "$$" ]] &&
    echo "FAIL: ${BASH_SOURCE[0]:-$0}:$LINENO: \"$BASH_COMMAND\" exited with status $_status" >&2' ERR

# How many pixels two pictures of the same size differ in. ImageMagick 6
# prints the count alone, 7 adds its normalised value: "12 (0.0003)".
pixels_differing() {
    local report
    report=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [[ $report =~ ^([0-9.e+]+) ]] || { echo "compare $1 $2: $report" >&2; return 2; }
    printf '%.0f\n' "${BASH_REMATCH[1]}"
}
same_picture() { [[ $(pixels_differing "$1" "$2") == 0 ]]; }

# A control's rectangle in client coordinates, "x y width height", read
# from the window's layout, the one place it is given.
control_rect() {
    local layout field rect=()
    layout=$(dirname "${BASH_SOURCE[0]}")/../window/Unit1.ui
    for field in x y width height; do
        rect+=("$(xmllint --xpath "string(//widget[@name='$1']/property[@name='geometry']/rect/$field)" "$layout")")
    done
    [[ -n ${rect[3]} ]] || fail "no control $1 in $layout"
    echo "${rect[*]}"
}
control_centre() {
    local x y width height
    read -r x y width height <<<"$(control_rect "$1")"
    echo "$((x + width / 2)) $((y + height / 2))"
}

# expect_exit STATUS [LOG]: waits for the program ($app_pid) to end, and
# checks its status; LOG, the program's output, is shown if it is wrong.
expect_exit() {
    local want=$1 log=${2:-$scratch/app.log} status=0
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program is still running"
    wait "$app_pid" || status=$?
    app_pid=
    [[ "$status" == "$want" ]] || fail "exit status $status, expected $want: $(cat "$log")"
}

