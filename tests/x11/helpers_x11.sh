#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The helpers the real-window tests stand on: a retry loop survives a failed
# try, every failure says why, and pictures compare the same under
# ImageMagick 6 and 7.
#   helpers_x11.sh
source "$(dirname "$0")/lib.sh"

# Runs a helper in a subshell; sets $out to what it printed, fails if it passed.
expect_failure() {
    out=$( ("$@") 2>&1) && fail "'$*' passed"
    [[ $out == *FAIL:* ]] || fail "'$*' failed without a reason: '$out'"
}

# A command that fails outside any check names itself.
expect_failure bash -c "source '$(dirname "$0")/../common.sh'; false"
[[ $out == *'"false" exited with status 1'* ]] || fail "the failed command is not named: $out"

# The count of differing pixels, from both releases' ways of printing it.
magick_dir=$scratch/magick
mkdir -p "$magick_dir"
convert -size 4x4 xc:white "$scratch/a.png"
convert -size 4x4 xc:white -fill black -draw 'point 0,0' -draw 'point 1,2' -draw 'point 3,3' \
    "$scratch/b.png"
[[ $(pixels_differing "$scratch/a.png" "$scratch/b.png") == 3 ]] || fail "3 pixels differ"
same_picture "$scratch/a.png" "$scratch/a.png" || fail "a picture differs from itself"
same_picture "$scratch/a.png" "$scratch/b.png" && fail "different pictures are the same"
stand_in() { printf '#!/bin/sh\necho "%s" >&2\nexit %s\n' "$1" "$2" >"$magick_dir/compare"; chmod +x "$magick_dir/compare"; }
stand_in '3 (0.1875)' 1
[[ $(PATH=$magick_dir:$PATH pixels_differing a b) == 3 ]] || fail "ImageMagick 7's count is not read"
stand_in '0 (0)' 0
PATH=$magick_dir:$PATH same_picture a b || fail "ImageMagick 7's 'the same' is not read"
stand_in 'compare: unable to open image' 2
PATH=$magick_dir:$PATH pixels_differing a b 2>/dev/null && fail "compare's error is taken for a count"

# The clipboard is empty at the first reads, as it is until the program owns
# it: the check waits instead of ending the test.
start_x --no-wm
(sleep 1 && printf '#123456' | xclip -i -selection clipboard) &
expect_clipboard '#123456'
expect_failure expect_clipboard 'never held'
[[ $out == *"expected 'never held'"* ]] || fail "the clipboard check does not say what it wanted: $out"
# A grab of a window that is not there fails each try, then the check says so.
expect_failure expect_pixel 0x7ffffff0 1 1 '#000000'
[[ $out == *"expected #000000"* ]] || fail "the pixel check does not say what it wanted: $out"
echo "helpers: retries survive failed tries, failures say why, both ImageMagicks are read"
