// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The system's chooser has no way to take a colour from the screen. Its hook
// adds one: a button laid out from the dialog's own controls, found by their
// IDs, since the system's template differs between Windows versions. Where
// the dialog is not laid out as expected, it is left as it is.
#pragma once

#include <windows.h>

namespace pickbutton {

// The control ID of the added button.
constexpr int Id = 0x4850;

// Adds the button to a chooser dialog in the define-custom-colours button's
// row, just before that button in the Tab order. That button, what lies below
// it in its column and every control from OK's row on move one row lower,
// and the dialog grows by that row.
// Returns the button, or null where a control it is laid out from is missing
// or its text does not fit; the dialog is then untouched.
HWND add(HWND dialog);

// The chooser's hook procedure (CC_ENABLEHOOK): adds the button as the
// dialog opens, keeps the dialog tall enough for it, and runs the pick.
UINT_PTR CALLBACK hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Makes colour the chooser's current colour, as a pick does.
void setColour(HWND dialog, COLORREF colour);

} // namespace pickbutton
