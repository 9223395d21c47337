#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The Windows installer as a user or an administrator runs it, in a clean
# 64-bit Wine prefix: a silent install puts the zip's files under Program
# Files with a Start menu entry and an uninstall entry; the entry starts the
# program; a silent uninstall takes all of it away again.
#   installer_wine.sh <Huewick-*-win64.exe> <Huewick-*-win64.zip>
set -euo pipefail
installer=$(realpath "$1")
zip=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../x11/lib.sh"
source "$here/lib.sh"

# A 64-bit Windows program with a graphical interface, by its PE header
# (machine x86-64, subsystem Windows GUI), whatever file(1) calls it.
/usr/bin/python3 - "$installer" <<'PY' || fail "the installer is not a 64-bit Windows program"
import sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
assert pe.FILE_HEADER.Machine == 0x8664, hex(pe.FILE_HEADER.Machine)
assert pe.OPTIONAL_HEADER.Subsystem == 2, pe.OPTIONAL_HEADER.Subsystem
PY

start_x
new_prefix
installed="drive_c/Program Files/Huewick"
menu="drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Huewick"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Huewick'
# NSIS's uninstaller runs from a copy of itself in Temp, which it leaves to
# the next restart to delete; that copy is the only thing left aside.
state() {
    prefix_state drive_c/users "drive_c/Program Files" drive_c/ProgramData |
        grep -v -e '/Temp/~nsu[0-9]*\.tmp' -e '^"PendingFileRenameOperations"=.*~nsu[0-9]*\.tmp'
}
before=$(state)

# Silent install; NSIS returns before its own child processes end.
wine "$installer" /S >"$scratch/install.log" 2>&1 || fail "install: $(cat "$scratch/install.log")"
wineserver -w

# The zip's files, and the uninstaller.
python3 -m zipfile -e "$zip" "$scratch/unzipped"
expected=$(cd "$scratch"/unzipped/* && find . -type f | sort)
got=$(cd "$WINEPREFIX/$installed" && find . -type f ! -name Uninstall.exe | sort)
[[ $got == "$expected" ]] || fail "installed files differ from the zip's: $(diff <(echo "$expected") <(echo "$got"))"
[[ -f $WINEPREFIX/$installed/Uninstall.exe ]] || fail "no uninstaller"
check_licences "$WINEPREFIX/$installed"

# The Start menu entry points at the installed program.
lnk=$WINEPREFIX/$menu/Huewick.lnk
[[ -f $lnk ]] || fail "no Start menu entry: $(cd "$WINEPREFIX" && find drive_c -name '*.lnk')"
# The link's target, its local base path.
target=$(strings -a "$lnk" | grep -m 1 -i '^[A-Z]:\\.*\.exe$' || true)
[[ $target == 'C:\Program Files\Huewick\huewick.exe' ]] || fail "the Start menu entry points at '$target'"

# The uninstall entry, in the 64-bit registry view.
entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "no uninstall entry"
grep -q 'DisplayName.*Huewick' <<<"$entry" || fail "uninstall entry without DisplayName: $entry"
grep -qi 'UninstallString.*Program Files\\Huewick\\Uninstall.exe' <<<"$entry" ||
    fail "uninstall entry without the uninstaller: $entry"
grep -qiE '^\[Software\\\\Wow6432Node\\\\.*Uninstall\\\\Huewick\]' "$WINEPREFIX/system.reg" &&
    fail "the uninstall entry is in the 32-bit view"

# Started from the Start menu entry's target, as the shell starts it.
start_app wine "$target"
[[ $(xdotool getwindowname "$wid") == " Huewick" ]] || fail "caption"
wmctrl -i -c "$wid"
expect_exit 0

# Silent uninstall: every file, the entry and the registry are as before.
wine "C:\\Program Files\\Huewick\\Uninstall.exe" /S >"$scratch/uninstall.log" 2>&1 ||
    fail "uninstall: $(cat "$scratch/uninstall.log")"
wineserver -w
[[ ! -e $WINEPREFIX/$installed ]] || fail "left behind: $(cd "$WINEPREFIX" && find "$installed")"
[[ ! -e $WINEPREFIX/$menu ]] || fail "the Start menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is left"
after=$(state)
[[ "$before" == "$after" ]] || fail "the prefix is not as before: $(diff <(echo "$before") <(echo "$after") | head -40)"
echo "installer under Wine: 64-bit, installed, Start menu entry starts the program, uninstalled without a trace"
