// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "desktopcolours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace desktop {

QColor activeCaptionColor(const QPalette &palette)
{
#ifdef Q_OS_WIN
    Q_UNUSED(palette);
    const COLORREF ref = GetSysColor(COLOR_ACTIVECAPTION);
    return QColor(GetRValue(ref), GetGValue(ref), GetBValue(ref));
#else
    return palette.color(QPalette::Active, QPalette::Highlight);
#endif
}

double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionTextColor(const QColor &caption, const QColor &face, const QColor &faceText)
{
    return contrastRatio(caption, face) >= 2.0 ? caption : faceText;
}

} // namespace desktop
