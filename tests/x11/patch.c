// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* A patch of one colour in a native X11 window of its own, where the test
 * puts it (override-redirect: no window manager moves it), for a screen
 * pick to take. Prints "ready" once it is mapped, and runs until killed.
 *   patch X Y WIDTH HEIGHT RRGGBB */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: patch X Y WIDTH HEIGHT RRGGBB\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "patch: no display\n");
        return 1;
    }
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = strtoul(argv[5], NULL, 16); /* a TrueColor visual */
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), atoi(argv[1]), atoi(argv[2]),
                             (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, CopyFromParent,
                             InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(dpy, w);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) {
            printf("ready\n");
            fflush(stdout);
        }
    }
}
