// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The chooser's screen pick is the program's own. On an X server it reads
// the screen itself (x11pick.h). In a Wayland session a grab answers black
// wherever no X window lies, so there the pick goes through the desktop's
// portal, and where no portal can pick, the chooser offers no pick at all.
#pragma once

#include <QObject>

#include <optional>

class QColorDialog;
class QWidget;

class ScreenPicking : public QObject
{
    Q_OBJECT
public:
    // The desktop is asked whether it can pick once window has first been
    // drawn, so that a chooser opened later need not wait for a portal that
    // is still starting up.
    ScreenPicking(QWidget *window, QObject *parent);

    // Adapts a new, not yet shown, dialog of Qt's own widgets.
    void adapt(QColorDialog *dialog);

signals:
    void answered(bool canPick);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ask();

    bool m_asked = false;
    // The desktop's answer, kept for the run. A portal can say it picks where
    // its backend cannot (GNOME's, serving sway): once the desktop has
    // failed a pick, the answer is no.
    std::optional<bool> m_canPick;
};
