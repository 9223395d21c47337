// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// How the window's event handlers report a failure.
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace handlers {

// Reports a failure the way the application object does: a message box
// with the error's text, after which the event loop goes on.
void showException(QWidget *owner, const QString &message);

// Runs one event handler; an exception that escapes it is reported above
// instead of unwinding through Qt's event dispatch, which is not made for it.
template <typename Handler> void run(QWidget *owner, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showException(owner, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(owner, QStringLiteral("Unknown exception"));
    }
}

} // namespace handlers
