// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The read-only field that shows the colour code. A class of its own so that
// its accessible interface (accessiblecodefield.h) is keyed on what the
// widget is, not on what the layout happens to call it.
#pragma once

#include <QLineEdit>

class CodeField : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
