// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Paints the root window so that every pixel's colour says where it is:
// red the low 8 bits of x, green the low 8 bits of y, blue the next 4 bits
// of x then of y (up to 4096 × 4096). Prints "ready" once the server has it,
// then keeps the picture until it is killed.
//   coordbg
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "coordbg: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    Visual *visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    char *data = malloc((size_t)width * (size_t)height * 4);
    if (!data)
        return 1;
    XImage *image = XCreateImage(display, visual, (unsigned)depth, ZPixmap, 0, data,
                                 (unsigned)width, (unsigned)height, 32, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long r = (unsigned)x & 0xff, g = (unsigned)y & 0xff,
                                b = ((((unsigned)x >> 8) & 0xf) << 4) | (((unsigned)y >> 8) & 0xf);
            XPutPixel(image, x, y, (r << 16) | (g << 8) | b);
        }
    }
    const Pixmap pixmap =
        XCreatePixmap(display, root, (unsigned)width, (unsigned)height, (unsigned)depth);
    const GC gc = XCreateGC(display, pixmap, 0, NULL);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    // Named as wallpaper setters name theirs, for a compositing manager,
    // which paints the root itself, to paint it.
    XChangeProperty(display, root, XInternAtom(display, "_XROOTPMAP_ID", False), XA_PIXMAP, 32,
                    PropModeReplace, (const unsigned char *)&pixmap, 1);
    XClearWindow(display, root);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
}
