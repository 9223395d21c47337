// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// One slider change through the window's handler, with the repaint of the
// swatch and the code field it causes, and ColorToCode alone.
#include "Unit1.h"
#include "channelscrollbar.h"
#include "colour.h"
#include "swatch.h"
#include "ui_Unit1.h"

#include <QtTest>

class BenchChange : public QObject
{
    Q_OBJECT
private slots:
    void sliderChangeWithRepaint()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollBar *bar = form.ui().ScrollBar1;
        int value = 0;
        int paints = 0;
        struct Counter : QObject
        {
            int *count;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter;
        counter.count = &paints;
        form.ui().Panel1->installEventFilter(&counter);
        int changes = 0;
        QBENCHMARK
        {
            value = (value + 1) & 0xFF;
            bar->setValue(value);
            ++changes;
            // Deliver the update request now: the swatch and field repaint.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
        }
        QVERIFY2(paints >= changes, "every change repainted the swatch");
    }

    void colorToCode()
    {
        colour::Value v = 0;
        QString code;
        QBENCHMARK
        {
            code = colour::ColorToCode(v);
            v = (v + 0x010305) & colour::White;
        }
        QCOMPARE(code.size(), 7);
    }
};

QTEST_MAIN(BenchChange)
#include "bench_change.moc"
