#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds Huewick for 64-bit Windows on Debian and packs it.
#   scripts/windows.sh [--tests]
# Qt for Windows is built once from Debian's own qt6-base source (fetched and
# checked by apt) into a cache outside the tree, and reused after that.
# Results: build-windows/Huewick-<version>-win64.zip and, where NSIS is
# installed (it is, by this script), the installer Huewick-<version>-win64.exe.
# --tests also builds the in-process tests for Windows (Wine runs them).
# HUEWICK_CACHE names the cache folder (default ~/.cache/huewick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
with_tests=OFF
[[ "${1:-}" == --tests ]] && with_tests=ON

"$root/scripts/setup.sh" build windows

triple=x86_64-w64-mingw32
cache=${HUEWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/huewick}
# Qt for Windows must be the host Qt's own version: the host's moc, uic and
# rcc generate its code.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# What configure is told, and which of Debian's patches are applied. Only
# what huewick.exe and its Wine tests use is built: the Windows platform and
# Vista style plugins, Core, Gui, Widgets and Test, and optimised for size,
# since the DLLs are what a download carries.
qt_configure=(-release -optimize-size -qt-host-path /usr -nomake examples -nomake tests)
# Qt features turned off, as configure options.
off() { printf -- '-DFEATURE_%s=OFF\n' "$@"; }
qt_features=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    # Debian's tarball has no wintab.h; dynamic GL needs OpenGL.
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF
    # Windows draws text with its own font engines: no FreeType, and so no
    # offscreen platform; no JPEG or GIF plugins. Direct2D stays: Qt 6.4
    # builds its DirectWrite font database only with it.
    -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    # Gui and Widgets parts that no window of the program, Qt's message box or
    # Qt's own chooser uses.
    $(off movie pdf textodfwriter textmarkdownreader textmarkdownwriter sessionmanager \
          systemtrayicon undocommand undostack undogroup undoview graphicsview filedialog \
          fscompleter filesystemmodel fontdialog wizard mdiarea calendarwidget datetimeedit \
          columnview treewidget tablewidget datawidgetmapper fontcombobox lcdnumber dial \
          keysequenceedit commandlinkbutton splashscreen errormessage progressdialog toolbox \
          textbrowser)
    # Kept though unused: Qt 6.4's Vista style includes qinputdialog.h
    # whatever the features say.
    # The Direct2D platform plugin, which the program never loads, builds
    # the Windows platform's sources a second time; Direct2D itself stays.
    -DFEATURE_direct2d1_1=OFF
    # Core parts that nothing in the program, Gui, Widgets or Test uses.
    $(off commandlineparser process filesystemwatcher mimetype sharedmemory systemsemaphore \
          sortfilterproxymodel timezone)
    # No OpenType shaping: the program's texts are Japanese and Latin, which
    # the font engine's own glyph lookup and kerning table draw.
    -DFEATURE_harfbuzz=OFF
)
# Debian's upstream fixes, the security ones among them; its other patches
# are for its Linux build.
qt_patches='^(cve-|upstream_)'
# The cross toolchain's packages: compiler, runtime, binutils, headers and CRT.
toolchain_versions=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix \
    gcc-mingw-w64-x86-64-posix-runtime binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev)

# Debian's source package of qt6-base (.dsc, orig and debian tarballs) is
# kept beside the build: a release ships it with the DLLs built from it, as
# the LGPL asks, and Debian's archive drops a version once it is superseded.
fetch_qt_source() {
    local source=$qt_home/source
    rm -rf "$qt_home/apt" "$source.part"
    mkdir -p "$qt_home/apt/lists/partial" "$qt_home/apt/cache/archives/partial" "$source.part"
    # A private apt state: the system's own release entries as deb-src, so
    # the system's apt configuration is left as it is. apt checks the
    # index's signature and the files' hashes.
    "$root/scripts/debian-sources.sh" deb-src >"$qt_home/apt/sources.list"
    local apt=(-o Dir::Etc::SourceList="$qt_home/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
               -o Dir::State::Lists="$qt_home/apt/lists" -o Dir::Cache="$qt_home/apt/cache"
               -o APT::Sandbox::User=root)
    apt-get "${apt[@]}" -qq update
    (cd "$source.part" && apt-get "${apt[@]}" -qq source --download-only "qt6-base=$qt_version")
    "$root/scripts/dsc-check.sh" "$source.part/qt6-base_$qt_version.dsc"
    rm -rf "$qt_home/apt" "$source"
    mv "$source.part" "$source"
}

