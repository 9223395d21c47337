#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Runs the chooser with a private HOME whose shared Qt settings file holds
# another program's custom colours, and checks that the folder is unchanged.
set -euo pipefail
binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
cat > "$home/.config/QtProject.conf" <<'CONF'
[Qt]
customColors\0=4278255360
customColors\1=4294901760
customColors\2=4278190335
CONF
snapshot() { (cd "$home" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before=$(snapshot)
HOME=$home XDG_CONFIG_HOME=$home/.config HUEWICK_SEEDED=1 "$binary"
after=$(snapshot)
if [[ "$before" != "$after" ]]; then
    echo "FAIL: the settings folder changed"
    diff <(echo "$before") <(echo "$after") || true
    exit 1
fi
echo "settings folder unchanged"
