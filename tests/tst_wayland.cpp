// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Run by wayland/wayland.sh under a headless Weston: the window on Qt's native
// Wayland platform, read back from the compositor's own screenshots.
#include "formfixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What the compositor shows, as weston-screenshooter saves it.
QImage screenshot()
{
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(5000) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    return shots.size() == 1 ? QImage(dir.filePath(shots[0])) : QImage();
}

qsizetype countPixels(const QImage &image, QColor colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += line[x] == colour.rgb();
    }
    return n;
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT
    FormFixture f;

    qsizetype swatchArea() const
    {
        const QRect fill = f.ui().Panel1->fillRect();
        return qsizetype(fill.width()) * fill.height();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY2(!screenshot().isNull(), "weston-screenshooter gave no picture");
    }
    void init() { QVERIFY(f.open(FormFixture::Wait::Exposed)); }
    void cleanup() { f.close(); }

    void windowIsExposed()
    {
        // The white swatch of a new window is on screen.
        QTRY_VERIFY_WITH_TIMEOUT(countPixels(screenshot(), Qt::white) >= swatchArea(), 5000);
        QCOMPARE(f.form->size(), QSize(383, 379));
    }

    void sliderChangeReachesSwatch_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red to 0") << 0 << QColor(0, 255, 255);
        QTest::newRow("green to 0") << 1 << QColor(255, 0, 255);
        QTest::newRow("blue to 0") << 2 << QColor(255, 255, 0);
    }
    void sliderChangeReachesSwatch()
    {
        QFETCH(int, bar);
        QFETCH(QColor, colour);
        QVERIFY(countPixels(screenshot(), colour) < swatchArea());
        f.bar(bar)->setFocus();
        QTest::keyClick(f.bar(bar), Qt::Key_Home);
        QCOMPARE(f.bar(bar)->value(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(countPixels(screenshot(), colour) >= swatchArea(), 5000);
        QCOMPARE(f.code(), colour.name());
    }
};

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
