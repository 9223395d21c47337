#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Installs the Debian packages a task needs, skipping what is already there.
#   scripts/setup.sh build|run|test|package|bench|release|windows|wine ...
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libfontconfig-dev"
    [run]="qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-ipafont-gothic fonts-comic-neue"
    [test]="libx11-dev xvfb xauth xdotool xclip x11-utils imagemagick openbox wmctrl strace
           weston binutils-mingw-w64-x86-64 desktop-file-utils appstream librsvg2-bin libxml2-utils
           debootstrap dbus-daemon at-spi2-core python3-pyatspi lintian reuse git
           adwaita-qt6 qt6ct qt6-gtk-platformtheme gsettings-desktop-schemas dconf-service dconf-cli
           orca speech-dispatcher"
    [package]="dpkg-dev file"
    [bench]="valgrind linux-perf dbus-daemon"
    [wine]="wine wine64 python3-pefile"
    [release]="git xz-utils"
    [windows]="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils patch qt6-translations-l10n nsis"
)

wanted=()
for group in "$@"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "setup: unknown group '$group'" >&2; exit 2; }
    wanted+=(${groups[$group]})
done

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
