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
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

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

// Where a part of a scroll bar is drawn, in the bar's coordinates.
inline QRect subControlRect(QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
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

// Runs action on the colour dialog as soon as it is up, from inside its
// modal loop; the caller then starts the dialog. Returns what the action saw.
inline void whenChooserOpens(std::function<void(QColorDialog *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start();
}
