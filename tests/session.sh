# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The processes a test starts: how they are stopped with all they started,
# and how a desktop session that does not come up is started again.
# Sourced by common.sh, and by the benchmarks through x11/xvfb.sh.
# shellcheck shell=bash
declare -F fail >/dev/null || fail() { echo "FAIL: $*" >&2; exit 1; }
# Deadlines, and the pauses for what a test cannot see, are for a machine's
# own speed: in a guest under QEMU's TCG (tests/guest/guest.sh) everything
# runs several times slower, the more so on a busy machine.
slowness=1
[[ -n ${HUEWICK_GUEST:-} ]] && slowness=8
# Whether process $1 is still running: a zombie waiting to be reaped is not.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]]
}
# The processes PID... and everything below them, parents first.
process_tree() {
    local pid
    for pid in "$@"; do
        alive "$pid" || continue
        echo "$pid"
        # shellcheck disable=SC2046
        process_tree $(cat /proc/"$pid"/task/*/children 2>/dev/null)
    done
}
# stop_tree PID...: ends each process and everything it started, taken
# together before any is signalled, so that an orphan is not missed. What
# has not ended 5 s after SIGTERM (a desktop shell wedged in its own
# start-up never reads it) is killed.
stop_tree() {
    local tree=() pid left
    mapfile -t tree < <(process_tree "$@")
    (( ${#tree[@]} )) || return 0
    kill -TERM "${tree[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
        left=()
        for pid in "${tree[@]}"; do alive "$pid" && left+=("$pid"); done
        (( ${#left[@]} )) || break
        sleep 0.1
    done
    if (( ${#left[@]} )); then kill -KILL "${left[@]}" 2>/dev/null || true; fi
    for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

# start_session NAME TRIES DEADLINE START READY [RESET]: brings up a desktop
# session (an X server, a compositor, a desktop shell). START starts it in
# the background and sets $session_pid and $session_log; READY holds once
# it answers. A try that has not come up within DEADLINE seconds, or whose
# session ended, says why with its log's end; the session is stopped with
# all it started, RESET clears what it left, and it is started again, up to
# TRIES times. $session_try is the try's number. Only the start is tried
# again, never a check.
start_session() {
    local name=$1 tries=$2 deadline=$(( $3 * slowness )) start=$4 ready=$5 reset=${6:-} started reason
    for (( session_try = 1; session_try <= tries; session_try++ )); do
        "$start"
        started=$SECONDS
        reason=
        until "$ready"; do
            if ! alive "$session_pid"; then
                reason="it ended"
            elif (( SECONDS - started >= deadline )); then
                reason="it did not come up within $deadline s"
            fi
            [[ -n $reason ]] && break
            sleep 0.1
        done
        if [[ -z $reason ]]; then
            echo "session: $name came up in $(( SECONDS - started )) s, on try $session_try"
            return 0
        fi
        echo "session: $name, try $session_try of $tries: $reason; its log ends:" >&2
        tail -n 15 "$session_log" 2>&1 | sed 's/^/  | /' >&2
        stop_tree "$session_pid"
        [[ -z $reset ]] || "$reset"
    done
    fail "$name did not come up in $tries tries"
}

# Removes a folder only where nothing is mounted at or below it, so that a
# mount left behind (a bound cache or socket folder, the document portal's
# folder in a session's runtime folder) is never deleted through.
remove_unless_mounted() {
    local left
    left=$(awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo)
    if [[ -n $left ]]; then
        echo "still mounted, so $1 is left in place: $left" >&2
        return 1
    fi
    rm -rf "$1"
}
