#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The README's run command on a fresh Debian: a new minimal root made by
# debootstrap gets the source tree and nothing else, runs scripts/run.sh
# there (which installs what it needs, builds and opens the window) against
# an X server of the host's, and the window must show " Huewick" with its
# white swatch.
#   run_fresh.sh <source dir>
# Needs root (or sudo) and the host's Debian mirror; takes a few minutes.
set -euo pipefail
src=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/freshroot.sh"

make_root
# The tree as a clone has it: tracked files only, no build folders.
"${as_root[@]}" mkdir -p "$root/src/huewick"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        tar -C "$src" --null -T - -cf - | "${as_root[@]}" tar -C "$root/src/huewick" -xf -
else
    tar -C "$src" --exclude='./build*' -cf - . | "${as_root[@]}" tar -C "$root/src/huewick" -xf -
fi

start_x
share_x
share_bus
"${as_root[@]}" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    HOME=/root XDG_RUNTIME_DIR=/tmp DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    /src/huewick/scripts/run.sh \
    >"$scratch/run.log" 2>&1 &
app_pid=$!

# Installing and building take minutes; the window is what counts.
wid=
for _ in $(seq 1800); do
    wid=$(xdotool search --onlyvisible --class '^huewick$' 2>/dev/null | head -n 1 || true)
    [[ -n $wid ]] && break
    kill -0 "$app_pid" 2>/dev/null || { tail -30 "$scratch/run.log"; fail "scripts/run.sh ended without a window"; }
    sleep 1
done
[[ -n $wid ]] || { tail -30 "$scratch/run.log"; fail "no window in 30 minutes"; }
[[ $(xdotool getwindowname "$wid") == " Huewick" ]] || fail "caption '$(xdotool getwindowname "$wid")'"
# The session bus reached the program through env -i.
expect_on_test_bus "$(xdotool getwindowpid "$wid")"
expect_pixel "$wid" "$swatch_x" "$swatch_y" '#FFFFFF'
# Only what building and running need was installed: no test tools.
for tool in xvfb xdotool debootstrap weston binutils-mingw-w64-x86-64; do
    status=$(in_root dpkg-query -W -f='${db:Status-Status}' "$tool" 2>/dev/null || true)
    [[ $status != installed ]] || fail "the run command installed $tool"
done
wmctrl -i -c "$wid"
expect_exit 0
echo "scripts/run.sh on a fresh root: window up, white swatch, closed with status 0"
