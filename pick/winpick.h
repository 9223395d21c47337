// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A colour taken from anywhere on the screen, on Windows: the whole virtual
// screen as it was when the pick began, shown full-screen above everything
// with all input, and beside the pointer a magnified view of the pixels
// around it with their code and place. A plain capture of the mouse is not
// enough: Windows sends a captured window no click over another process's
// window unless a button is held.
#pragma once

#include <windows.h>

#include <optional>

namespace winpick {

// The pick window's name, as a screen reader says it.
extern const wchar_t Name[];

// Runs a pick over owner until it ends: the colour of the screen pixel
// under the pointer, exactly as the screen showed it, on a click, on Enter
// or on the release of a drag; none on Escape, a right click, a loss of
// activation or a click where another window has come up over the pick.
// buttonHeld says the pick began with the left button pressed, on the pick
// button: a release after a drag then takes the colour, one without (or a
// double-click on the button) leaves the pick open.
// Where the screen cannot be copied, no pick, and one warning.
std::optional<COLORREF> pick(HWND owner, bool buttonHeld);

} // namespace winpick
