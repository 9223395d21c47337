// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "colordialog.h"

#include <QWidget>

ColorDialog::ColorDialog(QWidget *owner) : QObject(owner), m_owner(owner)
{
    m_custom.fill(colour::White);
    prepare();
}

ColorDialog::~ColorDialog() = default;

bool ColorDialog::execute()
{
    // The chooser works on copies, so that a cancelled run leaves no trace.
    colour::Value picked = m_color;
    CustomColors custom = m_custom;
    if (!run(picked, custom))
        return false;
    m_color = colour::plain(picked);
    m_custom = custom;
    return true;
}
