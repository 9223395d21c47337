#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Installs the Debian packages a task needs, skipping what is already there.
#   scripts/setup.sh build|run|test|package|bench|release|windows|wine|fresh-root|guest ...
# test brings guest where the tests need one: KWin 6 composites with OpenGL
# only on a GPU's node, and where there is none its test runs in a virtual
# machine (tests/guest/guest.sh).
# Wine is not in every Debian release (testing has been without it): where a
# package of the wine group has no installation candidate, the group is left
# out with a word, and the Wine tests say they were skipped.
set -euo pipefail

declare -A groups=(
    [build]="cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools libfontconfig-dev libwayland-dev libxcb1-dev libxcb-randr0-dev"
    [run]="qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-ipafont-gothic fonts-comic-neue"
    [test]="libx11-dev xvfb xserver-xephyr kwin-x11 clang-format x11-xserver-utils xcompmgr man-db libglib2.0-bin xauth xdotool xclip x11-utils imagemagick openbox wmctrl strace
           weston gnome-shell gnome-settings-daemon xwayland xdg-desktop-portal xdg-desktop-portal-gnome sway kwin-wayland kwin-style-breeze xdg-desktop-portal-kde plasma-wayland-protocols swaybg wl-clipboard dbus-bin libegl-mesa0 libgl1-mesa-dri binutils-mingw-w64-x86-64 desktop-file-utils appstream librsvg2-bin libxml2-utils
           debootstrap dbus-daemon at-spi2-core python3-pyatspi python3-gi lintian reuse git
           adwaita-qt6 qt6ct qt6-gtk-platformtheme gsettings-desktop-schemas dconf-service dconf-cli
           orca speech-dispatcher faketime diffoscope-minimal"
    [guest]="qemu-system-x86 linux-image-amd64 udev kmod"
    [package]="dpkg-dev file appstream"
    [fresh-root]="debootstrap git"
    [bench]="valgrind linux-perf dbus-daemon fonts-dejavu-core libxtst-dev gpick"
    [wine]="wine wine64 python3-pefile"
    [release]="git xz-utils"
    [windows]="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils patch qt6-translations-l10n nsis"
)

optional=(wine)

installed() { [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true) == installed ]]; }
missing_of() {
    local pkg
    for pkg in ${groups[$1]}; do installed "$pkg" || echo "$pkg"; done
}

for group in "$@"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "setup: unknown group '$group'" >&2; exit 2; }
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
updated=false
install_groups() {
    local group pkg lacking missing=()
    for group in "$@"; do missing+=($(missing_of "$group")); done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    $updated || "${sudo[@]}" apt-get update -qq
    updated=true

    missing=()
    for group in "$@"; do
        lacking=()
        if [[ " ${optional[*]} " == *" $group "* ]]; then
            for pkg in $(missing_of "$group"); do
                grep -q 'Candidate: [^(]' <<<"$(apt-cache policy "$pkg" 2>/dev/null)" || lacking+=("$pkg")
            done
        fi
        if [[ ${#lacking[@]} -gt 0 ]]; then
            echo "setup: leaving out '$group': no installation candidate for ${lacking[*]}"
            continue
        fi
        missing+=($(missing_of "$group"))
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "setup: installing ${missing[*]}"
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
needs_guest() {
    ! compgen -G '/dev/dri/renderD*' >/dev/null && installed kwin-wayland &&
        dpkg --compare-versions "$(dpkg-query -W -f='${Version}' kwin-wayland)" ge 4:6
}

install_groups "$@"
if [[ " $* " == *" test "* ]] && needs_guest; then install_groups guest; fi