build_qt() {
    echo "windows: building Qt $qt_version for Windows into $qt (once; docs/windows.md says how long it takes)"
    rm -rf "$qt" "$qt_home/build" "$qt_home/src" "$qt_home/notices" "$qt_home/patches-applied"
    local src=$qt_home/src
    mkdir -p "$src"
    tar -C "$src" -xf "$qt_home"/source/qt6-base_*.orig.tar.xz
    tar -C "$src" -xf "$qt_home"/source/qt6-base_*.debian.tar.xz
    local tree
    tree=$(find "$src" -maxdepth 1 -type d -name 'qtbase-everywhere-src-*' | head -1)
    local patch applied=0
    while read -r patch; do
        [[ $patch =~ $qt_patches ]] || continue
        patch -d "$tree" -p1 -s <"$src/debian/patches/$patch"
        echo "$patch" >>"$qt_home/patches-applied"
        applied=$((applied + 1))
    done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$src/debian/patches/series")
    echo "windows: applied $applied of Debian's patches to Qt's source"
    [[ $applied -gt 0 ]] || { echo "windows: none of Debian's patches matched $qt_patches" >&2; exit 1; }

    # Qt's build remembers its toolchain file, so it keeps a copy of its own.
    cp "$root/cmake/mingw-w64-x86_64.cmake" "$qt_home/toolchain.cmake"
    mkdir -p "$qt_home/build"
    (cd "$qt_home/build" &&
        "$tree/configure" -prefix "$qt" "${qt_configure[@]}" -- \
            -DCMAKE_TOOLCHAIN_FILE="$qt_home/toolchain.cmake" "${qt_features[@]}" >"$qt_home/configure.log" 2>&1) ||
        { tail -40 "$qt_home/configure.log"; exit 1; }
    local started=$SECONDS
    cmake --build "$qt_home/build" --parallel "$(nproc)"
    echo "windows: Qt built in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
    cmake --install "$qt_home/build" >/dev/null
    # What is shipped is stripped; the import libraries keep their symbols.
    find "$qt" -name '*.dll' -exec $triple-strip --strip-unneeded {} +
    # Qt's licences and its third-party parts' notices go with the DLLs.
    mkdir -p "$qt_home/notices"
    (cd "$tree" && {
        find . -maxdepth 1 -name 'LICENSE*'
        find src -name qt_attribution.json -printf '%h\n' | sort -u | while read -r dir; do
            find "$dir" -maxdepth 2 -type f \( -name qt_attribution.json -o -iname '*licen[cs]e*' \
                -o -iname 'copying*' -o -iname '*notice*' -o -iname 'FTL.TXT' \)
        done
    } | tar -cf - -T -) | tar -C "$qt_home/notices" -xf -
    rm -rf "$qt_home/build" "$src"
    touch "$qt_home/complete"
}

# The key covers what the Qt build is made from: the source's version, the
# patch filter, the options as a list, the cross toolchain and its file (its
# comments aside, which build nothing), and qt_recipe, which a change to what
# build_qt does with them raises; how build_qt is written is not part of it.
qt_recipe=1
key=$( { echo "$qt_version"; echo "$qt_patches"; printf '%s\n' "${qt_configure[@]}" "${qt_features[@]}"
         echo "$toolchain_versions"; grep -v '^[[:space:]]*#' "$root/cmake/mingw-w64-x86_64.cmake"
         echo "recipe $qt_recipe"; } | sha256sum | cut -c1-12)
qt_home=$cache/qt-${qt_version%%+*}-win64-$key
qt=$qt_home/qt

mkdir -p "$cache"
exec 9>"$cache/qt-build.lock"
flock 9
[[ -f $qt_home/source/qt6-base_$qt_version.dsc ]] || fetch_qt_source
"$root/scripts/dsc-check.sh" "$qt_home/source/qt6-base_$qt_version.dsc"
[[ -f $qt_home/complete ]] || build_qt
flock -u 9
echo "windows: Qt for Windows in $qt"
# Where Qt and its source package are, for scripts/release.sh.
mkdir -p "$root/build-windows"
echo "$qt_home" >"$root/build-windows/qt-home"
[[ "${HUEWICK_QT_ONLY:-}" == 1 ]] && exit 0

# The icon files are drawn by mkicons on the build machine: they are the
# same on every platform, and a native tool needs no Wine to build.
host=$root/build-windows/host
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH=OFF >/dev/null
cmake --build "$host" --target mkicons

options=()
[[ "${CI:-}" == true ]] && options+=(-DHUEWICK_WERROR=ON)
out=$root/build-windows/win64
"$qt/bin/qt-cmake" -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DHUEWICK_HOST_MKICONS="$host/app/mkicons" \
    -DHUEWICK_QT_SOURCE_VERSION="$qt_version" -DHUEWICK_QT_NOTICES="$qt_home/notices" \
    -DHUEWICK_QT_PATCHES="$qt_home/patches-applied" \
    -DHUEWICK_BUILD_TESTS=$with_tests -DHUEWICK_BUILD_BENCH=OFF "${options[@]}" >/dev/null
cmake --build "$out"
(cd "$out" && cpack -G ZIP -C Release >/dev/null && cpack -G NSIS -C Release >/dev/null)
mv -f "$out"/Huewick-*-win64.{zip,exe} "$root/build-windows/"
ls -l "$root"/build-windows/Huewick-*-win64.*
