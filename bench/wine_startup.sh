#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# huewick.exe's start-up under Wine, from each zip given: the time from the
# start of the program to its window's showing, and the program's resident
# memory then, over several runs in one warmed prefix per zip, and the
# medians. Zips are measured in turn, so that a before and an after share
# the machine's state. ZIP:PROGRAM times another program of the zip (its
# window found by its caption, the program's name), as bench/wine_qt.sh
# does for the floors.
# Wine offers a Windows program every font the host's fontconfig knows, and
# Qt's Windows font database reads them all as it starts: with a desktop's
# fonts installed that is thousands of faces, where Windows has a few
# hundred. So the fonts are fixed: the files of the packages of the two the
# program is set in (IPA Gothic, Comic Neue) and of fonts-dejavu-core,
# besides Wine's own.
#   bench/wine_startup.sh [runs] <Huewick-*-win64.zip[:program.exe]>...
set -euo pipefail
runs=9
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
source "$(dirname "$0")/../tests/x11/lib.sh"
source "$(dirname "$0")/../tests/windows/lib.sh"
start_x
mkdir -p "$scratch/fonts"
dpkg-query -L fonts-ipafont-gothic fonts-comic-neue fonts-dejavu-core | grep -E '\.(ttf|otf)$' |
    while read -r font; do ln -s "$font" "$scratch/fonts/"; done
cat >"$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$scratch/fonts</dir>
  <cachedir>$scratch/fontconfig</cachedir>
</fontconfig>
CONF
export FONTCONFIG_FILE=$scratch/fonts.conf
echo "fonts: $(fc-list | wc -l) faces of the families $(fc-list : family | LC_ALL=C sort -u | paste -s -d ';')"
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
for entry in "$@"; do
    zip=${entry%%:*} program=huewick.exe
    [[ $entry == *:* ]] && program=${entry#*:}
    ( [[ $program == huewick.exe ]] || app_window=(--name "^${program%.exe}\$")
      # A prefix of its own, with nothing of the zip before it.
      rm -rf "$scratch/prefix"
      new_prefix
      unpack "$zip"
      # One run first: the prefix's first start of any program is slower.
      start_app wine "$app_dir/$program"; wmctrl -i -c "$wid"; expect_exit 0
      times=() memory=()
      for _ in $(seq "$runs"); do
          # The tests' start_app looks for the window every 50 ms; this
          # looks as fast as xdotool answers.
          started=$(date +%s%N)
          wine "$app_dir/$program" >"$scratch/app.log" 2>&1 &
          app_pid=$! wid=
          until [[ -n $wid ]]; do
              kill -0 "$app_pid" 2>/dev/null || fail "the program exited early: $(cat "$scratch/app.log")"
              (( $(date +%s%N) - started < 30000000000 )) || fail "no window appeared"
              wid=$(xdotool search --onlyvisible "${app_window[@]}" 2>/dev/null | head -n 1 || true)
          done
          times+=($(( ($(date +%s%N) - started) / 1000000 )))
          # The window's process, as Wine names it to the X server.
          pid=$(xdotool getwindowpid "$wid")
          memory+=($(awk '/^VmRSS:/ { print int($2 / 1024) }' "/proc/$pid/status"))
          wmctrl -i -c "$wid"
          expect_exit 0
      done
      files=$(find "$app_dir" -type f \( -iname '*.exe' -o -iname '*.dll' \) | wc -l)
      echo "$zip ($program): zip $(stat -c %s "$zip") bytes; $files programs and libraries," \
           "$(du -sb --exclude=licenses "$app_dir" | cut -f1) bytes unpacked without the licences;" \
           "start-up median $(median "${times[@]}") ms, memory median $(median "${memory[@]}") MB" \
           "over $runs runs (each: ${times[*]} ms; ${memory[*]} MB)"
      wineserver -k 2>/dev/null || true )
done
