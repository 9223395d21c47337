#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Every C and C++ source as .clang-format lays it out. Another major
# version of clang-format lays the same file out otherwise, so the check
# runs with the one the tree follows and is skipped with any other.
#   format_check.sh <source folder>
set -euo pipefail
cd "$1"
follows=14
command -v clang-format >/dev/null || { echo "skipped: clang-format is not installed"; exit 77; }
major=$(clang-format --version | grep -o 'version [0-9]*' | grep -o '[0-9]*$')
[[ $major == "$follows" ]] || { echo "skipped: clang-format $major, not $follows"; exit 77; }
mapfile -t sources < <(find app bench chooser colour pick tests window -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
(( ${#sources[@]} > 0 )) || { echo "FAIL: no sources found in $PWD"; exit 1; }
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "FAIL: the files above are not as .clang-format lays them out (clang-format -i fixes them)"
    exit 1
fi
echo "PASS: ${#sources[@]} sources formatted"
