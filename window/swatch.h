// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The colour swatch: a panel filled with one colour value, framed as a
// sunken single border with a one-pixel raised bevel inside it.
#pragma once

#include "colour.h"

#include <QWidget>

class Swatch : public QWidget
{
    Q_OBJECT
public:
    explicit Swatch(QWidget *parent = nullptr);

    colour::Value color() const { return m_color; }
    void setColor(colour::Value value);

    // Where the colour is painted, inside the border and the bevel.
    QRect fillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    colour::Value m_color = colour::White;
};
