// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The desktop's colours that the design names, and how legible text is on them.
#pragma once

#include <QColor>

class QPalette;

namespace desktop {

// The colour of an active window's title bar where the platform has one,
// otherwise the palette's highlight colour.
QColor activeCaptionColor(const QPalette &palette);

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The colour for text in the caption colour on a face: the caption colour
// while it stands out from the face at least as much as it does on white in
// Windows' default colours (2:1), else the face's own text colour. Dark and
// mid-grey schemes would otherwise leave the text all but invisible.
QColor captionTextColor(const QColor &caption, const QColor &face, const QColor &faceText);

} // namespace desktop
