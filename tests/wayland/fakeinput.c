// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A user's pointer and keyboard on KWin, through its fake-input protocol,
// which KWin offers where KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Each argument
// is one action, sent in order, and each is on the compositor before the
// next:
//   move X Y     the pointer to X,Y of the screen (logical pixels)
//   click        the left button pressed and released
//   down CODE    a key pressed, by its evdev code (linux/input-event-codes.h)
//   up CODE      that key released
//   tap CODE     pressed and released
//   wait MS      a pause, as between a user's keys
// Exits 0 once all were taken; 2 where KWin offers no fake input.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { LeftButton = 0x110, Released = 0, Pressed = 1 };

static struct org_kde_kwin_fake_input *input;
static unsigned version;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t offered)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && offered >= 4) {
        version = 4;
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version);
    }
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static int number(const char *text, long *value)
{
    char *end;
    *value = strtol(text, &end, 10);
    return text[0] != '\0' && *end == '\0';
}

static void pause_ms(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char **argv)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fakeinput: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    if (!input) {
        fprintf(stderr, "fakeinput: the compositor offers no fake input of version 4\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(input, "huewick tests", "drives the program under test");

    for (int i = 1; i < argc; ++i) {
        const char *action = argv[i];
        long a = 0, b = 0;
        if (strcmp(action, "move") == 0 && i + 2 < argc && number(argv[i + 1], &a) &&
            number(argv[i + 2], &b)) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int((int)a),
                                                            wl_fixed_from_int((int)b));
            i += 2;
        } else if (strcmp(action, "click") == 0) {
            org_kde_kwin_fake_input_button(input, LeftButton, Pressed);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(input, LeftButton, Released);
        } else if ((strcmp(action, "down") == 0 || strcmp(action, "up") == 0 ||
                    strcmp(action, "tap") == 0) &&
                   i + 1 < argc && number(argv[i + 1], &a)) {
            if (action[0] != 'u')
                org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)a, Pressed);
            if (action[0] == 't')
                wl_display_roundtrip(display);
            if (action[0] != 'd')
                org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)a, Released);
            i += 1;
        } else if (strcmp(action, "wait") == 0 && i + 1 < argc && number(argv[i + 1], &a)) {
            pause_ms(a);
            i += 1;
        } else {
            fprintf(stderr, "fakeinput: cannot read the action at \"%s\"\n", action);
            return 1;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "fakeinput: the compositor went away\n");
            return 1;
        }
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
