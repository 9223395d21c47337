#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Builds and tests the last commit inside another Debian release: a root
# made by debootstrap from this system's own mirror, kept in the cache
# folder (HUEWICK_CACHE, as scripts/windows.sh) between runs, with its
# packages brought up to date each time.
#   scripts/in-debian.sh RELEASE [ctest arguments...]
#   scripts/in-debian.sh RELEASE --whole [scripts/test.sh arguments...]
#   scripts/in-debian.sh RELEASE --prepare
# The first form builds with the tests (warnings as errors under CI) and
# runs CTest with the arguments given; --whole runs the README's test
# command there instead; --prepare only makes the root and installs what the
# first form needs. Needs root (or sudo).
# Debian testing's packages can be uninstallable for a while, as a
# transition passes through it: where apt cannot install what the build or
# the tests need there, the run says so in one line that names the package
# and exits 77, skipped. Anywhere else, and for a step that is not apt's,
# a failure is a failure.
set -Eeuo pipefail
release=${1:?usage: in-debian.sh RELEASE [--whole] [arguments...]}
shift
whole=false prepare=false
[[ ${1:-} == --whole ]] && { whole=true; shift; }
[[ ${1:-} == --prepare ]] && { prepare=true; shift; }
src=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "in-debian ($release): $*"; }
trap 'echo "in-debian ($release): line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

"$src/scripts/setup.sh" fresh-root
cache=${HUEWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/huewick}
root_release=$release root=$cache/debian-$release
source "$src/scripts/debian-root.sh"
mkdir -p "$cache"
exec 9>"$cache/debian-$release.lock"
flock 9
make_root_once

# The last commit, cloned afresh; the build is the root's own.
refuse_if_mounted
"${as_root[@]}" rm -rf "$root/src" "$root/tmp"
"${as_root[@]}" install -d -m 1777 "$root/tmp"
"${as_root[@]}" git clone -q --no-hardlinks "$src" "$root/src/huewick"
if [[ -n $(git -C "$src" status --porcelain --untracked-files=no) ]]; then
    say "testing the last commit; the uncommitted changes are not in it"
fi

# Whether the root is of a release whose packages move (testing, unstable).
moving_release() { grep -qsE '^Suite: (testing|unstable)$' "$root"/var/lib/apt/lists/*_InRelease; }
# The first package apt said it cannot install, with apt's reason, from the
# log of an apt run (apt 2's "E:" and apt 3's "Error:" alike).
uninstallable() {
    awk '/^(E|Error): Unable to locate package / { print $NF ": not in the archive"; exit }
         /^(E|Error): Package .* has no installation candidate/ { print $3 ": no installation candidate"; exit }
         /^ *[^ ]+ : (Pre)?Depends: / { line = $0; sub(/^ */, "", line); print line; exit }
         /^ *[^ ]+ : (Breaks|Conflicts): / { line = $0; sub(/^ */, "", line); print line; exit }' "$1" | tr -d "'"
}
# Runs an apt step in the root; where a moving release's packages cannot be
# installed, says which and exits 77.
apt_step() {
    local log status=0 package
    log=$(mktemp)
    "$@" > >(tee "$log") 2>&1 || status=$?
    wait
    if (( status != 0 )) && moving_release && package=$(uninstallable "$log") && [[ -n $package ]]; then
        rm -f "$log"
        say "skipped: $release's packages cannot be installed now ($package)"
        exit 77
    fi
    rm -f "$log"
    return "$status"
}

apt_step enter_root
say "$(in_root sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), Qt $(in_root dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo '(not yet installed)')"
if $whole; then
    in_root bash /src/huewick/scripts/test.sh "$@"
else
    apt_step in_root /src/huewick/scripts/setup.sh build run test package
    $prepare && exit 0
    options=(-DHUEWICK_BUILD_TESTS=ON -DHUEWICK_BUILD_BENCH=OFF)
    [[ ${CI:-} == true ]] && options+=(-DHUEWICK_WERROR=ON)
    in_root cmake -S /src/huewick -B /src/huewick/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${options[@]}" >/dev/null
    in_root cmake --build /src/huewick/build
    in_root sh -c 'cd /src/huewick/build && exec ctest --output-on-failure --timeout 600 -j2 "$@"' ctest "$@"
fi
