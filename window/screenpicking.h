// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Qt's chooser picks a screen colour by grabbing the screen. In a Wayland
// session that answers black wherever no X window lies, so there the pick
// goes through the desktop's portal instead, and where no portal can pick,
// the chooser offers no pick at all.
#pragma once

#include <QDBusConnection>
#include <QObject>

class QColorDialog;

class ScreenPicking : public QObject
{
    Q_OBJECT
public:
    // bus is where the desktop's portal is asked.
    explicit ScreenPicking(QObject *parent,
                           const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Adapts a new, not yet shown, dialog of Qt's own widgets.
    void adapt(QColorDialog *dialog);

private:
    QDBusConnection m_bus;
    // A portal can say it picks where its backend cannot (GNOME's, serving
    // sway): once the desktop has failed a pick, none is offered again.
    bool m_desktopFailed = false;
};
