// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "screenpicking.h"

#include "portalpicker.h"
#include "x11pick.h"

#include <QColorDialog>
#include <QDBusConnection>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <utility>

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

// Qt's button, where Qt offers a pick, with Qt's pick and the label it writes
// the cursor's place to given way; else one of ours where Qt puts its own.
QPushButton *takeOver(QColorDialog *dialog, const QString &text)
{
    QPushButton *button = buttonTitled(dialog, text);
    if (!button)
        return addButton(dialog, text);
    QObject::disconnect(button, nullptr, dialog, nullptr);
    if (QBoxLayout *column = layoutHolding(dialog->layout(), button)) {
        const int below = column->indexOf(button) + 1;
        if (below < column->count()) {
            if (auto *info = qobject_cast<QLabel *>(column->itemAt(below)->widget()))
                info->hide();
        }
    }
    return button;
}

// Runs an action for the button's access key at once, where Qt would
// animate a click first and click 100 ms later.
class AccessKey : public QObject
{
public:
    AccessKey(QPushButton *button, std::function<void()> action)
        : QObject(button), m_action(std::move(action))
    {
        button->installEventFilter(this);
    }

protected:
    // As Qt handles an unambiguous access key, the focus stays where it is.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut ||
            static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

// On an X server the pick is the program's own (x11pick.h): Qt's reads one
// logical point a move, so under a scale factor it takes a neighbour. The
// chooser follows the pointer live and gets its colour back on a cancel.
void adaptX11(QColorDialog *dialog, QPushButton *button)
{
    const auto begin = [dialog, button](bool held) {
        if (dialog->findChild<X11Pick *>(QString(), Qt::FindDirectChildrenOnly))
            return;
        X11Pick *pick = X11Pick::start(dialog, held);
        if (!pick)
            return;
        button->setEnabled(false);
        const QColor before = dialog->currentColor();
        QObject::connect(pick, &X11Pick::hovered, dialog, &QColorDialog::setCurrentColor);
        QObject::connect(pick, &X11Pick::picked, dialog, [dialog, button](const QColor &c) {
            dialog->setCurrentColor(c);
            button->setEnabled(true);
        });
        QObject::connect(pick, &X11Pick::ended, dialog, [dialog, button, before] {
            dialog->setCurrentColor(before);
            button->setEnabled(true);
        });
        QObject::connect(dialog, &QDialog::finished, pick, &X11Pick::cancel);
    };
    // A press of the mouse begins it at once, so that a drag from the button
    // takes where it is released; the keys (Space, Enter, Alt+P) click.
    QObject::connect(button, &QPushButton::pressed, dialog, [button, begin] {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
            // The release goes to the pick, never to the button.
            button->setDown(false);
            begin(true);
        }
    });
    QObject::connect(button, &QPushButton::clicked, dialog, [begin] { begin(false); });
    new AccessKey(button, [begin] { begin(false); });
}

} // namespace

ScreenPicking::ScreenPicking(QWidget *window, QObject *parent) : QObject(parent)
{
    // An X11 session's pick asks no desktop.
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
    const bool wayland = PortalPicker::waylandSession();
    // Elsewhere (offscreen) Qt's own pick stays.
    if (!wayland && !X11Pick::available())
        return;
    // Qt's own button, where Qt offers a pick: its grab, or from Qt 6.8 on
    // its own portal pick, which takes the portal's answer unchecked, turns a
    // refused or empty answer into black and truncates the channels rather
    // than rounding them. Either way the pick is ours.
    QPushButton *button = takeOver(dialog, QColorDialog::tr("&Pick Screen Color"));
    if (!button)
        return;
    if (!wayland) {
        adaptX11(dialog, button);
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
