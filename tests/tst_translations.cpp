// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Qt's own texts follow the locale, with Qt's translations loaded; the
// window's texts and its left-to-right layout stay, whatever the locale.
#include "formfixture.h"
#include "translations.h"

#include <QTranslator>

class TestTranslations : public QObject
{
    Q_OBJECT
    FormFixture f;
    QTranslator *m_translator = nullptr;

    void useLocale(const QString &name)
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        QLocale::setDefault(QLocale(name));
        m_translator = installQtTranslations();
    }

    // Where a bar's slider stands, as a share of the bar's width.
    static double sliderAt(ChannelScrollBar *bar)
    {
        return subControlRect(bar, QStyle::SC_ScrollBarSlider).center().x() / double(bar->width());
    }

private slots:
    // Qt's own texts in Japanese, as the program ships them: from the
    // system's catalogues on Linux, from inside the program on Windows.
    void japanese()
    {
        useLocale(QStringLiteral("ja_JP"));
        QVERIFY2(m_translator, "Qt's Japanese translation is installed");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("キャンセル"));
        const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
        QVERIFY2(copy.contains(QStringLiteral("コピー")), qPrintable(copy));
    }

#ifndef Q_OS_WIN
    // Windows runs the system's chooser, and the program carries only
    // Japanese there.
    void locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cancel"); // empty: any translation
        QTest::addColumn<Qt::LayoutDirection>("qtDirection");
        QTest::newRow("ja") << "ja_JP" << QStringLiteral("キャンセル") << Qt::LeftToRight;
        QTest::newRow("ar") << "ar_EG" << QString() << Qt::RightToLeft;
        QTest::newRow("he") << "he_IL" << QString() << Qt::RightToLeft;
    }

    void locale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, cancel);
        QFETCH(Qt::LayoutDirection, qtDirection);
        useLocale(locale);
        QVERIFY2(m_translator, "Qt's translation for the locale is installed");
        QCOMPARE(QGuiApplication::layoutDirection(), qtDirection);
        QVERIFY(f.open());

        // The window's own texts are the design's.
        QCOMPARE(f.form->windowTitle(), QStringLiteral(" Huewick"));
        QCOMPARE(f.code(), QStringLiteral("color code"));
        QCOMPARE(f.ui().Button2->text(), QStringLiteral("コピー"));

        // Left to right: every bar runs from 0 on the left, and Left steps down.
        QCOMPARE(f.form->layoutDirection(), Qt::LeftToRight);
        for (int i = 0; i < 3; ++i) {
            ChannelScrollBar *bar = f.bar(i);
            QCOMPARE(bar->layoutDirection(), Qt::LeftToRight);
            QVERIFY(sliderAt(bar) > 0.9);
            bar->setValue(0);
            QVERIFY(sliderAt(bar) < 0.1);
            bar->setValue(100);
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Left);
            QCOMPARE(bar->value(), 99);
        }
        // The code field lays its text out left to right, as in the design.
        QLineEdit *edit = f.ui().Edit1;
        QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(f.code(), QStringLiteral("#636363"));
        auto cursorX = [edit] {
            return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        };
        edit->setCursorPosition(0);
        QVERIFY(cursorX() < edit->width() / 4);
        edit->end(false);
        QVERIFY(cursorX() > edit->width() / 2);

        // The chooser, a window of its own, follows the locale.
        QStringList texts;
        Qt::LayoutDirection chooserDirection = Qt::LayoutDirectionAuto;
        const auto watch = whenChooserRuns([&](OpenChooser &d) {
            chooserDirection = d.dialog->layoutDirection();
            for (QPushButton *b : d.dialog->findChildren<QPushButton *>())
                texts << b->text();
            d.reject();
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        QCOMPARE(chooserDirection, qtDirection);
        QVERIFY2(!texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(u", ")));
        if (!cancel.isEmpty())
            QVERIFY2(texts.contains(cancel), qPrintable(texts.join(u", ")));
        f.close();
    }
#endif
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
