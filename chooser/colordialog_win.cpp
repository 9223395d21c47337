// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The system's own chooser on Windows, with a screen pick added through its
// hook (pickbutton_win.h).
#include "colordialog.h"

#include "pickbutton_win.h"

#include <QWidget>

#include <windows.h>

#include <commdlg.h>

// The system's chooser needs nothing before its first run.
void ColorDialog::prepare() {}

bool ColorDialog::run(colour::Value &color, CustomColors &custom)
{
    // A colour value is laid out as a COLORREF. The system writes colours the
    // user adds into this array as they are added, even in a run that is
    // then cancelled; it is a copy, taken back only on confirmation.
    COLORREF wells[CustomColorCount];
    for (int i = 0; i < CustomColorCount; ++i)
        wells[i] = custom[std::size_t(i)];

    CHOOSECOLORW chooser = {};
    chooser.lStructSize = sizeof chooser;
    // Modal over the window, which takes no input while the chooser is up.
    chooser.hwndOwner = m_owner ? reinterpret_cast<HWND>(m_owner->window()->winId()) : nullptr;
    chooser.rgbResult = color;
    chooser.lpCustColors = wells;
    // The basic form, no help button, starting from the given colour; the
    // hook adds the screen pick.
    chooser.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    chooser.lpfnHook = pickbutton::hook;

    if (!ChooseColorW(&chooser))
        return false;
    color = chooser.rgbResult;
    for (int i = 0; i < CustomColorCount; ++i)
        custom[std::size_t(i)] = colour::plain(wells[i]);
    return true;
}
