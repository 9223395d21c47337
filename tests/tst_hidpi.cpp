// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Run with QT_SCALE_FACTOR=2: the whole layout scales with the device pixel
// ratio, so every control keeps its designed place in device-independent
// pixels and takes twice as many device pixels.
#include "formfixture.h"

#include <QWindow>

class TestHiDpi : public QObject
{
    Q_OBJECT
    FormFixture f;

private slots:
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void windowScales()
    {
        QWindow *window = f.form->windowHandle();
        QVERIFY(window);
        QCOMPARE(window->devicePixelRatio(), 2.0);
        QCOMPARE(f.form->size(), QSize(383, 379));
        QCOMPARE(f.form->grab().toImage().size(), QSize(766, 758));
    }

    void controlsKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Panel1") << "Panel1" << QRect(16, 16, 353, 209);
        QTest::newRow("ScrollBar1") << "ScrollBar1" << QRect(48, 240, 313, 17);
        QTest::newRow("ScrollBar3") << "ScrollBar3" << QRect(48, 304, 313, 17);
        QTest::newRow("Button1") << "Button1" << QRect(24, 336, 121, 25);
        QTest::newRow("Button2") << "Button2" << QRect(264, 336, 96, 25);
    }
    void controlsKeepTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto *widget = f.form->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        // Painted at the doubled density: the backing image has twice the pixels.
        const QImage grabbed = widget->grab().toImage();
        QCOMPARE(grabbed.size(), geometry.size() * 2);
    }

    void fontsScaleToo()
    {
        // Same logical size, so the text fits the same controls.
        QCOMPARE(QFontInfo(f.ui().Edit1->font()).pixelSize(), 16);
        QCOMPARE(f.ui().Edit1->width(), 89);
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
