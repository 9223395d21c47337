// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "colour.h"

namespace colour {

QString ColorToCode(Value value)
{
    // Hand-rolled rather than QString::asprintf: this runs on every slider step.
    static constexpr char digits[] = "0123456789ABCDEF";
    const int channels[] = {red(value), green(value), blue(value)};
    QString code(7, u'#');
    QChar *out = code.data() + 1;
    for (const int channel : channels) {
        *out++ = QLatin1Char(digits[channel >> 4]);
        *out++ = QLatin1Char(digits[channel & 0xF]);
    }
    return code;
}

} // namespace colour
