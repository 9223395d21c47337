#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The .deb as Debian's own checker judges it: scripts/package.sh makes it as
# a release makes it, and lintian, at its pedantic level, reports nothing.
#   deb_lintian.sh <source dir>
set -euo pipefail
src=$(cd "$1" && pwd)
deb=$("$src/scripts/package.sh" | tail -n 1)
echo "package: $deb"
lintian --info --display-info --pedantic --fail-on error,warning,info,pedantic "$deb"
echo "lintian: nothing to report"
