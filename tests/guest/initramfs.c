// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The first process of the guest's initramfs (guest.sh): loads the modules
// /modules lists, in its order, mounts the host's root read-only over
// virtio's 9p under an overlay in the guest's memory, so that the host's
// files are never changed, and runs there the program that the kernel's
// command line names as guestinit=. Any step that fails says so on the
// console and powers the guest off, and the host starts it again.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// <linux/module.h>'s: the kernel decompresses the module itself.
enum { module_init_compressed_file = 4 };

static void fail(const char *what)
{
    fprintf(stderr, "initramfs: %s: %m\n", what);
    sync();
    reboot(RB_POWER_OFF);
    _exit(1);
}

static void load_modules(void)
{
    FILE *list = fopen("/modules", "r");
    char name[512];
    if (!list)
        fail("/modules");
    while (fgets(name, sizeof name, list)) {
        name[strcspn(name, "\n")] = '\0';
        const char *end = strrchr(name, '.');
        int flags = end && strcmp(end, ".ko") != 0 ? module_init_compressed_file : 0;
        int fd = open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || syscall(SYS_finit_module, fd, "", flags) != 0)
            fail(name);
        close(fd);
    }
    fclose(list);
}

int main(void)
{
    const char *init = getenv("guestinit");
    if (mount("devtmpfs", "/dev", "devtmpfs", 0, NULL) == 0) {
        int console = open("/dev/console", O_RDWR);
        if (console >= 0) {
            dup2(console, 1);
            dup2(console, 2);
        }
    }
    if (!init)
        fail("no guestinit= on the kernel's command line");
    load_modules();
    mkdir("/host", 0755);
    mkdir("/changes", 0755);
    mkdir("/root", 0755);
    if (mount("root", "/host", "9p", MS_RDONLY,
              "trans=virtio,version=9p2000.L,msize=524288,cache=loose") != 0)
        fail("the host's root over 9p");
    if (mount("tmpfs", "/changes", "tmpfs", 0, "mode=755") != 0)
        fail("the overlay's memory");
    mkdir("/changes/upper", 0755);
    mkdir("/changes/work", 0755);
    if (mount("overlay", "/root", "overlay", 0,
              "lowerdir=/host,upperdir=/changes/upper,workdir=/changes/work") != 0)
        fail("the overlay on the host's root");
    if (mount("/dev", "/root/dev", NULL, MS_MOVE, NULL) != 0)
        fail("/dev onto the root");
    if (chdir("/root") != 0 || mount(".", "/", NULL, MS_MOVE, NULL) != 0 || chroot(".") != 0 ||
        chdir("/") != 0)
        fail("the switch to the root");
    execl(init, init, (char *)NULL);
    fail(init);
}
