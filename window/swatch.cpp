// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "swatch.h"

#include "qtcolour.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr int BorderWidth = 2; // the sunken single border
constexpr int BevelWidth = 1;  // the raised bevel inside it
} // namespace

Swatch::Swatch(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted below, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Swatch::setColor(colour::Value value)
{
    value = colour::plain(value);
    if (value == m_color)
        return;
    m_color = value;
    update(fillRect());
}

QRect Swatch::fillRect() const
{
    const int inset = BorderWidth + BevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void Swatch::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect fill = fillRect();
    painter.fillRect(fill, toQColor(m_color));
    // A colour change dirties the fill only; the frame is drawn when exposed.
    if (fill.contains(event->rect()))
        return;
    const QPalette &pal = palette();
    qDrawWinPanel(&painter, rect(), pal, true);
    qDrawShadePanel(&painter, rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth),
                    pal, false, BevelWidth);
}
