// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* A minimal clipboard manager for the tests: it owns CLIPBOARD_MANAGER, and
 * on a SAVE_TARGETS request takes a copy of the clipboard's text and serves
 * it from then on, as desktop clipboard managers do when a program exits.
 * Prints "ready" once it owns the selection. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Runs a single-threaded X11 client in which one connection and one unmapped window serve both to
// ask for the clipboard and to own selections. After claiming the manager selection, main answers
// each SelectionRequest in turn. A save request makes fetch_text pull the text into kept, after
// which the window takes over CLIPBOARD; later paste requests are answered from kept. Data travels
// through window properties, and reply then tells the requestor the outcome.
static Display *dpy;
static Window self;
static Atom CLIPBOARD, MANAGER, SAVE_TARGETS, TARGETS, UTF8, KEPT;
static unsigned char *kept;
static unsigned long kept_len;

// Echoes the request's selection, target and time so the requestor can match the answer to its
// question. A property of None means refusal; otherwise the data must already be stored there,
// since the requestor may read it on receiving this event.
static void reply(const XSelectionRequestEvent *req, Atom property)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xselection.type = SelectionNotify;
    ev.xselection.requestor = req->requestor;
    ev.xselection.selection = req->selection;
    ev.xselection.target = req->target;
    ev.xselection.property = property;
    ev.xselection.time = req->time;
    XSendEvent(dpy, req->requestor, False, 0, &ev);
    XFlush(dpy);
}

/* Converts CLIPBOARD to UTF8_STRING into our own window and keeps it. */
static int fetch_text(void)
{
    XConvertSelection(dpy, CLIPBOARD, UTF8, KEPT, self, CurrentTime);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionNotify)
            continue;
        // None means that no owner delivered the text; kept still holds whatever an earlier save
        // stored.
        if (ev.xselection.property == None)
            return 0;
        Atom type;
        int format;
        unsigned long n, rest;
        unsigned char *data = NULL;
        // True deletes the property once it has been read to its end, leaving KEPT clear for the
        // next conversion.
        XGetWindowProperty(dpy, self, KEPT, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                           &rest, &data);
        free(kept);
        kept = malloc(n + 1);
        memcpy(kept, data, n);
        kept_len = n;
        XFree(data);
        return 1;
    }
}

int main(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    self = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    CLIPBOARD = XInternAtom(dpy, "CLIPBOARD", False);
    MANAGER = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
    SAVE_TARGETS = XInternAtom(dpy, "SAVE_TARGETS", False);
    TARGETS = XInternAtom(dpy, "TARGETS", False);
    UTF8 = XInternAtom(dpy, "UTF8_STRING", False);
    KEPT = XInternAtom(dpy, "CLIPKEEPER_DATA", False);
    XSetSelectionOwner(dpy, MANAGER, self, CurrentTime);
    // XSetSelectionOwner returns no verdict, so ownership is confirmed by asking the server.
    if (XGetSelectionOwner(dpy, MANAGER) != self)
        return 1;
    printf("ready\n");
    // A piped stdout is block-buffered, so without the flush a waiting reader would not see the
    // line.
    fflush(stdout);

    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionRequest)
            continue;
        XSelectionRequestEvent *req = &ev.xselectionrequest;
        if (req->selection == MANAGER && req->target == SAVE_TARGETS) {
            // The fetch must precede taking CLIPBOARD, or the conversion request would come back
            // to this window. The reply comes last, as the requestor may exit once it has it.
            int ok = fetch_text();
            if (ok)
                XSetSelectionOwner(dpy, CLIPBOARD, self, CurrentTime);
            reply(req, ok ? req->property : None);
        } else if (req->selection == CLIPBOARD && req->target == TARGETS) {
            // Format 32 data is passed to Xlib as an array of longs, which Atom matches; the 3
            // counts elements, not bytes.
            Atom offered[] = {TARGETS, UTF8, XA_STRING};
            XChangeProperty(dpy, req->requestor, req->property, XA_ATOM, 32, PropModeReplace,
                            (unsigned char *)offered, 3);
            reply(req, req->property);
        } else if (req->selection == CLIPBOARD && kept &&
                   (req->target == UTF8 || req->target == XA_STRING)) {
            XChangeProperty(dpy, req->requestor, req->property, req->target, 8, PropModeReplace,
                            kept, (int)kept_len);
            reply(req, req->property);
        } else {
            // Also reached for text requests before the first successful save, while kept is null.
            reply(req, None);
        }
    }
}
