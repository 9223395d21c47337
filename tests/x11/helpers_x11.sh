#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The helpers the real-window tests stand on: a retry loop survives a failed
# try, every failure says why, pictures compare the same under ImageMagick
# 6 and 7, nothing a test starts outlives it, and a session that does not
# come up is started again.
#   helpers_x11.sh <reaper>
source "$(dirname "$0")/lib.sh"
reaper=$1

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

# The reaper: a test's status passes through; what a test leaves running
# fails it, is named and is ended, even where it ignores SIGTERM.
for status in 0 3 77; do
    got=0
    "$reaper" bash -c "exit $status" || got=$?
    [[ $got == "$status" ]] || fail "the reaper turned status $status into $got"
done
left() { pgrep -f "sleep 4321.$$" || true; }
got=0
out=$("$reaper" bash -c "(trap '' TERM; exec sleep 4321.$$) & exit 0" 2>&1) || got=$?
[[ $got == 1 ]] || fail "a test that left a process running passed (status $got): $out"
[[ $out == *"FAIL: the test left 1 running"*"sleep 4321.$$"* ]] || fail "the reaper did not name what was left: $out"
[[ -z $(left) ]] || fail "the reaper left sleep 4321.$$ running: $(left)"
got=0
"$reaper" bash -c "(exec sleep 4321.$$) & exit 77" 2>/dev/null || got=$?
[[ $got == 1 ]] || fail "a skipped test that left a process running was not failed (status $got)"

# stop_tree ends a process with all it started, an orphan that ignores
# SIGTERM included.
bash -c "trap '' TERM; (trap '' TERM; exec sleep 4321.$$) & exec sleep 4321.$$" &
tree_top=$!
for _ in $(seq 100); do [[ $(left | wc -l) == 2 ]] && break; sleep 0.05; done
[[ $(left | wc -l) == 2 ]] || fail "the process tree did not start: $(left)"
stop_tree "$tree_top"
[[ -z $(left) ]] || fail "stop_tree left processes running: $(left)"

# A session that ends on its first try and hangs on its second comes up on
# its third, each failed try giving its reason; one that never comes up
# fails after its tries, with the count.
stand_in_start() {
    case $session_try in
    1) (echo "first"; exit 1) >"$scratch/session.log" 2>&1 & ;;
    2) (echo "second"; exec sleep 4321.$$) >"$scratch/session.log" 2>&1 & ;;
    *) echo "up" >"$scratch/session.up"; (exec sleep 4321.$$) >"$scratch/session.log" 2>&1 & ;;
    esac
    session_pid=$! session_log=$scratch/session.log
}
stand_in_ready() { [[ -e $scratch/session.up ]]; }
stand_in_reset() { echo "reset $session_try" >>"$scratch/resets"; }
out=$(start_session stand-in 3 5 stand_in_start stand_in_ready stand_in_reset 2>&1; echo "up on try $session_try")
[[ $out == *"session: stand-in, try 1 of 3: it ended; its log ends:"*"| first"* ]] ||
    fail "the first try's reason or log was not given: $out"
[[ $out == *"session: stand-in, try 2 of 3: it did not come up within 5 s; its log ends:"*"| second"* ]] ||
    fail "the second try's reason or log was not given: $out"
[[ $out == *"session: stand-in came up in "*" s, on try 3"*"up on try 3" ]] || fail "the session did not come up on its third try: $out"
[[ $(cat "$scratch/resets") == $'reset 1\nreset 2' ]] || fail "not reset after each failed try: $(cat "$scratch/resets")"
stop_tree $(left)
never_ready() { false; }
expect_failure start_session stand-in 2 5 stand_in_start never_ready
[[ $out == *"FAIL: stand-in did not come up in 2 tries"* ]] || fail "a session that never came up did not say so: $out"
[[ -z $(left) ]] || fail "the failed tries' sessions were left running: $(left)"
echo "helpers: retries survive failed tries, failures say why, both ImageMagicks are read, nothing outlives its test, sessions are started again"
