#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# huewick.exe alone, as a user keeps a portable program: copied by itself
# into an empty folder of a clean Wine prefix, with nothing of Qt's or
# MinGW's anywhere in the prefix, started there and used: the window, a key,
# the copy, the system's chooser confirmed, both of Windows' styles; and
# nothing written into the prefix.
#   portable_wine.sh <Huewick-*-win64.zip>
set -euo pipefail
zip=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

start_x
new_prefix
unzip_program "$zip" "$scratch/huewick.exe"
app_dir=$WINEPREFIX/drive_c/users/Public/Downloads/portable
mkdir -p "$app_dir"
cp "$scratch/huewick.exe" "$app_dir/"
[[ $(ls -A "$app_dir") == huewick.exe ]] || fail "the folder holds more than huewick.exe: $(ls -A "$app_dir")"
# Wine's own system folders hold none of the libraries the DLL build needed.
for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll qwindows.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [[ -z $(find "$WINEPREFIX/drive_c" -iname "$dll" -print -quit) ]] || fail "the prefix has a $dll"
done

state() { prefix_state drive_c/users drive_c/windows/Fonts; }
before=$(state)

start_wine_app
[[ $(xdotool getwindowname "$wid") == " Huewick" ]] || fail "caption"
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FFFFFF'
xdotool key Home
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#00FFFF'
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#00ffff'
open_chooser
define_colour 255 0 0
close_chooser Return
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FF0000'
click_at "$wid" "$button2_x" "$button2_y"
expect_clipboard '#ff0000'
wmctrl -i -c "$wid"
expect_exit 0

# Windows' own styles are in the program too: each draws the chooser's
# button in its own way, and keys still reach the bars.
declare -A button_pictures
for style in windowsvista windows11; do
    start_wine_app -style "$style"
    xdotool key Home
    expect_pixel "$wid" "$swatch_x" "$swatch_y" '#00FFFF'
    button_pictures[$style]=$(control_picture Button1)
    wmctrl -i -c "$wid"
    expect_exit 0
done
[[ ${button_pictures[windowsvista]} != "${button_pictures[windows11]}" ]] ||
    fail "the button looks the same with -style windowsvista as with -style windows11"

wineserver -w
after=$(state)
[[ "$before" == "$after" ]] || fail "the program changed the prefix: $(diff <(echo "$before") <(echo "$after") | head -40)"
echo "huewick.exe alone in an empty folder: window, key, copy, chooser, both Windows styles, nothing written"
