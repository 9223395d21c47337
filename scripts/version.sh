#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Prints the version that CMakeLists.txt declares, the project's one.
#   scripts/version.sh [source dir]
set -euo pipefail
src=${1:-$(dirname "$0")/..}
version=$(sed -n 's/^project(Huewick VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ -n $version ]] || { echo "version.sh: no version in $src/CMakeLists.txt" >&2; exit 1; }
echo "$version"
