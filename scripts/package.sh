#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds the release tree in build-release/ with Debian's hardening flags and
# packs it as a .deb there. Its dates are SOURCE_DATE_EPOCH's, by default the
# last commit's; its folders are 0755 whatever the umask (CPack's setting).
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
    export SOURCE_DATE_EPOCH
fi
build=$root/build-release
"$root/scripts/setup.sh" build package

# Debian's build flags, every hardening feature on: PIE, fortify, stack
# protector, relro and bindnow.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Run from the source tree, whose path they map away (reproducible=+fixfilepath).
flags() { (cd "$root" && dpkg-buildflags --get "$1"); }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DHUEWICK_BUILD_TESTS=OFF -DHUEWICK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" >/dev/null
# CPack strips the program as strip does; Debian's tools also drop the
# compilers' notes.
objcopy --remove-section=.comment "$build/app/huewick"
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/huewick_*.deb
