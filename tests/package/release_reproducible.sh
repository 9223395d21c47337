#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# One commit, two releases, the same bytes: scripts/release.sh in a clone,
# then in a second clone in another folder, made and built under umask 002,
# with another time zone and locale and the clock a day on (libfaketime,
# where installed, for what runs here; the Windows build's own root reads the
# real clock, minutes on). Every file of dist/ must be the same; a file that
# differs is named, with the members of an archive that differ, and
# diffoscope says how where it is installed. Qt for Windows comes from the
# cache both times (scripts/qt-reproducible.sh checks Qt's own build).
#   release_reproducible.sh <source dir>
set -euo pipefail
src=$(cd "$1" && pwd)
source "$(dirname "$0")/../common.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
commit=$(git -C "$src" rev-parse HEAD)

# release A B: the release of $commit built in folder A, its log in B.
release() {
    "$@" bash "$clone/scripts/release.sh" >"$log" 2>&1 ||
        { tail -30 "$log"; fail "scripts/release.sh in $clone"; }
}

clone=$scratch/a/huewick log=$scratch/a.log
git clone -q --no-hardlinks "$src" "$clone"
git -C "$clone" checkout -q "$commit"
release env TZ=UTC LC_ALL=C.UTF-8
first=$clone/dist

# The second: another folder, another umask, zone and locale, a later clock.
other_locale=POSIX
locale -a 2>/dev/null | grep -qix 'fr_FR.utf8' && other_locale=fr_FR.UTF-8
later=()
if command -v faketime >/dev/null; then
    later=(faketime -f +1d)
else
    echo "faketime is not installed: the second build is only minutes later"
fi
clone=$scratch/b/elsewhere/huewick-again log=$scratch/b.log
(umask 002 && git clone -q --no-hardlinks "$src" "$clone" && git -C "$clone" checkout -q "$commit")
(umask 002 && release env TZ=Pacific/Chatham LC_ALL=$other_locale LANG=$other_locale "${later[@]}")
second=$clone/dist
echo "built twice: in $(dirname "$first") and, under umask 002, TZ=Pacific/Chatham, LC_ALL=$other_locale${later:+, a day on}, in $(dirname "$second")"

names() { (cd "$1" && LC_ALL=C ls); }
[[ $(names "$first") == "$(names "$second")" ]] ||
    fail "the releases hold different files: $(names "$first" | tr '\n' ' ') and $(names "$second" | tr '\n' ' ')"

# What differs inside an archive: its members, by content, mode or time.
members() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import io, subprocess, sys, tarfile, zipfile

def tar_members(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as t:
        return {m.name: (m.mode, m.mtime, m.uid, m.gid, t.extractfile(m).read() if m.isfile() else b"")
                for m in t.getmembers()}

def read(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            return {i.filename: (i.date_time, i.external_attr, z.read(i.filename)) for i in z.infolist()}
    if path.endswith(".deb"):
        data = open(path, "rb").read()
        out, at = {}, 8
        while at < len(data):
            name, size = data[at:at + 16].decode().strip().rstrip("/"), int(data[at + 48:at + 58])
            header, body = data[at:at + 60], data[at + 60:at + 60 + size]
            out[name + " (ar header)"] = header
            if name.startswith(("data.tar", "control.tar")):
                for member, value in tar_members(body).items():
                    out[f"{name}:{member}"] = value
            else:
                out[name] = body
            at += 60 + size + (size & 1)
        return out
    if ".tar" in path:
        return tar_members(open(path, "rb").read())
    return None

a, b = read(sys.argv[1]), read(sys.argv[2])
if a is not None:
    for name in sorted(set(a) | set(b)):
        if a.get(name) != b.get(name):
            print(f"  {name}")
PY
}

differ=()
while read -r file; do
    cmp -s "$first/$file" "$second/$file" && continue
    differ+=("$file")
    echo "FAIL: $file differs between the two builds"
    members "$first/$file" "$second/$file" || true
    if command -v diffoscope >/dev/null; then
        timeout 300 diffoscope --text - "$first/$file" "$second/$file" 2>&1 | head -n 60 || true
    fi
done < <(names "$first")
(( ${#differ[@]} == 0 )) || fail "${#differ[@]} of the release's files differ: ${differ[*]}"
cmp "$first/SHA256SUMS" "$second/SHA256SUMS" || fail "SHA256SUMS differs"
echo "PASS: two builds of $commit give the same $(names "$first" | wc -l) files; SHA256SUMS:"
cat "$first/SHA256SUMS"
