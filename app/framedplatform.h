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
// window asks. A platform the user chose (-platform, QT_QPA_PLATFORM) wins.
namespace framedplatform {

struct Session
{
    bool platformChosen = false;   // -platform, or QT_QPA_PLATFORM
    bool wayland = false;          // Qt would try Wayland first
    bool socketHandedOver = false; // WAYLAND_SOCKET: one connection only, Qt's
    bool xDisplay = false;         // DISPLAY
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
