#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Installs the build tree into a DESTDIR, as a package build would, and checks
# what the desktop reads: the program, the desktop entry, the AppStream file
# and the themed icons, all under one id.
#   install_check.sh <build dir> <app id> <version> <source dir> <icon size>...
source "$(dirname "$0")/../common.sh"

build=$1 id=$2 version=$3 src=$4
shift 4
icon_sizes=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dest=$scratch/root

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/usr

[[ -x $usr/bin/huewick ]] || fail "no program in bin"

# The desktop entry.
desktop=$usr/share/applications/$id.desktop
[[ -f $desktop ]] || fail "no desktop entry $id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Type) == Application ]] || fail "Type"
[[ $(key Name) == Huewick ]] || fail "Name is '$(key Name)'"
[[ $(key Comment) == "カラーコードを調べるソフト" ]] || fail "Comment is '$(key Comment)'"
[[ $(key Exec) == huewick ]] || fail "Exec"
[[ $(key Icon) == "$id" ]] || fail "Icon is '$(key Icon)', not the id"
[[ $(key StartupWMClass) == huewick ]] || fail "StartupWMClass"
for category in Graphics Utility; do
    [[ ";$(key Categories)" == *";$category;"* ]] || fail "category $category missing"
done
[[ -x $usr/bin/$(key Exec) ]] || fail "Exec does not name the installed program"

# The AppStream file: the validator's pedantic level, with no network for the
# screenshot's address, then the fields that tie it to the rest.
metainfo=$usr/share/metainfo/$id.metainfo.xml
[[ -f $metainfo ]] || fail "no metainfo $id.metainfo.xml"
report=$(appstreamcli validate --pedantic --no-net "$metainfo") || { echo "$report"; fail "appstreamcli validate"; }
echo "$report"
grep -q '^[EWIP]:' <<<"$report" && fail "appstreamcli reported an issue"
appstreamcli validate-tree --pedantic --no-net "$usr" || fail "appstreamcli validate-tree"
xpath() { xmllint --xpath "$1" "$metainfo"; }
[[ $(xpath 'string(/component/id)') == "$id" ]] || fail "metainfo id"
[[ $(xpath 'string(/component/@type)') == desktop-application ]] || fail "component type"
[[ $(xpath 'string(/component/launchable[@type="desktop-id"])') == "$id.desktop" ]] || fail "launchable"
[[ $(xpath 'string(/component/project_license)') == GPL-3.0-or-later ]] || fail "project_license"
# The releases are the changelog's entries, newest first.
changelog=$src/packaging/changelog
[[ $(xpath 'string(/component/releases/release[1]/@version)') == "$version" ]] || fail "release version"
[[ $(xpath 'count(/component/releases/release)') == $(grep -c '^huewick (' "$changelog") ]] ||
    fail "not one release for each changelog entry"
[[ $(xpath 'string(/component/releases/release[1]/@date)') == \
   $(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F) ]] || fail "release date"
[[ $(xpath 'count(/component/releases/release[1]/description/ul/li)') == \
   $(dpkg-parsechangelog -l "$changelog" -S Changes | grep -c '^  \*') ]] || fail "release notes"
[[ -n $(xpath 'string(/component/description/p[1])') ]] || fail "description"
[[ $(xpath 'string(/component/screenshots/screenshot[@type="default"]/image)') == https://* ]] ||
    fail "screenshot"
[[ $(xpath 'string(/component/provides/binary)') == huewick ]] || fail "provides binary"

# The icons: every usual size, square, opaque, and the scalable one drawn to
# the very pixels of the 28 x 28 design.
icons=$usr/share/icons/hicolor
[[ ${#icon_sizes[@]} -gt 0 ]] || fail "no icon sizes given"
for size in "${icon_sizes[@]}"; do
    png=$icons/${size}x${size}/apps/$id.png
    [[ -f $png ]] || fail "no ${size}x${size} icon"
    [[ $(identify -format '%wx%h' "$png") == "${size}x${size}" ]] || fail "$png is not ${size}x${size}"
    [[ $(identify -format '%[opaque]' "$png") == [Tt]rue ]] || fail "$png is not opaque"
done
svg=$icons/scalable/apps/$id.svg
[[ -f $svg ]] || fail "no scalable icon"
rsvg-convert -w 28 -h 28 "$svg" -o "$scratch/svg28.png"
differing=$(pixels_differing "$scratch/svg28.png" "$icons/28x28/apps/$id.png")
[[ $differing == 0 ]] || fail "the SVG drawn at 28 x 28 differs from the design in $differing pixels"

# The documentation Debian asks for: copyright, changelog, manual page.
doc=$usr/share/doc/huewick
cmp -s "$doc/copyright" "$src/packaging/copyright" || fail "copyright file"
zcat "$doc/changelog.gz" | cmp -s - "$changelog" || fail "changelog.gz is not the changelog"
page=$(MANWIDTH=80 man -l "$usr/share/man/man1/huewick.1.gz" 2>&1) || fail "man page"
grep -q "huewick - find the code of a colour" <<<"$page" || fail "man page NAME"
# Its footer: the project's version and the newest changelog entry's day.
release_day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
grep -qE "^Huewick $version +$release_day +HUEWICK\(1\)$" <<<"$page" ||
    fail "man page footer: $(tail -n 1 <<<"$page")"

# Nothing else is installed.
unexpected=$(cd "$dest" && find . -type f | grep -v -e "^./usr/bin/huewick$" \
    -e "^./usr/share/doc/huewick/\(copyright\|changelog.gz\)$" -e "^./usr/share/man/man1/huewick.1.gz$" \
    -e "^./usr/share/applications/$id.desktop$" -e "^./usr/share/metainfo/$id.metainfo.xml$" \
    -e "^./usr/share/icons/hicolor/[^/]*/apps/$id.\(png\|svg\)$" || true)
[[ -z $unexpected ]] || fail "unexpected files installed: $unexpected"
echo "install tree OK"
