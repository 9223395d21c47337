// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* How long a program takes to show a window after a user's input, read from
 * the X server's own events: RUNS times, it sends ACTION as the user's
 * input (XTest), times until a window at least MIN_WIDTH wide is mapped on
 * the root, then sends UNDO and waits for that window to go. Prints each
 * time and the median, in ms.
 *   xlatency RUNS MIN_WIDTH ACTION UNDO
 * ACTION and UNDO: click:X,Y or key:KEY[+KEY...] (X keysym names). */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display *dpy;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void act(const char *input)
{
    int x, y;
    if (sscanf(input, "click:%d,%d", &x, &y) == 2) {
        XTestFakeMotionEvent(dpy, -1, x, y, 0);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 0);
    } else if (strncmp(input, "key:", 4) == 0) {
        char keys[128];
        KeyCode codes[8];
        int n = 0;
        snprintf(keys, sizeof keys, "%s", input + 4);
        for (char *k = strtok(keys, "+"); k && n < 8; k = strtok(NULL, "+"))
            codes[n++] = XKeysymToKeycode(dpy, XStringToKeysym(strcmp(k, "alt") ? k : "Alt_L"));
        for (int i = 0; i < n; ++i)
            XTestFakeKeyEvent(dpy, codes[i], True, 0);
        for (int i = n - 1; i >= 0; --i)
            XTestFakeKeyEvent(dpy, codes[i], False, 0);
    } else {
        fprintf(stderr, "xlatency: no such input: %s\n", input);
        exit(2);
    }
    XFlush(dpy);
}

/* Waits up to 10 s for an event of the type for a window at least minWidth
 * wide (any width for an unmap of the window given). */
static Window wait_for(int type, int minWidth, Window which)
{
    struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
    const double end = now() + 10000;
    while (now() < end) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != type)
                continue;
            Window w = type == MapNotify ? ev.xmap.window : ev.xunmap.window;
            if (which) {
                if (w == which)
                    return w;
                continue;
            }
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, w, &a) && a.width >= minWidth)
                return w;
        }
        poll(&fd, 1, 100);
    }
    return 0;
}

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: xlatency RUNS MIN_WIDTH ACTION UNDO\n");
        return 2;
    }
    const int runs = atoi(argv[1]), minWidth = atoi(argv[2]);
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    double *times = calloc((size_t)runs, sizeof *times);
    for (int i = 0; i < runs; ++i) {
        XSync(dpy, True);
        const double start = now();
        act(argv[3]);
        Window shown = wait_for(MapNotify, minWidth, 0);
        if (!shown) {
            fprintf(stderr, "xlatency: no window %d wide or more within 10 s\n", minWidth);
            return 1;
        }
        times[i] = now() - start;
        printf("run %d: %.1f ms\n", i + 1, times[i]);
        act(argv[4]);
        if (!wait_for(UnmapNotify, 0, shown)) {
            fprintf(stderr, "xlatency: the window did not go within 10 s\n");
            return 1;
        }
        usleep(500 * 1000);
    }
    qsort(times, (size_t)runs, sizeof *times, compare);
    printf("median %.1f ms (%.1f - %.1f) of %d runs\n", times[runs / 2], times[0], times[runs - 1],
           runs);
    return 0;
}
