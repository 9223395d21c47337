# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# A test run again inside a small virtual machine made from the system it
# runs on, for what needs a GPU's render node that this kernel lacks (KWin 6
# composites with OpenGL only on one): QEMU boots the system's own Debian
# kernel, with an initramfs of ours (initramfs.c) that mounts this root
# read-only over virtio's 9p under an overlay in the guest's memory; the
# guest's first process there (init) loads vgem, whose render node Mesa's
# llvmpipe draws through, runs the test and powers off. It runs on QEMU's
# TCG, on any number of cores. The kernel and initramfs are made once into
# the cache, under a key of everything they are made from.
# Source this at the test's start, before its environment is changed; then
#   run_in_guest SCRIPT [ARGUMENTS...]
# runs `bash SCRIPT ARGUMENTS...` in the guest with that environment and
# HUEWICK_GUEST=1, prints its output and exits with its status. A guest that
# does not boot is started again; the test inside it is never run twice.
# shellcheck shell=bash
guest_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
guest_environment=$(export -p | grep -vE '^declare -x (PWD|OLDPWD|SHLVL|_)(=|$)')
guest_workdir=$PWD
guest_cache=${HUEWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/huewick}/guest

# The kernel of linux-image-amd64 and an initramfs for it, in
# $guest_image; where no kernel or QEMU is installed, the test is skipped.
guest_modules=(9pnet_virtio 9p overlay)
guest_image() {
    local kernel version key tree module
    command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86 is not installed, for a guest with a render node"
    kernel=$(dpkg-query -W -f='${Depends}' linux-image-amd64 2>/dev/null | grep -o 'linux-image-[^ ,]*' | head -n 1) ||
        true
    version=${kernel#linux-image-}
    [[ -n $kernel && -e /boot/vmlinuz-$version ]] ||
        skip "linux-image-amd64 is not installed, for a guest with a render node"
    key=$( {
        dpkg-query -W "$kernel" gcc libc6-dev
        echo "${guest_modules[*]}"
        cd "$guest_dir" && sha256sum initramfs.c cpio.py
    } | sha256sum | cut -c 1-16)
    guest_image=$guest_cache/$key
    [[ -s $guest_image/initrd.img ]] && return 0
    echo "guest: making the guest's kernel and initramfs ($kernel) in $guest_image"
    mkdir -p "$guest_cache"
    (
        flock 8
        [[ -s $guest_image/initrd.img ]] && exit 0
        # One image is kept: what an older key made goes.
        find "$guest_cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf {} +
        tree=$guest_image.part/tree
        mkdir -p "$tree/lib/modules"
        gcc -static -Os -Wall -Wextra -o "$tree/init" "$guest_dir/initramfs.c" || fail "the initramfs's init did not build"
        # Each module after those it needs; what is built in is left out.
        for module in "${guest_modules[@]}"; do
            modprobe --show-depends -S "$version" "$module" || fail "no module $module in $kernel"
        done | awk '$1 == "insmod" && !seen[$2]++ { print $2 }' | while read -r module; do
            cp "$module" "$tree/lib/modules/"
            echo "/lib/modules/${module##*/}" >>"$tree/modules"
        done
        cp "/boot/vmlinuz-$version" "$guest_image.part/vmlinuz"
        /usr/bin/python3 -B "$guest_dir/cpio.py" "$tree" >"$guest_image.part/initrd.img"
        rm -rf "$tree"
        mv "$guest_image.part" "$guest_image"
    ) 8>"$guest_cache/.lock"
}

# A try's guest, with the test ($guest_test) to run and a fresh exchange
# folder.
guest_start() {
    rm -rf "$guest_exchange"
    mkdir "$guest_exchange"
    printf '%s\n' "$guest_environment" 'export HUEWICK_GUEST=1' "cd $(printf %q "$guest_workdir")" \
        "exec bash $(printf '%q ' "${guest_test[@]}")" >"$guest_exchange/run"
    # TCG alone, so that the guest is the same wherever it runs: a nested
    # KVM may offer a processor it cannot emulate. Nehalem, not TCG's "max":
    # KWin 6.3 crashed in QPainter::drawImage in 3 of 4 sessions with it
    # (QEMU 10.0).
    # It goes with the test's shell, should that be killed.
    setpriv --pdeathsig KILL qemu-system-x86_64 -nodefaults -no-user-config -display none -no-reboot -accel tcg \
        -machine q35 -cpu Nehalem -smp 2 -m 3072 \
        -kernel "$guest_image/vmlinuz" -initrd "$guest_image/initrd.img" \
        -append "console=ttyS0 guestinit=$guest_dir/init panic=-1 quiet loglevel=4" \
        -serial stdio \
        -virtfs local,path=/,mount_tag=root,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$guest_exchange,mount_tag=exchange,security_model=none,multidevs=remap" \
        </dev/null >"$guest_console" 2>&1 &
    session_pid=$! session_log=$guest_console
}

# Booted: its init has the render node and is starting the test.
guest_booted() { [[ -e $guest_exchange/booted ]]; }

run_in_guest() {
    guest_image
    guest_runtime=$(mktemp -d)
    guest_exchange=$guest_runtime/exchange guest_console=$guest_runtime/console.log
    trap 'stop_tree ${session_pid:-}; remove_unless_mounted "$guest_runtime" || true' EXIT
    guest_test=("$@")
    start_session guest 3 180 guest_start guest_booted
    local started=$SECONDS status reason
    while alive "$session_pid" && [[ ! -e $guest_exchange/status ]] && (( SECONDS - started < 600 )); do
        sleep 0.5
    done
    [[ -e $guest_exchange/log ]] && cat "$guest_exchange/log"
    if [[ ! -e $guest_exchange/status ]]; then
        alive "$session_pid" && reason="the test did not end within 600 s" || reason="the guest ended before the test did"
        fail "$reason; QEMU and the guest's console said: $(tail -n 40 "$guest_console")"
    fi
    status=$(cat "$guest_exchange/status")
    for _ in $(seq 100); do alive "$session_pid" || break; sleep 0.1; done
    echo "guest: the test ended with status $status, in $(( SECONDS - started )) s"
    [[ $status == 0 || $status == 77 ]] ||
        echo "guest: its console ends: $(tail -n 40 "$guest_console")" >&2
    exit "$status"
}
