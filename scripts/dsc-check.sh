#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Checks that the files a Debian source package's .dsc names are all beside
# it, with the sizes and SHA-256 sums it gives.
#   scripts/dsc-check.sh <package.dsc>
set -euo pipefail
dsc=$(realpath "$1")
sums=$(awk '/^Checksums-Sha256:/ { on = 1; next } on && /^ / { print $1 "  " $3 ":" $2; next } { on = 0 }' "$dsc")
[[ -n $sums ]] || { echo "dsc-check: $dsc lists no SHA-256 sums" >&2; exit 1; }
cd "$(dirname "$dsc")"
list=
while read -r sum name_size; do
    name=${name_size%:*} size=${name_size##*:}
    [[ -f $name ]] || { echo "dsc-check: $name is missing" >&2; exit 1; }
    [[ $(stat -L -c %s -- "$name") == "$size" ]] || { echo "dsc-check: $name is not $size bytes" >&2; exit 1; }
    list+="$sum  $name"$'\n'
done <<<"$sums"
sha256sum -c --quiet --strict - <<<"${list%$'\n'}"
