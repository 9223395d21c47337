// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The magnified view beside the pointer during a screen pick: how many
// screen pixels it shows at each zoom step, how large, and where it stands.
// Plain numbers in screen pixels, and the view's text, shared by every
// platform's pick; each platform only reads, draws and grabs.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <array>

namespace loupe {

// A zoom step: Cells × Cells screen pixels, each drawn as a square of
// Magnification pixels at scale 1. Every step is about 100 pixels wide, from
// the pixels up close to a wider view.
struct Step
{
    int cells;
    int magnification;
};
constexpr std::array<Step, 5> Steps = {{{7, 15}, {11, 9}, {17, 6}, {25, 4}, {33, 3}}};
constexpr int DefaultStep = 1;

// Between the view and the pointer, its padding and its border, at scale 1.
constexpr int Gap = 16;
constexpr int Padding = 4;
constexpr int Border = 1;

struct Rect
{
    int left, top, width, height;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const
    {
        return x >= left && y >= top && x < right() && y < bottom();
    }
};

inline int zoomedIn(int step)
{
    return std::max(step - 1, 0);
}
inline int zoomedOut(int step)
{
    return std::min(step + 1, int(Steps.size()) - 1);
}

// The side of one magnified cell, and of the cells' square, in device
// pixels at scale.
inline int cellSide(int step, double scale)
{
    return std::max(1, int(Steps[std::size_t(step)].magnification * scale + 0.5));
}
inline int viewSide(int step, double scale)
{
    return Steps[std::size_t(step)].cells * cellSide(step, scale);
}
// One of the view's lengths at scale 1 (Gap, Padding, Border) in device pixels.
inline int scaled(int length, double scale)
{
    return std::max(1, int(length * scale + 0.5));
}

// Where a view of width × height stands beside the pointer at (x, y): below
// and right of it, on its other side where it would leave monitor, and
// never beyond monitor's edges.
inline Rect place(int x, int y, int width, int height, const Rect &monitor, double scale)
{
    const int gap = scaled(Gap, scale);
    int left = x + gap, top = y + gap;
    if (left + width > monitor.right())
        left = x - gap - width;
    if (top + height > monitor.bottom())
        top = y - gap - height;
    left = std::clamp(left, monitor.left, std::max(monitor.left, monitor.right() - width));
    top = std::clamp(top, monitor.top, std::max(monitor.top, monitor.bottom() - height));
    return {left, top, width, height};
}

// The view's text below the cells: the colour's code and the pointer's place
// in screen pixels, in the words of Qt's own chooser in the user's language.
inline QString text(const QString &code, int x, int y)
{
    return code + QLatin1Char('\n') +
           QCoreApplication::translate("QColorDialog", "Cursor at %1, %2\nPress ESC to Cancel")
               .arg(x)
               .arg(y);
}

} // namespace loupe
