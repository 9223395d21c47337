// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "screenpicking.h"

#include "portalpicker.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds ProbeWait{250};

QPushButton *buttonTitled(QColorDialog *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QBoxLayout *layoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// Where Qt has no pick of its own (native Wayland), a button of ours where
// Qt puts its own: under the basic colours. Null if the dialog is not laid
// out as expected.
QPushButton *addButton(QColorDialog *dialog, const QString &text)
{
    QPushButton *addCustom = buttonTitled(dialog, QColorDialog::tr("&Add to Custom Colors"));
    QBoxLayout *column = addCustom ? layoutHolding(dialog->layout(), addCustom) : nullptr;
    if (!column || column->count() < 2)
        return nullptr;
    auto *label = qobject_cast<QLabel *>(column->itemAt(0)->widget());
    QWidget *basicColours = column->itemAt(1)->widget();
    if (!label || !basicColours || label->buddy() != basicColours)
        return nullptr;
    auto *button = new QPushButton(text, dialog);
    column->insertWidget(2, button);
    QWidget::setTabOrder(basicColours, button);
    return button;
}

} // namespace

ScreenPicking::ScreenPicking(QObject *parent, const QDBusConnection &bus)
    : QObject(parent), m_bus(bus)
{
}

void ScreenPicking::adapt(QColorDialog *dialog)
{
    // On an X11 session the screen is all X windows: Qt's grab sees it.
    if (!PortalPicker::waylandSession())
        return;
    const QString text = QColorDialog::tr("&Pick Screen Color");
    // Qt's own button, where Qt offers a pick: its grab, or from Qt 6.8 on
    // its own portal pick, which takes the portal's answer unchecked, turns a
    // refused or empty answer into black and truncates the channels rather
    // than rounding them. Either way the pick is ours.
    QPushButton *button = buttonTitled(dialog, text);
    if (button) {
        // Qt's pick, and the label it writes the cursor's place to, give way.
        QObject::disconnect(button, nullptr, dialog, nullptr);
        if (QBoxLayout *column = layoutHolding(dialog->layout(), button)) {
            const int below = column->indexOf(button) + 1;
            if (below < column->count()) {
                if (auto *info = qobject_cast<QLabel *>(column->itemAt(below)->widget()))
                    info->hide();
            }
        }
    } else if (!(button = addButton(dialog, text))) {
        return;
    }
    button->hide();
    if (m_desktopFailed)
        return;
    auto *picker = new PortalPicker(m_bus, dialog);
    QObject::connect(button, &QPushButton::clicked, picker, [dialog, button, picker] {
        button->setEnabled(false);
        const QString parent = QGuiApplication::platformName() == QLatin1String("xcb")
                                   ? QStringLiteral("x11:%1").arg(dialog->winId(), 0, 16)
                                   : QString();
        picker->pick(parent);
    });
    QObject::connect(picker, &PortalPicker::picked, dialog, [dialog, button](const QColor &c) {
        dialog->setCurrentColor(c);
        button->setEnabled(true);
    });
    QObject::connect(picker, &PortalPicker::ended, button,
                     [this, button](PortalPicker::Ending why) {
                         button->setEnabled(true);
                         if (why == PortalPicker::Ending::DesktopFailed) {
                             m_desktopFailed = true;
                             button->hide();
                         }
                     });
    // Shown only once the desktop says it can pick. A running portal answers
    // within milliseconds: waiting that long, the dialog opens whole rather
    // than growing a button once shown. One still starting up is not waited
    // for.
    QObject::connect(picker, &PortalPicker::availability, button, &QWidget::setVisible);
    QEventLoop answered;
    QObject::connect(picker, &PortalPicker::availability, &answered, &QEventLoop::quit);
    QTimer::singleShot(ProbeWait, &answered, &QEventLoop::quit);
    picker->probe();
    answered.exec(QEventLoop::ExcludeUserInputEvents);
}
