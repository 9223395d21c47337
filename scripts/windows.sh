#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds Huewick for 64-bit Windows on Debian and packs it.
#   scripts/windows.sh [--tests] [--bench]
# Everything Windows is built from one Debian release's packages, Debian
# 13's: its qt6-base source, MinGW-w64, host Qt and NSIS. On another release
# the script builds inside a root of that release (scripts/debian-root.sh,
# kept in the cache folder), with this tree and the cache's Qt bound in at
# their own paths, so the results land here as if built here.
# Qt for Windows is built once from Debian's own qt6-base source (fetched and
# checked by apt) into the cache, and reused after that.
# Results: build-windows/Huewick-<version>-win64.zip and the installer
# Huewick-<version>-win64.exe.
# --tests also builds the in-process tests for Windows (Wine runs them);
# --bench the empty window bench/wine_startup.sh measures against.
# HUEWICK_QT_SOURCE names a folder holding Debian's qt6-base source package
# (its .dsc and two tarballs, as a release ships them) to build Qt from,
# instead of fetching it from Debian's archive.
# HUEWICK_CACHE names the cache folder (default ~/.cache/huewick),
# HUEWICK_QT_CACHE another folder for the Qt builds than its windows/
# (scripts/qt-reproducible.sh), and HUEWICK_WINDOWS_OUT another folder for
# the results (bench/wine_qt.sh).
# SOURCE_DATE_EPOCH, where set (scripts/release.sh sets the commit's), is
# every date in the program's files, as the linker, strip, CPack and NSIS
# read it; Qt's libraries carry the date of Qt's source (build_qt).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
with_tests=OFF with_bench=OFF
for arg in "$@"; do
    case $arg in
    --tests) with_tests=ON ;;
    --bench) with_bench=ON ;;
    *) echo "usage: windows.sh [--tests] [--bench]" >&2; exit 2 ;;
    esac
done
release=trixie
cache=${HUEWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/huewick}
# The Windows Qt builds and their sources: the one folder a root sees of the cache.
qt_cache=${HUEWICK_QT_CACHE:-$cache/windows}
out_dir=${HUEWICK_WINDOWS_OUT:-$src/build-windows}
mkdir -p "$qt_cache" "$out_dir"

