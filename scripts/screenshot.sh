#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Takes the README's screenshot: the built program under Xvfb with a window
# manager, a colour set with the keyboard as a user would, and the window with
# its frame saved as docs/screenshot.png.
#   scripts/screenshot.sh [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshot.png}")
"$root/scripts/setup.sh" build run test
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target huewick >/dev/null

source "$root/tests/x11/lib.sh"
start_x
start_app "$root/build/app/huewick"
# Orange: red stays at 255, green down to 140, blue to 0.
xdotool key Tab
xdotool key --repeat 115 --delay 2 Left
xdotool key Tab Home
expect_pixel "$wid" $swatch_x $swatch_y '#FF8C00'
# Let the last repaint of the code field land too.
sleep 0.5
mkdir -p "$(dirname "$out")"
import -silent -frame -window "$wid" "$out"
echo "$out: $(identify -format '%wx%h' "$out")"
