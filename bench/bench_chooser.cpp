// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// From a click on the chooser button to the chooser's window being exposed
// on the X server, for the first opening and for later ones.
#include "Unit1.h"
#include "colordialog.h"
#include "ui_Unit1.h"

#include <QColorDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdio>

class BenchChooser : public QObject
{
    Q_OBJECT
private slots:
    void openings()
    {
        const int later = qEnvironmentVariableIsSet("HUEWICK_BENCH_QUICK") ? 2 : 20;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<double> times;
        for (int i = 0; i <= later; ++i) {
            QElapsedTimer clock;
            double ms = -1;
            auto *poll = new QTimer(&form);
            poll->setInterval(0);
            connect(poll, &QTimer::timeout, poll, [&] {
                auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
                if (!d || !d->windowHandle() || !d->windowHandle()->isExposed())
                    return;
                ms = clock.nsecsElapsed() / 1e6;
                poll->stop();
                d->reject();
            });
            poll->start();
            clock.start();
            QTest::mouseClick(form.ui().Button1, Qt::LeftButton);
            delete poll;
            QVERIFY(ms >= 0);
            times.append(ms);
        }
        QList<double> rest = times.mid(1);
        std::sort(rest.begin(), rest.end());
        std::printf("chooser: first opening %.1f ms; later openings median %.1f ms (%.1f - %.1f, "
                    "%d runs)\n",
                    times.first(), rest[rest.size() / 2], rest.first(), rest.last(),
                    int(rest.size()));
    }
};

QTEST_MAIN(BenchChooser)
#include "bench_chooser.moc"
