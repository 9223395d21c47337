#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The release's source tarball, made by scripts/release.sh --source in a
# clone of the repository: it holds exactly the tracked files, SHA256SUMS
# checks, and a release is refused while tracked files are changed.
#   release_source.sh <source dir>
source "$(dirname "$0")/../common.sh"
src=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tree=$scratch/huewick
git clone -q --no-hardlinks "$src" "$tree"
# Neither an untracked file nor a build folder goes in.
echo stray >"$tree/stray.txt"
mkdir -p "$tree/build-release" && echo built >"$tree/build-release/object"
"$tree/scripts/release.sh" --source >"$scratch/release.log" 2>&1 || { cat "$scratch/release.log"; fail "release.sh --source"; }

version=$("$tree/scripts/version.sh")
tarball=$tree/dist/huewick-$version.tar.xz
[[ -f $tarball ]] || fail "no huewick-$version.tar.xz"
[[ $(cd "$tree/dist" && ls) == "$(printf '%s\n' SHA256SUMS "huewick-$version.tar.xz")" ]] || fail "dist holds $(ls "$tree/dist")"
(cd "$tree/dist" && sha256sum -c --strict SHA256SUMS) || fail "sha256sum -c"
held=$(tar -tJf "$tarball" | grep -v '/$' | sed "s|^huewick-$version/||" | sort)
tracked=$(git -C "$tree" ls-files | sort)
[[ $held == "$tracked" ]] || fail "the tarball is not the tracked files: $(diff <(echo "$tracked") <(echo "$held") | head)"

# A changed tracked file: no release.
echo "# changed" >>"$tree/README.md"
"$tree/scripts/release.sh" --source >"$scratch/dirty.log" 2>&1 && fail "released with a changed tracked file"
grep -q "tracked files differ" "$scratch/dirty.log" || fail "no reason given: $(cat "$scratch/dirty.log")"
echo "source tarball: exactly the tracked files, SHA256SUMS checks"
