#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The window on the dark and mid-grey desktops users run: its texts are
# legible, measured from its pixels (tst_schemes), under GNOME's dark look,
# qt6ct's "darker" and "dusk" schemes and adwaita-qt6's dark style. Then the
# built program under qt6ct while its scheme is changed, as qt6ct's settings
# dialog does, light to dark to light: each time it shows what a fresh start
# in that scheme shows.
#   schemes_x11.sh <huewick> <tst_schemes>
source "$(dirname "$0")/lib.sh"
program=$1 tst=$2

start_x
xdotool mousemove 0 0

qt6ct_scheme() {
    mkdir -p "$XDG_CONFIG_HOME/qt6ct"
    # Written beside and moved in, as an editor saves: qt6ct watches its folder.
    cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf.new" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$1.conf
custom_palette=true
standard_dialogs=default
style=Fusion
CONF
    mv "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf.new" "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
}

failed=()
legible() {
    local name=$1 status=0
    shift
    echo "== $name"
    env "$@" QT_QPA_PLATFORM=xcb "$tst" legibleOnTheDesktop >"$scratch/$name.log" 2>&1 || status=$?
    grep -E "^(QINFO|FAIL!|   )" "$scratch/$name.log" | sed 's/^QINFO  : TestSchemes::legibleOnTheDesktop//' || true
    grep "^Totals" "$scratch/$name.log" || cat "$scratch/$name.log"
    [[ $status == 0 ]] || failed+=("$name")
}
legible gtk3-dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
qt6ct_scheme darker
legible qt6ct-darker QT_QPA_PLATFORMTHEME=qt6ct
qt6ct_scheme dusk
legible qt6ct-dusk QT_QPA_PLATFORMTHEME=qt6ct
rm -f "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
legible adwaita-dark QT_STYLE_OVERRIDE=Adwaita-Dark
[[ ${#failed[@]} == 0 ]] || fail "not legible under: ${failed[*]}"

# The client area as the X server shows it.
shot() { import -silent -window "$wid" "$1" || fail "no screenshot of the window"; }
# A fresh start's look, once two screenshots in a row agree: the first
# frames may still be on their way.
fresh() {
    qt6ct_scheme "$1"
    start_app env QT_QPA_PLATFORMTHEME=qt6ct "$program"
    shot "$scratch/fresh-$1.png"
    for _ in $(seq 40); do
        sleep 0.25
        shot "$scratch/again.png"
        same_picture "$scratch/again.png" "$scratch/fresh-$1.png" && break
        mv "$scratch/again.png" "$scratch/fresh-$1.png"
    done
    wmctrl -i -c "$wid"
    expect_exit 0
}
fresh airy
fresh darker
same_picture "$scratch/fresh-airy.png" "$scratch/fresh-darker.png" && fail "the two schemes look the same"

# qt6ct applies a change a few seconds after its folder changes.
expect_look() {
    for _ in $(seq 60); do
        shot "$scratch/live.png"
        same_picture "$scratch/live.png" "$scratch/fresh-$1.png" && return
        sleep 0.25
    done
    fail "after the change to $1 the window is not as a fresh start shows it ($(pixels_differing \
        "$scratch/live.png" "$scratch/fresh-$1.png") pixels differ)"
}
qt6ct_scheme airy
start_app env QT_QPA_PLATFORMTHEME=qt6ct "$program"
expect_look airy
qt6ct_scheme darker
expect_look darker
qt6ct_scheme airy
expect_look airy
wmctrl -i -c "$wid"
expect_exit 0
echo "PASS"
