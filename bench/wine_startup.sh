#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# huewick.exe's start-up under Wine, from each zip given: the time from the
# start of the program to its window's showing, over several runs in one
# warmed prefix per zip, and the median. Zips are measured in turn, so that
# a before and an after share the machine's state. ZIP:PROGRAM times another
# program of the zip (its window found by Qt's default caption, the
# program's name), as bench/wine_qt.sh does for the empty window.
#   bench/wine_startup.sh [runs] <Huewick-*-win64.zip[:program.exe]>...
set -euo pipefail
runs=9
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
source "$(dirname "$0")/../tests/x11/lib.sh"
source "$(dirname "$0")/../tests/windows/lib.sh"
start_x
for entry in "$@"; do
    zip=${entry%%:*} program=huewick.exe
    [[ $entry == *:* ]] && program=${entry#*:}
    ( [[ $program == huewick.exe ]] || app_window=(--name "^${program%.exe}\$")
      new_prefix
      unpack "$zip"
      # One run first: the prefix's first start of any program is slower.
      start_app wine "$app_dir/$program"; wmctrl -i -c "$wid"; expect_exit 0
      times=()
      for _ in $(seq "$runs"); do
          started=$(date +%s%N)
          start_app wine "$app_dir/$program"
          times+=($(( ($(date +%s%N) - started) / 1000000 )))
          wmctrl -i -c "$wid"
          expect_exit 0
      done
      sorted=$(printf '%s\n' "${times[@]}" | sort -n)
      median=$(sed -n "$(( (runs + 1) / 2 ))p" <<<"$sorted")
      echo "$zip ($program): $(stat -c %s "$zip") bytes; start-up median ${median} ms over $runs runs" \
           "(each: ${times[*]})"
      wineserver -k 2>/dev/null || true )
done
