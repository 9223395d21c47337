# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Shared by the Wine tests: a clean Wine prefix on the private Xvfb of
# tests/x11/lib.sh, and the Windows program in it. Source after that file.
# shellcheck shell=bash

# A new prefix with nothing of the user's; no Mono or Gecko, which Wine would
# otherwise offer to download.
new_prefix() {
    export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEARCH=win64
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wineboot -i >"$scratch/wineboot.log" 2>&1 || fail "wineboot: $(tail -5 "$scratch/wineboot.log")"
    windows_version 10
}

# Which Windows the prefix says it is, 10 or 11: the two the Qt shipped runs
# on (Debian 12's Wine says Windows 7 by default). Windows 11 is Windows 10
# from build 22000 on; Wine 8.0's winecfg knows no Windows 11, so the build
# number (23H2's, and 22H2's for Windows 10) is set by hand.
windows_version() {
    local build=19045 value
    [[ $1 == 11 ]] && build=22631
    winecfg /v win10 >/dev/null 2>&1 || fail "winecfg /v win10"
    for value in CurrentBuild CurrentBuildNumber; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v "$value" /t REG_SZ /d "$build" /f \
            >/dev/null 2>&1 || fail "could not set the prefix's Windows build"
    done
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v ProductName /t REG_SZ \
        /d "Microsoft Windows $1" /f >/dev/null 2>&1 || fail "could not set the prefix's Windows name"
    wineserver -w
    [[ $(wine cmd /c ver 2>/dev/null | tr -d '\r') == *" 10.0.$build"* ]] ||
        fail "the prefix does not say it is Windows $1 (build $build)"
}

# The usual start: a private X server, a new prefix, the zip unpacked.
wine_session() {
    start_x
    new_prefix
    unpack "$1"
}

stop_wine() { [[ -n "${WINEPREFIX:-}" ]] && wineserver -k 2>/dev/null || true; }
trap 'stop_wine; cleanup' EXIT

# Unpacks the zip as a user would, into C:\Huewick; sets $app_dir.
unpack() {
    local zip=$1
    app_dir=$WINEPREFIX/drive_c/Huewick
    mkdir -p "$app_dir"
    python3 -m zipfile -e "$zip" "$scratch/unzipped" || fail "unzip"
    local top
    top=$(find "$scratch/unzipped" -mindepth 1 -maxdepth 1)
    [[ $(echo "$top" | wc -l) == 1 && -d $top ]] || fail "the zip has no single top folder"
    cp -r "$top"/. "$app_dir"/
}

# The program under Wine: its window is found by caption (its class is
# Wine's), after up to 30 s, since a new prefix starts slowly.
app_window=(--name '^ Huewick$')
app_wait=600

# Starts the program under Wine and sets $wid to its main window, activated.
start_wine_app() {
    start_app wine "$app_dir/huewick.exe" "$@"
    timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
    sleep 0.5
}

# Wine's own colour chooser (the English caption: the tests run in C.UTF-8).
chooser_name='^Color$'

# What a prefix holds: its registry and the given folders under it. Wine
# stamps every key it saves with a time, each time a program opens a window
# Wine's display driver re-registers the display adapter and monitor under
# the device classes, and a restart lists the network cards anew; all that
# is Wine's own bookkeeping and is left out (Wine 10 writes it under
# ControlSet001, which CurrentControlSet links to).
prefix_state() {
    local f dir
    for f in "$WINEPREFIX"/*.reg; do
        echo "== $(basename "$f")"
        awk '/^\[/ { skip = ($0 ~ /^\[System\\\\(Current)?ControlSet[0-9]*\\\\Control\\\\(Class|DeviceClasses)\\\\/ ||
                                $0 ~ /^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards/) }
             !skip && !/^#time=/ { sub(/\] [0-9]+$/, "]"); print }' "$f"
    done
    for dir in "$@"; do
        [[ -e $WINEPREFIX/$dir ]] && (cd "$WINEPREFIX" && find "$dir" -printf '%p %s\n' | sort)
    done
    return 0
}

# The licences a Windows package carries beside huewick.exe in folder $1:
# Huewick's, Qt's with the notices of the third-party code its DLLs hold,
# MinGW's runtime's, and the note of where each part's source is had.
check_licences() {
    local dir=$1/licenses f
    cmp -s "$dir/Huewick-GPL-3.0-or-later.txt" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSES/GPL-3.0-or-later.txt" ||
        fail "no Huewick licence text"
    for f in Qt/LICENSES/LGPL-3.0-only.txt Qt/LICENSES/GPL-3.0-only.txt MinGW/gcc-mingw-w64-x86-64-posix-runtime.txt \
             MinGW/mingw-w64-x86-64-dev.txt MinGW/GPL-3.0.txt SOURCES.txt; do
        [[ -s $dir/$f ]] || fail "no licenses/$f"
    done
    for f in freetype harfbuzz-ng libpng libjpeg zlib pcre2 double-conversion md4c; do
        [[ -s $dir/Qt/src/3rdparty/$f/qt_attribution.json ]] || fail "no notice of Qt's $f"
    done
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$dir/MinGW/gcc-mingw-w64-x86-64-posix-runtime.txt" ||
        fail "no GCC runtime library exception"
    grep -q 'winpthreads' "$dir/MinGW/mingw-w64-x86-64-dev.txt" || fail "no winpthreads licence"
    # The Qt source named is that of the Qt shipped: Debian's version of it
    # begins with the version Qt6Core.dll carries.
    local qt_source qt_dll
    qt_source=$(sed -n 's/^ *apt-get source qt6-base=\([^ ]*\)$/\1/p' "$dir/SOURCES.txt")
    [[ -n $qt_source ]] || fail "SOURCES.txt does not say where Qt's source is"
    grep -qx "    qt6-base_$qt_source.dsc" "$dir/SOURCES.txt" || fail "SOURCES.txt does not name the Qt source it comes with"
    qt_dll=$(dll_version "$1/Qt6Core.dll")
    [[ $qt_source == "$qt_dll"+* || $qt_source == "$qt_dll"-* ]] ||
        fail "SOURCES.txt names Qt's source $qt_source, but Qt6Core.dll is Qt $qt_dll"
}

# The version a Windows DLL's version record gives, as Qt numbers itself (6.8.2).
dll_version() {
    /usr/bin/python3 - "$1" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
info = pe.VS_FIXEDFILEINFO[0]
print(f"{info.FileVersionMS >> 16}.{info.FileVersionMS & 0xFFFF}.{info.FileVersionLS >> 16}")
PY
}
