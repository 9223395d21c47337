// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Holds the pointer, as a program mid-drag or with a menu open does, so that
// no other program can grab it. Prints "held" once it has it, then keeps it
// until it is killed.
//   holdgrab
#include <X11/Xlib.h>

#include <stdio.h>
#include <unistd.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "holdgrab: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int status = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (status != GrabSuccess) {
        fprintf(stderr, "holdgrab: grab refused (%d)\n", status);
        return 1;
    }
    XSync(display, False);
    printf("held\n");
    fflush(stdout);
    for (;;)
        pause();
}
