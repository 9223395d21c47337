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
    # A program that crashes ends with its exception's code and Wine's
    # backtrace on its standard error, instead of waiting on Wine's crash
    # dialog for ever.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        fail "could not turn Wine's crash dialog off"
    windows_version 10
    link_japanese_font
}

# Windows draws the Japanese of a dialog in a Latin face through font
# linking; Wine's dialog faces have no Japanese glyphs, so the prefix links
# IPA Gothic (the host's, as Wine finds it) to them as Windows links its own.
link_japanese_font() {
    local face
    for face in Tahoma; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
            /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null 2>&1 || fail "could not link a Japanese font to $face"
    done
    wineserver -w
}

# Which Windows the prefix says it is, 10 or 11: the two the Qt shipped runs
# on (Debian 12's Wine says Windows 7 by default). Windows 11 is Windows 10
# from build 22000 on; Wine 8.0's winecfg knows no Windows 11, so the build
# number (23H2's, and 22H2's for Windows 10) is set by hand.
windows_version() {
    local build=19045 value
    [[ $1 == 11 ]] && build=22631
    local said=$scratch/windows_version.log status
    winecfg /v win10 >"$said" 2>&1 || fail "winecfg /v win10 (status $?): $(tail -n 5 "$said")"
    for value in CurrentBuild CurrentBuildNumber; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v "$value" /t REG_SZ /d "$build" /f \
            >"$said" 2>&1 || { status=$?; fail "could not set the prefix's Windows build (wine reg, status $status): $(tail -n 5 "$said")"; }
    done
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' /v ProductName /t REG_SZ \
        /d "Microsoft Windows $1" /f >"$said" 2>&1 ||
        { status=$?; fail "could not set the prefix's Windows name (wine reg, status $status): $(tail -n 5 "$said")"; }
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
# The portable program alone: huewick.exe from the zip's top folder, as $2.
unzip_program() {
    /usr/bin/python3 - "$1" "$2" <<'PY' || fail "no huewick.exe at the zip's top"
import shutil, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], "wb") as out:
    name = next(n for n in z.namelist() if n.endswith("/huewick.exe") and n.count("/") == 1)
    shutil.copyfileobj(z.open(name), out)
PY
}

# The screen pick in the system's chooser, as the pick tests drive it.
# A pixel of the screen, as #RRGGBB.
pixel_at() { import -silent -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F; }
# The pixels of colour $5 (#RRGGBB) in the screen's box $1 × $2 at ($3, $4).
count_colour() {
    import -silent -window root -crop "$1x$2+$3+$4" -depth 8 txt:- 2>/dev/null | grep -ci "$5" || true
}
pick_name='^スクリーンの色を取得: '
pick_open() { xdotool search --onlyvisible --name "$pick_name" >/dev/null 2>&1; }
wait_for_pick() {
    for _ in $(seq 200); do
        pick_open && { sleep 0.3; return; }
        sleep 0.05
    done
    fail "$1: no pick began"
}
# wait_for_pick_gone WHAT [SECONDS]
wait_for_pick_gone() {
    local tries=$(( ${2:-10} * 20 ))
    for _ in $(seq "$tries"); do
        pick_open || { sleep 0.3; return; }
        sleep 0.05
    done
    fail "$1: the pick did not end within ${2:-10} s"
}
# start_other_program PATCH_WIN X Y: another Win32 program's framed window
# there (patch_win.exe's "window"): its process $other_pid, its window
# $other. Once Wine has given it the activation that a new window gets,
# the program's own window is activated again and Wine has taken the
# activation from it, so that no late activation of it takes the keys.
start_other_program() {
    wine "$1" "$2" "$3" 300 200 808080 window >/dev/null 2>&1 &
    other_pid=$!
    other=
    for _ in $(seq 200); do
        other=$(xdotool search --onlyvisible --name '^other program' 2>/dev/null | head -n 1 || true)
        [[ -n $other ]] && break
        sleep 0.05
    done
    [[ -n $other ]] || fail "the other program's window did not show"
    timeout 5 xdotool windowactivate --sync "$other" 2>/dev/null || true
    other_named 'other program: *' || fail "Wine never activated the other program (its name: $name)"
    timeout 5 xdotool windowactivate --sync "$wid" 2>/dev/null || true
    other_named 'other program: gave way to*' || fail "the other program kept the activation (its name: $name)"
}
# other_named PATTERN: waits up to 5 s for the other program's window to
# have a name that PATTERN matches; $name is its last name.
other_named() {
    for _ in $(seq 100); do
        name=$(xdotool getwindowname "$other" 2>/dev/null || true)
        # shellcheck disable=SC2053
        [[ $name == $1 ]] && return
        sleep 0.05
    done
    return 1
}
stop_other_program() {
    kill "$other_pid"
    wait "$other_pid" 2>/dev/null || true
}
# other_program_keeps_keyboard WHAT: the chooser took no activation back
# from the other program, which got it (its name says so once Wine has
# given it), and a key typed then reaches it. Wine can itself leave no
# window active as the X focus moves between two of its programs (the
# program that lost it makes the desktop the foreground window as the
# other takes it): then no key reaches anything, and only the chooser's
# not taking the activation is checked.
other_program_keeps_keyboard() {
    other_named 'other program: [ag]*' || fail "$1: Wine never activated the other program (its name: $name)"
    sleep 0.5
    name=$(xdotool getwindowname "$other" 2>/dev/null || true)
    case $name in
    'other program: active') ;;
    'other program: gave way to #32770') fail "$1: the chooser took the activation back from the other program" ;;
    'other program: gave way to none')
        echo "note: $1: Wine left no window active, so no key is typed"
        return
        ;;
    *) fail "$1: the other program lost the activation (its name: $name)" ;;
    esac
    xdotool key x
    other_named 'other program: x' ||
        fail "$1: a key typed then did not reach the other program (its name: $name; X's active window $(xdotool getactivewindow 2>&1), the other's $other)"
}
# take WHAT CODE: the window's swatch and the copied code are CODE after
# the chooser's OK; says so, after $pick_label.
take() {
    expect_pixel "$wid" "$swatch_x" "$swatch_y" "$(tr a-f A-F <<<"$2")"
    click_at "$wid" "$button2_x" "$button2_y"
    expect_clipboard "$2"
    echo "ok: $pick_label: $1 gives $2"
}

