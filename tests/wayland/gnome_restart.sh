#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A GNOME Shell that wedges on its first start, as 43's may at start-up: it
# never answers and ignores SIGTERM. The frame test stops it with all it
# started, says why, starts it again and passes on the second try.
#   gnome_restart.sh <huewick>
source "$(dirname "$0")/../common.sh"

command -v gnome-shell >/dev/null || skip "gnome-shell is not installed"
[[ -x /usr/libexec/gsd-xsettings ]] || skip "gnome-settings-daemon is not installed"
real=$(command -v gnome-shell)
stand_in=$(mktemp -d)
trap 'rm -rf "$stand_in"' EXIT
# The session runs as nobody where the test runs as root.
chmod 755 "$stand_in"
install -m 666 /dev/null "$stand_in/starts"
cat >"$stand_in/gnome-shell" <<SH
#!/bin/sh
echo start >>"$stand_in/starts"
if [ "\$(wc -l <"$stand_in/starts")" -eq 1 ]; then
    trap '' TERM
    exec sleep 600
fi
exec "$real" "\$@"
SH
chmod 755 "$stand_in/gnome-shell"

status=0
out=$(PATH=$stand_in:$PATH bash "$(dirname "$0")/gnome.sh" "$1" 2>&1) || status=$?
# A frame test that cannot run here says why, and so is this one skipped.
[[ $status == 77 ]] && skip "the frame test cannot run here: $out"
[[ $status == 0 ]] || fail "the frame test failed (status $status) with a shell that wedged once: $out"
grep -q '^session: GNOME Shell, try 1 of 3: it did not come up within [0-9]* s' <<<"$out" ||
    fail "the first try's reason was not given: $out"
grep -q '^PASS' <<<"$out" || fail "the frame test did not pass on the second try: $out"
starts=$(wc -l <"$stand_in/starts")
[[ $starts == 2 ]] || fail "the shell was started $starts times, not twice"
grep '^session:' <<<"$out"
echo "PASS: a shell wedged at its first start is stopped, and the test passes on the second"
