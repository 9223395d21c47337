#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Runs a Windows test where Wine is installed; elsewhere (a Debian release
# without Wine, see scripts/setup.sh) says so and exits 77, which CTest
# reports as skipped: neither a pass nor a failure.
#   if_wine.sh command [arguments...]
source "$(dirname "$0")/../common.sh"
for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed, so the Windows tests cannot run here"; exit 77; }
done
exec "$@"
