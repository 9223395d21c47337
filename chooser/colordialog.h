// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The window's colour chooser component. It has a colour of its own, which
// only a confirmed run changes, and sixteen custom colours that live only as
// long as the component and take the user's changes only when a run is
// confirmed. Each run starts from a fresh system chooser: nothing of an
// earlier run is kept but what the component keeps.
//
// On Windows the chooser is the system's own (ChooseColorW); elsewhere it is
// Qt's QColorDialog, since desktop choosers differ and keep state of their own.
#pragma once

#include "colour.h"

#include <QObject>

#include <array>

class QWidget;

class ColorDialog : public QObject
{
    Q_OBJECT
public:
    static constexpr int CustomColorCount = 16;
    // Plain colour values; white stands for a well the user has not defined.
    using CustomColors = std::array<colour::Value, CustomColorCount>;

    // The chooser is shown modally over owner.
    explicit ColorDialog(QWidget *owner);
    ~ColorDialog() override;

    colour::Value color() const { return m_color; }
    const CustomColors &customColors() const { return m_custom; }

    // Runs the chooser modally from color(); true when the user confirmed,
    // and then color() and the custom colours hold what was picked.
    bool execute();

private:
    // Readies the platform's chooser as the component is made.
    void prepare();
    // The platform's chooser: starts from color and custom, and changes them
    // only when it returns true.
    bool run(colour::Value &color, CustomColors &custom);

    QWidget *m_owner;
    colour::Value m_color = colour::Black;
    CustomColors m_custom;
};
