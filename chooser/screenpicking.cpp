// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "screenpicking.h"

#include "portalpicker.h"

#include <QColorDialog>
#include <QDBusConnection>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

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

ScreenPicking::ScreenPicking(QWidget *window, QObject *parent) : QObject(parent)
{
    // On an X11 session the screen is all X windows: Qt's grab sees it.
    if (window && PortalPicker::waylandSession())
        window->installEventFilter(this);
}

bool ScreenPicking::eventFilter(QObject *watched, QEvent *event)
{
    // Asked once the first frame is out, so that start-up waits on nothing.
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &ScreenPicking::ask);
    }
    return false;
}

void ScreenPicking::ask()
{
    if (m_asked)
        return;
    m_asked = true;
    auto *probe = new PortalPicker(QDBusConnection::sessionBus(), this);
    connect(probe, &PortalPicker::availability, this, [this, probe](bool canPick) {
        probe->deleteLater();
        if (!m_canPick) {
            m_canPick = canPick;
            emit answered(canPick);
        }
    });
    probe->probe();
}

void ScreenPicking::adapt(QColorDialog *dialog)
{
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
    if (m_canPick == false)
        return;
    auto *picker = new PortalPicker(QDBusConnection::sessionBus(), dialog);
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
                             m_canPick = false;
                             button->hide();
                         }
                     });
    if (m_canPick) {
        button->show();
        return;
    }
    // Not answered yet: the chooser was opened at once. A running portal
    // answers within milliseconds: waiting that long, the dialog opens whole
    // rather than growing a button once shown. One still starting up is not
    // waited for; the button shows when it answers.
    QObject::connect(this, &ScreenPicking::answered, button, &QWidget::setVisible);
    QEventLoop wait;
    QObject::connect(this, &ScreenPicking::answered, &wait, &QEventLoop::quit);
    QTimer::singleShot(ProbeWait, &wait, &QEventLoop::quit);
    ask();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
