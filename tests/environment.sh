# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A test's own home, XDG folders and desktop settings, so that its result is
# the same whatever the caller's environment or home holds: qt6ct's style
# reads ~/.config/qt6ct, and QT_STYLE_OVERRIDE, QT_QPA_PLATFORMTHEME,
# QT_SCALE_FACTOR, QT_FONT_DPI or XDG_CURRENT_DESKTOP would each change what
# is drawn. A test sets afterwards what it needs of these.
# shellcheck shell=bash
private_environment() {
    local home=$1 name
    for name in $(compgen -e); do
        [[ $name == QT_* ]] && unset "$name"
    done
    unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE DESKTOP_SESSION \
        XDG_CONFIG_DIRS XDG_DATA_DIRS GTK_THEME GTK2_RC_FILES GTK_MODULES KDE_FULL_SESSION \
        KDE_SESSION_VERSION WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}
