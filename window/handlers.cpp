// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "handlers.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace handlers {

void showException(QWidget *owner, const QString &message)
{
    QMessageBox::critical(owner, QCoreApplication::applicationName(), message);
}

} // namespace handlers
