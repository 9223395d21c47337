#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The .deb on a fresh Debian 12: packs the build tree with CPack, makes a new
# minimal bookworm with debootstrap (no container engine needed), installs the
# package there with apt as a user would, starts the installed program on an
# X server of the host's, then purges the package.
#   deb_install.sh <build dir>
# Needs root (or sudo) for debootstrap and chroot, and the host's Debian mirror.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"

source "$here/freshroot.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pack" >/dev/null
deb=$(ls "$scratch"/pack/huewick_*.deb)
echo "package: $(basename "$deb")"

make_root
"${as_root[@]}" cp "$deb" "$root/tmp/"

# apt itself resolves the Depends line against the archive.
apt_in_root update -qq
apt_in_root install -y -qq "/tmp/$(basename "$deb")" >"$scratch/apt.log" 2>&1 ||
    { tail -30 "$scratch/apt.log"; fail "apt install"; }
grep -q "install ok installed" <<<"$(in_root dpkg-query -W -f='${Status} ${Version}\n' huewick)" ||
    fail "huewick not installed"

# The fonts the program asks for resolve to themselves, not to a fallback.
for family in IPAPGothic IPAGothic "Comic Neue"; do
    got=$(in_root fc-match -f '%{family[0]}' "$family")
    [[ $got == "$family" ]] || fail "font $family resolves to $got"
done

# The installed program, from the desktop entry's Exec line, in a real window.
start_x
share_x
share_bus
exec_line=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop)
start_app "${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    HOME=/tmp XDG_RUNTIME_DIR=/tmp DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" $exec_line
[[ $(xdotool getwindowname "$wid") == " Huewick" ]] || fail "caption"
# The session bus reached the program through env -i.
expect_on_test_bus "$(xdotool getwindowpid "$wid")"
expect_pixel "$wid" 192 120 '#FFFFFF'
xdotool key Home
expect_pixel "$wid" 192 120 '#00FFFF'
wmctrl -i -c "$wid"
expect_exit 0

# Purging takes every installed file away again.
files=$(in_root dpkg-query -L huewick | while read -r f; do [[ -f $root$f ]] && echo "$f"; done)
apt_in_root purge -y -qq huewick >/dev/null
for f in $files; do
    [[ ! -e $root$f ]] || fail "$f left behind after purge"
done
echo "fresh install, run and purge OK"
