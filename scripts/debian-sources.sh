#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# What this system's own apt sources say about its Debian release, so that no
# script of ours names a mirror.
#   scripts/debian-sources.sh mirror    the Debian archive's address
#   scripts/debian-sources.sh deb       one-line deb entries for the release's suites
#   scripts/debian-sources.sh deb-src   the same as deb-src entries
#   scripts/debian-sources.sh keyrings  the keyrings those entries are signed by
# Reads /etc/apt/sources.list, *.list and deb822 *.sources (APT_SOURCES_DIR
# names another folder); only entries for the release's own suites count.
set -euo pipefail

etc=${APT_SOURCES_DIR:-/etc/apt}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")

# One line per entry: type uri suite keyring components...
entries() {
    local files=()
    [[ -f $etc/sources.list ]] && files+=("$etc/sources.list")
    shopt -s nullglob
    files+=("$etc"/sources.list.d/*.list)
    for f in "${files[@]}"; do
        # deb [options] uri suite components...
        sed -e 's/#.*//' "$f" | awk '
            $1 == "deb" || $1 == "deb-src" {
                type = $1; i = 2; key = "-"
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                line = type " " $i " " $(i + 1) " " key
                for (j = i + 2; j <= NF; j++) line = line " " $j
                print line
            }'
    done
    for f in "$etc"/sources.list.d/*.sources; do
        awk '
            function flush(   n, u, s, t, nu, ns, nt, a, b, c) {
                if (enabled != "no" && types != "" && uris != "") {
                    nt = split(types, t, " "); nu = split(uris, u, " "); ns = split(suites, s, " ")
                    for (a = 1; a <= nt; a++) for (b = 1; b <= nu; b++) for (c = 1; c <= ns; c++)
                        print t[a], u[b], s[c], (key == "" ? "-" : key), comps
                }
                types = uris = suites = comps = key = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
                if (field == "types") types = $0
                else if (field == "uris") uris = $0
                else if (field == "suites") suites = $0
                else if (field == "components") comps = $0
                else if (field == "signed-by") key = $0
                else if (field == "enabled") enabled = tolower($0)
            }
            END { flush() }' "$f"
    done
}

# The release's suites: bookworm, bookworm-updates, bookworm-security and so on.
release_entries() {
    entries | awk -v c="$codename" '$3 == c || index($3, c "-") == 1'
}

case "${1:-}" in
mirror)
    uri=$(release_entries | awk -v c="$codename" '$1 == "deb" && $3 == c { print $2; exit }')
    [[ -n $uri ]] || { echo "debian-sources: no entry for $codename in $etc" >&2; exit 1; }
    echo "${uri%/}"
    ;;
deb | deb-src)
    out=$(release_entries | awk -v type="$1" '$1 == "deb" {
        opts = ($4 == "-") ? "" : "[signed-by=" $4 "] "
        line = type " " opts $2 " " $3
        for (j = 5; j <= NF; j++) line = line " " $j
        if (!seen[line]++) print line
    }')
    [[ -n $out ]] || { echo "debian-sources: no entry for $codename in $etc" >&2; exit 1; }
    echo "$out"
    ;;
keyrings)
    release_entries | awk '$1 == "deb" && $4 != "-" && !seen[$4]++ { print $4 }'
    ;;
*)
    echo "usage: $0 mirror|deb|deb-src|keyrings" >&2
    exit 2
    ;;
esac
