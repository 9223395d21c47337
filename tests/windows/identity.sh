#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The version record and icon as linked into huewick.exe: its resources are
# read back with pefile into a .res, which tst_versionrecord checks field by
# field and pixel by pixel, as it checks the one windres compiles.
#   identity.sh <huewick.exe> <tst_versionrecord>
set -euo pipefail
exe=$1 test=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$(dirname "$0")/pe2res.py" "$exe" "$scratch/huewick.res"
# It is a 64-bit Windows program with a graphical interface.
/usr/bin/python3 - "$exe" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
assert pe.FILE_HEADER.Machine == 0x8664, hex(pe.FILE_HEADER.Machine)
assert pe.OPTIONAL_HEADER.Subsystem == 2, pe.OPTIONAL_HEADER.Subsystem  # Windows GUI
PY
HUEWICK_RES_FILE=$scratch/huewick.res QT_QPA_PLATFORM=offscreen "$test"
