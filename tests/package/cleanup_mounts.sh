#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A test's clean-up never deletes through a mount: a test that ends with a
# folder still bound inside its scratch folder leaves the scratch folder in
# place, and the bound folder's files survive.
set -euo pipefail
[[ $(id -u) -eq 0 ]] || { echo "needs root to bind a folder"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
canary=$(mktemp -d)
echo keep >"$canary/file"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# A test that binds the folder and ends without unbinding it.
bash -c 'source "$1/../x11/lib.sh"; mkdir "$scratch/bound"; mount --bind "$2" "$scratch/bound"; echo "$scratch"' \
    _ "$here" "$canary" >"$out" 2>&1 || true
scratch=$(head -n 1 "$out")
status=0
[[ -f $canary/file ]] || { echo "FAIL: the bound folder's file was deleted"; status=1; }
[[ -d $scratch/bound ]] || { echo "FAIL: the scratch folder was removed"; status=1; }
grep -q "still mounted, so $scratch is left in place" "$out" || { echo "FAIL: no word of what was left"; status=1; }

umount "$scratch/bound" 2>/dev/null || true
if grep -q " $scratch/bound " /proc/self/mountinfo; then
    echo "still mounted, so $scratch and $canary are left in place"
else
    rm -rf "$scratch" "$canary"
fi
[[ $status == 0 ]] && echo "clean-up left the mounted folder and said so"
exit $status
