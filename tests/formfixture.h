// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A shown, active TForm1 and short ways to reach its parts.
#pragma once

#include "Unit1.h"
#include "channelscrollbar.h"
#include "colordialog.h"
#include "colour.h"
#include "swatch.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>

#include <colordlg.h>
#include <commdlg.h>
#include <dlgs.h>
#endif

struct FormFixture
{
    std::unique_ptr<TForm1> form;

    // Any warning about a connection by name means a handler is not bound.
    static void failOnUnboundHandlers()
    {
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("QObject::connect|No such (slot|signal)")));
    }

    // Wayland lets no client activate its own window: there, wait for exposure.
    enum class Wait { Active, Exposed };
    bool open(Wait wait = Wait::Active)
    {
        failOnUnboundHandlers();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        if (wait == Wait::Exposed)
            return QTest::qWaitForWindowExposed(form.get());
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    void close() { form.reset(); }

    const Ui::TForm1 &ui() const { return form->ui(); }
    ChannelScrollBar *bar(int i) const
    {
        ChannelScrollBar *bars[] = {ui().ScrollBar1, ui().ScrollBar2, ui().ScrollBar3};
        return bars[i];
    }
    QString code() const { return ui().Edit1->text(); }
    colour::Value swatch() const { return ui().Panel1->color(); }
    colour::Value barsColour() const
    {
        return colour::compose(bar(0)->value(), bar(1)->value(), bar(2)->value());
    }
    void setBars(int r, int g, int b) const
    {
        bar(0)->setValue(r);
        bar(1)->setValue(g);
        bar(2)->setValue(b);
    }

    // The window's state after any completed event once a change has happened.
    bool consistent() const
    {
        return swatch() == barsColour() && code() == colour::ColorToCode(swatch()).toLower();
    }
};

// Where a part of a scroll bar is drawn, in the bar's coordinates, from the
// option QScrollBar itself gives its style. Styles derived from KDE's (Adwaita
// among them) read the orientation from State_Horizontal alone; without it
// they lay a horizontal bar out as a vertical one.
inline QRect subControlRect(QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// The chooser while a run is open, whichever the platform's: Qt's dialog, or
// on Windows the system's, driven through its documented messages.
struct OpenChooser
{
#ifdef Q_OS_WIN
    HWND dialog = nullptr;
    QColor current() const
    {
        auto channel = [this](int id) { return int(GetDlgItemInt(dialog, id, nullptr, FALSE)); };
        return QColor(channel(COLOR_RED), channel(COLOR_GREEN), channel(COLOR_BLUE));
    }
    void setCurrent(const QColor &c) const
    {
        // As a user types them into the three fields.
        SetDlgItemInt(dialog, COLOR_RED, UINT(c.red()), FALSE);
        SetDlgItemInt(dialog, COLOR_GREEN, UINT(c.green()), FALSE);
        SetDlgItemInt(dialog, COLOR_BLUE, UINT(c.blue()), FALSE);
    }
    void command(int id) const
    {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     LPARAM(GetDlgItem(dialog, id)));
    }
    bool addCustom(const QColor &c) const
    {
        setCurrent(c);
        command(COLOR_ADD);
        return true;
    }
    // Real key input, as the user's keyboard gives it to the active window.
    void pressReturn() const
    {
        SetForegroundWindow(dialog);
        INPUT keys[2] = {};
        for (INPUT &key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = VK_RETURN;
        }
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
    }
    bool isOpen() const
    {
        return IsWindow(dialog) && IsWindowVisible(dialog);
    }
    void accept() const
    {
        command(IDOK);
    }
    void reject() const
    {
        command(IDCANCEL);
    }
    bool isModalOver(QWidget *window) const
    {
        const HWND owner = reinterpret_cast<HWND>(window->winId());
        return GetWindow(dialog, GW_OWNER) == owner && !IsWindowEnabled(owner);
    }
#else
    QPointer<QColorDialog> dialog;
    QColor current() const
    {
        return dialog->currentColor();
    }
    void setCurrent(const QColor &c) const
    {
        dialog->setCurrentColor(c);
    }
    // False where the dialog has no button to add a custom colour.
    bool addCustom(const QColor &c) const
    {
        dialog->setCurrentColor(c);
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->text().contains(QStringLiteral("Custom"))) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    void pressReturn() const
    {
        QTest::keyClick(dialog, Qt::Key_Return);
    }
    bool isOpen() const
    {
        return dialog && dialog->isVisible();
    }
    void accept() const
    {
        dialog->accept();
    }
    void reject() const
    {
        dialog->reject();
    }
    bool isModalOver(QWidget *window) const
    {
        return dialog->isModal() && dialog->parentWidget() == window;
    }
#endif
};

#ifdef Q_OS_WIN
namespace detail {
inline BOOL CALLBACK findChooser(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (IsWindowVisible(window) && QStringView(name) == u"#32770") {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace detail
#endif

// What whenChooserRuns gives back; it keeps the watch for the scope that
// holds it. At the end of that scope (the test's), a chooser that never
// opened fails the test, and the watch goes before the locals that its
// action refers to do.
class [[nodiscard]] ChooserWatch
{
public:
    explicit ChooserWatch(QTimer *poll) : poll(poll) {}
    ChooserWatch(const ChooserWatch &) = delete;
    ChooserWatch &operator=(const ChooserWatch &) = delete;
    ~ChooserWatch()
    {
        // The poll stops once it has found the chooser.
        if (poll && poll->isActive()) {
            delete poll;
            QTest::qFail("the chooser never opened", __FILE__, __LINE__);
        }
    }

private:
    QPointer<QTimer> poll;
};

// Runs action on the chooser as soon as it is up, from inside its modal
// loop (Qt's timers run there on every platform); the caller then starts it,
// within the scope of the watch returned. An action records what it sees for
// the caller to check once the run is over: a check that failed inside would
// leave the modal chooser open. A run still open 10 s after the action (keys
// that were not taken, say) is cancelled and fails the test, so that it goes
// on instead of hanging.
inline ChooserWatch whenChooserRuns(std::function<void(OpenChooser &)> action)
{
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        OpenChooser open;
#ifdef Q_OS_WIN
        EnumThreadWindows(GetCurrentThreadId(), detail::findChooser,
                          reinterpret_cast<LPARAM>(&open.dialog));
        if (!open.dialog)
            return;
#else
        open.dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!open.isOpen())
            return;
#endif
        poll->stop();
        poll->deleteLater();
        action(open);

        // Owned by the application, so that a watch still running when the
        // test ends goes with it.
        auto *watch = new QTimer(QCoreApplication::instance());
        watch->setInterval(50);
        const QDeadlineTimer deadline(10000);
        QObject::connect(watch, &QTimer::timeout, watch, [watch, open, deadline] {
            if (open.isOpen() && !deadline.hasExpired())
                return;
            if (open.isOpen()) {
                open.reject();
                QTest::qFail("the chooser was still open 10 s after the test's action; cancelled",
                             __FILE__, __LINE__);
            }
            watch->stop();
            watch->deleteLater();
        });
        watch->start();
    });
    poll->start();
    return ChooserWatch(poll);
}
