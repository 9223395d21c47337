// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A colour value as Qt holds a colour, and back.
#pragma once

#include "colour.h"

#include <QColor>

inline QColor toQColor(colour::Value value)
{
    return QColor(colour::red(value), colour::green(value), colour::blue(value));
}

inline colour::Value fromQColor(const QColor &colour)
{
    return colour::compose(colour.red(), colour.green(), colour.blue());
}
