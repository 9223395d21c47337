// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Qt's chooser picks a screen colour by grabbing the screen. In a Wayland
// session that answers black wherever no X window lies, so there the pick
// goes through the desktop's portal instead, and where no portal can pick,
// the chooser offers no pick at all.
#pragma once

#include <QDBusConnection>

class QColorDialog;

// Adapts a new, not yet shown, dialog of Qt's own widgets. bus is where the
// desktop's portal is asked.
void adaptScreenPicking(QColorDialog *dialog,
                        const QDBusConnection &bus = QDBusConnection::sessionBus());
