// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "colour.h"

#include <QtTest>

class TestColour : public QObject
{
    Q_OBJECT
private slots:
    void colorToCode_data();
    void colorToCode();
    void everyChannelValueIsTwoUpperCaseDigits();
    void composeRoundTripsEveryCombination();
    void composeTakesLowBytesOnly();
    void channelsIgnoreTopByte_data();
    void channelsIgnoreTopByte();
};

void TestColour::colorToCode_data()
{
    QTest::addColumn<colour::Value>("value");
    QTest::addColumn<QString>("code");
    QTest::newRow("black") << colour::Black << QStringLiteral("#000000");
    QTest::newRow("white") << colour::White << QStringLiteral("#FFFFFF");
    QTest::newRow("below 16 keeps zeros")
        << colour::compose(10, 11, 12) << QStringLiteral("#0A0B0C");
    QTest::newRow("red first, blue last") << colour::Value(0x00563412) << QStringLiteral("#123456");
    QTest::newRow("pink") << colour::compose(255, 0, 128) << QStringLiteral("#FF0080");
    QTest::newRow("top byte ignored") << colour::Value(0xFF563412) << QStringLiteral("#123456");
    QTest::newRow("system colour flag ignored")
        << colour::Value(0x80000000) << QStringLiteral("#000000");
}

void TestColour::colorToCode()
{
    QFETCH(colour::Value, value);
    QFETCH(QString, code);
    QCOMPARE(colour::ColorToCode(value), code);
}

void TestColour::everyChannelValueIsTwoUpperCaseDigits()
{
    // Checked against the C library's formatting, in each channel's place.
    for (unsigned c = 0; c < 256; ++c) {
        QCOMPARE(colour::ColorToCode(colour::compose(c, 0, 0)), QString::asprintf("#%02X0000", c));
        QCOMPARE(colour::ColorToCode(colour::compose(0, c, 0)), QString::asprintf("#00%02X00", c));
        QCOMPARE(colour::ColorToCode(colour::compose(0, 0, c)), QString::asprintf("#0000%02X", c));
    }
}

void TestColour::composeRoundTripsEveryCombination()
{
    for (unsigned r = 0; r < 256; ++r)
        for (unsigned g = 0; g < 256; ++g)
            for (unsigned b = 0; b < 256; ++b) {
                const colour::Value v = colour::compose(r, g, b);
                if (colour::red(v) != int(r) || colour::green(v) != int(g) ||
                    colour::blue(v) != int(b) || v != r + g * 256 + b * 65536)
                    QFAIL(
                        qPrintable(QString::asprintf("compose(%u, %u, %u) = 0x%08X", r, g, b, v)));
            }
}

void TestColour::composeTakesLowBytesOnly()
{
    QCOMPARE(colour::compose(0x1FF, 0x234, 0xFFFFFF80), colour::compose(0xFF, 0x34, 0x80));
    QCOMPARE(colour::compose(256, 512, 1024), colour::Black);
}

void TestColour::channelsIgnoreTopByte_data()
{
    QTest::addColumn<colour::Value>("value");
    QTest::newRow("0x00") << colour::Value(0x00ABCDEF);
    QTest::newRow("0x01") << colour::Value(0x01ABCDEF);
    QTest::newRow("0xFF") << colour::Value(0xFFABCDEF);
}

void TestColour::channelsIgnoreTopByte()
{
    QFETCH(colour::Value, value);
    QCOMPARE(colour::red(value), 0xEF);
    QCOMPARE(colour::green(value), 0xCD);
    QCOMPARE(colour::blue(value), 0xAB);
}

QTEST_APPLESS_MAIN(TestColour)
#include "tst_colour.moc"
