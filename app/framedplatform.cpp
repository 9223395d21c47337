// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "framedplatform.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGlobal>

#include <cstring>

#include <wayland-client.h>

namespace framedplatform {

Session session(int argc, char **argv)
{
    Session s;
    // The same tests as Qt's own choice of platform (QGuiApplication).
    s.platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strncmp(arg, "--", 2) == 0)
            ++arg;
        if (std::strcmp(arg, "-platform") == 0)
            s.platformChosen = true;
    }
    s.wayland =
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    s.socketHandedOver = qEnvironmentVariableIsSet("WAYLAND_SOCKET");
    s.xDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    // The Qt that runs, whatever the program was built with.
    s.waylandClientRaces = QLibraryInfo::version() < QVersionNumber(6, 5);
    return s;
}

bool compositorDrawsFrames()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return true;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered || !answered;
}

bool preferX11(const Session &s, const std::function<bool()> &compositorDrawsFrames)
{
    if (s.platformChosen || !s.wayland || s.socketHandedOver || !s.xDisplay)
        return false;
    return s.waylandClientRaces || !compositorDrawsFrames();
}

std::vector<char *> qtArguments(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    if (preferX11(session(argc, argv), compositorDrawsFrames)) {
        // Wayland stays as the fallback, should the X display not answer.
        static char option[] = "-platform";
        static char platforms[] = "xcb;wayland";
        args.insert(args.begin() + (argc > 0 ? 1 : 0), {option, platforms});
    }
    args.push_back(nullptr);
    return args;
}

} // namespace framedplatform