if [[ $(. /etc/os-release && echo "$VERSION_CODENAME") != "$release" ]]; then
    "$src/scripts/setup.sh" fresh-root
    root_release=$release root=$cache/windows-$release
    source "$src/scripts/debian-root.sh"
    exec 8>"$root.lock"
    flock 8
    make_root_once
    enter_root
    bind_same_path "$src"
    bind_same_path "$qt_cache"
    [[ $out_dir == "$src"/* ]] || bind_same_path "$out_dir"
    if [[ -n ${HUEWICK_QT_SOURCE:-} ]]; then
        HUEWICK_QT_SOURCE=$(cd "$HUEWICK_QT_SOURCE" && pwd)
        [[ $HUEWICK_QT_SOURCE == "$src"/* ]] || bind_same_path "$HUEWICK_QT_SOURCE"
    fi
    in_root "$src/scripts/setup.sh" build windows
    # The build is the caller's: its files are theirs, as a build here would be.
    "${as_root[@]}" chroot --userspec="$(id -u):$(id -g)" "$root" /usr/bin/env -i \
        PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp LC_ALL=C.UTF-8 CI="${CI:-}" \
        HUEWICK_CACHE="$cache" HUEWICK_QT_CACHE="$qt_cache" HUEWICK_WINDOWS_OUT="$out_dir" \
        HUEWICK_QT_ONLY="${HUEWICK_QT_ONLY:-}" HUEWICK_QT_SOURCE="${HUEWICK_QT_SOURCE:-}" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} \
        bash "$src/scripts/windows.sh" "$@"
    exit 0
fi

"$src/scripts/setup.sh" build windows

# Qt for Windows must be the host Qt's own version: the host's moc, uic and
# rcc generate its code. That is why the whole build is one release's.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# What configure is told, and which of Debian's patches are applied. Only
# what huewick.exe and its Wine tests use is built: the Windows platform and
# style plugins, Core, Gui, Widgets and Test, and optimised for size,
# since the program is what a download carries. Qt is built as static
# libraries and linked into huewick.exe with its plugins and MinGW's
# runtime (-static-runtime: -static for every program linked with it), so
# the program is one file that runs from any folder. A unity build compiles
# the sources in batches, which halves the time the build takes.
qt_configure=(-release -static -static-runtime -optimize-size -unity-build -qt-host-path /usr
              -nomake examples -nomake tests)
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
    # Relocatable, as a shared build is by default: a static build would
    # otherwise write its install prefix, a folder of the cache, into
    # QtCore and so into the program, which then differed with the
    # builder's home; a relocatable Qt takes the program's folder.
    -DFEATURE_relocatable=ON
    # Windows draws text with its own font engines: no FreeType, and so no
    # offscreen platform; no JPEG or GIF plugins. Direct2D stays: Qt (6.4
    # and 6.8 alike) builds its DirectWrite font database only with it.
    -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    # Gui and Widgets parts that no window of the program, Qt's message box or
    # Qt's own chooser uses. The graphics view and the command link button
    # stay: Qt 6.8's Windows 11 style uses both whatever the features say.
    $(off movie pdf textodfwriter textmarkdownreader textmarkdownwriter sessionmanager \
          systemtrayicon undocommand undostack undogroup undoview filedialog \
          fscompleter filesystemmodel fontdialog wizard mdiarea calendarwidget datetimeedit \
          columnview treewidget tablewidget datawidgetmapper fontcombobox lcdnumber dial \
          keysequenceedit splashscreen errormessage progressdialog toolbox \
          textbrowser)
    # Kept though unused: the Vista style (Qt 6.4 and 6.8 alike) includes
    # qinputdialog.h whatever the features say.
    # The Direct2D platform plugin, which the program never loads, builds
    # the Windows platform's sources a second time; Direct2D itself stays.
    -DFEATURE_direct2d1_1=OFF
    # Core parts that nothing in the program, Gui, Widgets or Test uses.
    $(off commandlineparser process filesystemwatcher mimetype sharedmemory systemsemaphore \
          sortfilterproxymodel timezone)
    # Accessibility stays on, as Qt builds it by default: Windows' screen
    # readers read the window through Qt's UI Automation provider, which it
    # needs (tests/tst_uia.cpp, wine_uia, checks what they read).
    # No OpenType shaping: the program's texts are Japanese and Latin, which
    # the font engine's own glyph lookup and kerning table draw.
    -DFEATURE_harfbuzz=OFF
)
# Debian's upstream fixes, the security ones among them; its other patches
# are for its Linux build.
qt_patches='^(cve-|upstream_)'
# The cross toolchain's packages: compiler, runtime, binutils, headers and CRT.
# The host Qt's tools and CMake files, and CMake, which writes the build.
toolchain_versions=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix \
    gcc-mingw-w64-x86-64-posix-runtime binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
    qt6-base-dev-tools qt6-base-dev cmake)

# Debian's source package of qt6-base (.dsc, orig and debian tarballs) is
# kept beside the build: a release ships it with the program built from it, as
# the LGPL asks, and Debian's archive drops a version once it is superseded.
fetch_qt_source() {
    local source=$qt_home/source
    if [[ -n ${HUEWICK_QT_SOURCE:-} ]]; then
        rm -rf "$source.part" && mkdir -p "$source.part"
        cp "$HUEWICK_QT_SOURCE"/qt6-base_"${qt_version%-*}".orig.tar.xz \
           "$HUEWICK_QT_SOURCE"/qt6-base_"$qt_version".{dsc,debian.tar.xz} "$source.part/" ||
            { echo "windows: $HUEWICK_QT_SOURCE has no qt6-base $qt_version source package" >&2; exit 1; }
        "$src/scripts/dsc-check.sh" "$source.part/qt6-base_$qt_version.dsc"
        rm -rf "$source" && mv "$source.part" "$source"
        return
    fi
    rm -rf "$qt_home/apt" "$source.part"
    mkdir -p "$qt_home/apt/lists/partial" "$qt_home/apt/cache/archives/partial" "$source.part"
    # A private apt state: the system's own release entries as deb-src, so
    # the system's apt configuration is left as it is. apt checks the
    # index's signature and the files' hashes.
    "$src/scripts/debian-sources.sh" deb-src >"$qt_home/apt/sources.list"
    local apt=(-o Dir::Etc::SourceList="$qt_home/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
               -o Dir::State::Lists="$qt_home/apt/lists" -o Dir::Cache="$qt_home/apt/cache"
               -o APT::Sandbox::User=root)
    apt-get "${apt[@]}" -qq update
    (cd "$source.part" && apt-get "${apt[@]}" -qq source --download-only "qt6-base=$qt_version")
    "$src/scripts/dsc-check.sh" "$source.part/qt6-base_$qt_version.dsc"
    rm -rf "$qt_home/apt" "$source"
    mv "$source.part" "$source"
}

build_qt() {
    echo "windows: building Qt $qt_version for Windows into $qt (once; docs/windows.md says how long it takes)"
    rm -rf "$qt" "$qt_home/build" "$qt_home/src" "$qt_home/notices" "$qt_home/patches-applied"
    local unpacked=$qt_home/src
    mkdir -p "$unpacked"
    tar -C "$unpacked" -xf "$qt_home"/source/qt6-base_*.orig.tar.xz
    tar -C "$unpacked" -xf "$qt_home"/source/qt6-base_*.debian.tar.xz
    local tree
    tree=$(find "$unpacked" -maxdepth 1 -type d -name 'qtbase-everywhere-src-*' | head -1)
    local patch applied=0
    while read -r patch; do
        [[ $patch =~ $qt_patches ]] || continue
        patch -d "$tree" -p1 -s <"$unpacked/debian/patches/$patch"
        echo "$patch" >>"$qt_home/patches-applied"
        applied=$((applied + 1))
    done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$unpacked/debian/patches/series")
    echo "windows: applied $applied of Debian's patches to Qt's source"
    [[ $applied -gt 0 ]] || { echo "windows: none of Debian's patches matched $qt_patches" >&2; exit 1; }
    # Then the project's own fixes to Qt, each saying why in its header
    # (SOURCES.txt names them).
    for patch in "$src"/packaging/qt-patches/*.patch; do
        patch -d "$tree" -p1 -s <"$patch"
    done

    # Qt's build remembers its toolchain file, so it keeps a copy of its own.
    cp "$src/cmake/mingw-w64-x86_64.cmake" "$qt_home/toolchain.cmake"
    mkdir -p "$qt_home/build"
    # The same libraries from the same source wherever and whenever they are built
    # (scripts/qt-reproducible.sh checks it): every date the linker and strip
    # stamp (the COFF header's, the export table's) is the source package's
    # own, and the folders Qt is built in are not named in it (__FILE__ in
    # Qt's warnings).
    (
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p;T;q' "$unpacked/debian/changelog")" +%s)
    export SOURCE_DATE_EPOCH
    export CFLAGS="-ffile-prefix-map=$tree=qtbase -ffile-prefix-map=$qt_home/build=build"
    export CXXFLAGS=$CFLAGS
    (cd "$qt_home/build" &&
        "$tree/configure" -prefix "$qt" "${qt_configure[@]}" -- \
            -DCMAKE_TOOLCHAIN_FILE="$qt_home/toolchain.cmake" "${qt_features[@]}" >"$qt_home/configure.log" 2>&1) ||
        { tail -40 "$qt_home/configure.log"; exit 1; }
    local started=$SECONDS
    cmake --build "$qt_home/build" --parallel "$(nproc)"
    echo "windows: Qt built in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
    cmake --install "$qt_home/build" >/dev/null
    ) || exit 1
    # Qt's licences and its third-party parts' notices go with the program.
    mkdir -p "$qt_home/notices"
    (cd "$tree" && {
        find . -maxdepth 1 -name 'LICENSE*'
        find src -name qt_attribution.json -printf '%h\n' | sort -u | while read -r dir; do
            find "$dir" -maxdepth 2 -type f \( -name qt_attribution.json -o -iname '*licen[cs]e*' \
                -o -iname 'copying*' -o -iname '*notice*' -o -iname 'FTL.TXT' \)
        done
    } | tar -cf - -T -) | tar -C "$qt_home/notices" -xf -
    rm -rf "$qt_home/build" "$unpacked"
    touch "$qt_home/complete"
}

# The key covers what the Qt build is made from: the source's version (and
# so Debian's patches), the patch filter, the project's own patches, the options as a list, the cross
# toolchain, host Qt and CMake, the toolchain file (its comments aside, which
# build nothing), and qt_recipe, which a change to what build_qt does with
# them raises; how build_qt is written is not part of it.
qt_recipe=3
key=$( { echo "$qt_version"; echo "$qt_patches"; printf '%s\n' "${qt_configure[@]}" "${qt_features[@]}"
         echo "$toolchain_versions"; grep -v '^[[:space:]]*#' "$src/cmake/mingw-w64-x86_64.cmake"
         cat "$src"/packaging/qt-patches/*.patch
         echo "recipe $qt_recipe"; } | sha256sum | cut -c1-12)
qt_home=$qt_cache/qt-${qt_version%%+*}-win64-$key
qt=$qt_home/qt

exec 9>"$qt_cache/qt-build.lock"
flock 9
[[ -f $qt_home/source/qt6-base_$qt_version.dsc ]] || fetch_qt_source
"$src/scripts/dsc-check.sh" "$qt_home/source/qt6-base_$qt_version.dsc"
[[ -f $qt_home/complete ]] || build_qt
flock -u 9
echo "windows: Qt for Windows in $qt"
# Where Qt and its source package are, for scripts/release.sh. A build
# made with another Qt starts afresh: its CMake cache names that Qt.
[[ $(cat "$out_dir/qt-home" 2>/dev/null) == "$qt_home" ]] || rm -rf "$out_dir/win64"
echo "$qt_home" >"$out_dir/qt-home"
[[ "${HUEWICK_QT_ONLY:-}" == 1 ]] && exit 0

# The icon files are drawn by mkicons on the build machine: they are the
# same on every platform, and a native tool needs no Wine to build.
host=$out_dir/host
cmake -S "$src" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH=OFF >/dev/null
cmake --build "$host" --target mkicons

options=()
[[ "${CI:-}" == true ]] && options+=(-DHUEWICK_WERROR=ON)
out=$out_dir/win64
"$qt/bin/qt-cmake" -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DHUEWICK_HOST_MKICONS="$host/app/mkicons" \
    -DHUEWICK_QT_SOURCE_VERSION="$qt_version" -DHUEWICK_QT_NOTICES="$qt_home/notices" \
    -DHUEWICK_QT_PATCHES="$qt_home/patches-applied" \
    -DHUEWICK_DEBIAN="$(. /etc/os-release && echo "$PRETTY_NAME")" \
    -DHUEWICK_BUILD_TESTS=$with_tests -DHUEWICK_BUILD_BENCH=$with_bench "${options[@]}" >/dev/null
cmake --build "$out"
(cd "$out" && cpack -G ZIP -C Release >/dev/null && cpack -G NSIS -C Release >/dev/null)
mv -f "$out"/Huewick-*-win64.{zip,exe} "$out_dir/"
ls -l "$out_dir"/Huewick-*-win64.*
