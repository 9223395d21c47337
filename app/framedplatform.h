// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#pragma once

#include <functional>
#include <vector>

// The window's frame on Wayland. Where the compositor draws no frames
// (GNOME's mutter, Weston), Qt's Wayland platform draws its own, and that
// frame ignores the window's flags: it offers minimise, maximise and resize
// to a fixed-size window with a close box only. There, and where an X
// display (Xwayland) is at hand, the program runs on Qt's X11 platform, as Qt
// 5 did on GNOME, and the compositor's own window manager frames it as the
// window asks. So it does on every compositor with Qt before 6.5, whose
// Wayland client can abort as a window hides (below). A platform the user
// chose (-platform, QT_QPA_PLATFORM) wins.
namespace framedplatform {

struct Session
{
    bool platformChosen = false;   // -platform, or QT_QPA_PLATFORM
    bool wayland = false;          // Qt would try Wayland first
    bool socketHandedOver = false; // WAYLAND_SOCKET: one connection only, Qt's
    bool xDisplay = false;         // DISPLAY
    // Qt's Wayland client before 6.5 destroys a window's frame callback as
    // the window hides, unlocked, while its event thread may be destroying
    // the same callback: a double free that aborts in libwayland
    // (wl_proxy_unref's assertion). Fixed by qtwayland change 445585, first
    // in Qt 6.5; Debian 12's and Ubuntu 24.04's Qt 6.4.2 lacks it.
    bool waylandClientRaces = false;
};

// What the command line and the environment say.
Session session(int argc, char **argv);

// Whether the Wayland compositor offers to draw windows' frames
// (zxdg_decoration_manager_v1). Also true where it cannot be reached, so
// that Qt's own choice stands.
bool compositorDrawsFrames();

bool preferX11(const Session &session, const std::function<bool()> &compositorDrawsFrames);

// The arguments to give QApplication: argv as given, with Qt's X11
// platform asked for first where preferX11() says so. The strings
// live as long as argv does.
std::vector<char *> qtArguments(int argc, char **argv);

} // namespace framedplatform
