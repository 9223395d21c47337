#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The version record and icon as linked into huewick.exe: its resources are
# read back with pefile into a .res, which tst_versionrecord checks field by
# field and pixel by pixel, as it checks the one windres compiles; and its
# import table, which names only Windows' own libraries.
#   identity.sh <huewick.exe> <tst_versionrecord>
source "$(dirname "$0")/../common.sh"
source "$(dirname "$0")/lib.sh"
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
# It is the whole program: Qt and MinGW's runtime are linked in, and it
# imports only libraries of Windows' own that every Windows 10 and 11 has
# (the api-ms-win-* names are API sets, which Windows 8 and later resolve).
system_dlls=(advapi32 authz comdlg32 d3d9 d3d11 d3d12 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt
    netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32
    wtsapi32 api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0 api-ms-win-core-winrt-string-l1-1-0)
imports=$(imported_dlls "$exe") || fail "could not read the import table of $exe"
[[ -n $imports ]] || fail "$exe imports nothing, so its import table was not read"
foreign=()
while read -r dll; do
    [[ " ${system_dlls[*]} " == *" ${dll%.dll} "* ]] || foreign+=("$dll")
done <<<"$imports"
[[ ${#foreign[@]} == 0 ]] || fail "$exe imports libraries Windows does not have: ${foreign[*]}"
linked_qt_version "$exe" >/dev/null || fail "$exe holds no static Qt"
HUEWICK_RES_FILE=$scratch/huewick.res QT_QPA_PLATFORM=offscreen "$test"