unpack() {
    local zip=$1
    app_dir=$WINEPREFIX/drive_c/Huewick
    mkdir -p "$app_dir"
    rm -rf "$scratch/unzipped"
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

# Runs a QtTest program built for Windows, its results into $2.log; passes
# where the program's own result is a pass: its Windows exit code is 0 and
# its result file is whole. The results go to a file, as Wine does not hand
# a console program's output through to ours. The exit code is the one
# Windows gives a waiting parent (cmd writes it to $2.status), not the Unix
# status of Wine's process: once a process's last thread has ended,
# wineserver gives its Unix side half a second to go and then sends SIGKILL
# (process_sigkill in Wine's server/process.c), so on a busy machine a test
# that passed can be killed on its way out. A process killed before it
# ended has exit code 0 in Windows' eyes too, so the result file must be
# whole: QtTest writes its totals and its last line as it finishes.
run_windows_qtest() {
    local test=$1 out=$2 status=0 code
    rm -f "$out.log" "$out.status"
    printf '@"%s" -o "%s,txt"\r\n@echo %%ERRORLEVEL%% >"%s"\r\n' "$(winepath -w "$test")" \
        "$(winepath -w "$out.log")" "$(winepath -w "$out.status")" >"$out.bat"
    wine cmd /c "$(winepath -w "$out.bat")" >"$out.out" 2>&1 || status=$?
    [[ -s $out.log ]] || { cat "$out.out"; echo "FAIL: $(basename "$out") wrote no results (cmd's status under Wine: $status)" >&2; return 1; }
    grep -E -A3 "^(FAIL!|QFATAL)" "$out.log" | head -40 || true
    grep "^Totals:" "$out.log" || true
    code=$(tr -d '\r\n ' <"$out.status" 2>/dev/null || true)
    if [[ -z $code ]]; then
        echo "FAIL: $(basename "$out"): no exit code came back (cmd's status under Wine: $status)" >&2
        return 1
    fi
    if [[ $code != 0 ]]; then
        echo "FAIL: $(basename "$out") exited with code $code (cmd's status under Wine: $status)" >&2
        return 1
    fi
    if ! grep -q '^Totals: .* 0 failed' "$out.log" || ! grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of ' "$out.log"; then
        echo "FAIL: $(basename "$out") exited with code 0 but its results end early (cmd's status under Wine: $status): $(tail -n 2 "$out.log" | tr '\n' ' ')" >&2
        return 1
    fi
    return 0
}

# Wine's own colour chooser (the English caption: the tests run in C.UTF-8).
chooser_name='^Color$'

# The system's chooser, driven by its own keys, since its layout follows the
# machine's fonts: Alt+D opens its custom part, Alt+R goes to its red field
# and Tab on to green and blue (Wine's blue field shares its mnemonic with
# the basic colours), Alt+A adds the colour to the custom wells, Return
# confirms and Escape cancels.
open_chooser() {
    click_at "$wid" "$button1_x" "$button1_y"
    wait_for_chooser
    sleep 0.3
}
chooser_keys() {
    xdotool key --delay 100 "$@"
    sleep 0.3
}
define_colour() {
    chooser_keys alt+d alt+r
    xdotool type --delay 50 "$1"
    chooser_keys Tab
    xdotool type --delay 50 "$2"
    chooser_keys Tab
    xdotool type --delay 50 "$3"
    sleep 0.3
}
close_chooser() {
    chooser_keys "$1"
    wait_for_chooser_closed
    sleep 0.3
}
# The picture of one of the window's controls, as a hash of its pixels.
control_picture() {
    local ax ay x y w h
    read -r ax ay < <(window_origin "$wid")
    read -r x y w h <<<"$(control_rect "$1")"
    import -silent -window root -crop "${w}x${h}+$((ax + x))+$((ay + y))" -depth 8 rgb:- | sha256sum
}

# What a prefix holds: its registry and the given folders under it. Wine
# stamps every key it saves with a time, each time a program opens a window
# Wine's display driver re-registers the display adapter and monitor under
# the device classes, and a restart lists the network cards anew; all that
# is Wine's own bookkeeping and is left out (Wine 10 writes it under
# ControlSet001, which CurrentControlSet links to). So are Wine's own
# registrations of the host's fonts: Wine 8.0 adds a colour-bitmap font
# (Noto Color Emoji) to its font keys at one process start and drops it at
# the next. Only a value that names a font file the host has is left out,
# and only in those keys, so a value the program writes still shows.
prefix_state() {
    local f dir
    for f in "$WINEPREFIX"/*.reg; do
        echo "== $(basename "$f")"
        awk 'function host_font(path) {
                 gsub(/\\\\/, "/", path)
                 return path !~ /\047/ && system("test -f \047" path "\047") == 0
             }
             /^\[/ { skip = ($0 ~ /^\[System\\\\(Current)?ControlSet[0-9]*\\\\Control\\\\(Class|DeviceClasses)\\\\/ ||
                              $0 ~ /^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards/)
                     fonts = ($0 ~ /^\[Software\\\\(Microsoft\\\\Windows( NT)?\\\\CurrentVersion|Wine\\\\Fonts)\\\\(Fonts|External Fonts)\]( [0-9]+)?$/) }
             fonts && /^"[^"]*"="Z:\\\\[^"]*"$/ {
                 path = $0
                 sub(/^"[^"]*"="Z:/, "", path)
                 sub(/"$/, "", path)
                 if (host_font(path)) next
             }
             !skip && !/^#time=/ { sub(/\] [0-9]+$/, "]"); print }' "$f"
    done
    for dir in "$@"; do
        [[ -e $WINEPREFIX/$dir ]] && (cd "$WINEPREFIX" && find "$dir" -printf '%p %s\n' | sort)
    done
    return 0
}

# The licences a Windows package carries beside huewick.exe in folder $1:
# Huewick's, Qt's with the notices of the third-party code linked in with
# it, MinGW's runtime's, and the note of where each part's source is had.
check_licences() {
    local dir=$1/licenses f
    cmp -s "$dir/Huewick-GPL-3.0-or-later.txt" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSES/GPL-3.0-or-later.txt" ||
        fail "no Huewick licence text"
    for f in Qt/LICENSES/LGPL-3.0-only.txt Qt/LICENSES/GPL-3.0-only.txt MinGW/g++-mingw-w64-x86-64-posix.txt \
             MinGW/gcc-mingw-w64-x86-64-posix.txt MinGW/mingw-w64-x86-64-dev.txt MinGW/GPL-3.0.txt SOURCES.txt; do
        [[ -s $dir/$f ]] || fail "no licenses/$f"
    done
    for f in freetype harfbuzz-ng libpng libjpeg zlib pcre2 double-conversion md4c; do
        [[ -s $dir/Qt/src/3rdparty/$f/qt_attribution.json ]] || fail "no notice of Qt's $f"
    done
    grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$dir/MinGW/g++-mingw-w64-x86-64-posix.txt" ||
        fail "no GCC runtime library exception"
    grep -q 'winpthreads' "$dir/MinGW/mingw-w64-x86-64-dev.txt" || fail "no winpthreads licence"
    # The Qt source named is that of the Qt linked in: Debian's version of
    # it begins with the version huewick.exe's Qt says it is.
    local qt_source qt_linked
    qt_source=$(sed -n 's/^ *apt-get source qt6-base=\([^ ]*\)$/\1/p' "$dir/SOURCES.txt")
    [[ -n $qt_source ]] || fail "SOURCES.txt does not say where Qt's source is"
    grep -qx "    qt6-base_$qt_source.dsc" "$dir/SOURCES.txt" || fail "SOURCES.txt does not name the Qt source it comes with"
    qt_linked=$(linked_qt_version "$1/huewick.exe") || fail "huewick.exe has no static Qt linked in"
    [[ $qt_source == "$qt_linked"+* || $qt_source == "$qt_linked"-* ]] ||
        fail "SOURCES.txt names Qt's source $qt_source, but huewick.exe holds Qt $qt_linked"
}

# The version of the Qt linked into a Windows program, as Qt numbers itself
# (6.8.2), from the build string QtCore carries; fails where the program
# holds no static Qt.
linked_qt_version() {
    LC_ALL=C grep -a -o -m 1 -E 'Qt [0-9]+\.[0-9]+\.[0-9]+ \(x86_64-[^ ]* static release build' "$1" |
        head -n 1 | awk '{ print $2 }' | grep .
}

# The DLLs a Windows program imports, one a line, in lower case.
imported_dlls() {
    /usr/bin/python3 - "$1" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
                           pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]])
names = {e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
names |= {e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])}
print("\n".join(sorted(names)))
PY
}
