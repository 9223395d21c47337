// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The two commands: the colour chooser and the copy button.
#include "formfixture.h"

#include <QClipboard>

class TestCommands : public QObject
{
    Q_OBJECT
    FormFixture f;

    // Clicks the chooser button; the dialog is handled by answer, which gets
    // the colour the dialog opened on.
    QColor runChooser(std::function<void(OpenChooser &)> answer)
    {
        QColor openedOn;
        const auto watch = whenChooserRuns([&](OpenChooser &dialog) {
            openedOn = dialog.current();
            answer(dialog);
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        return openedOn;
    }
    QColor confirm(const QColor &pick)
    {
        return runChooser([pick](OpenChooser &d) {
            d.setCurrent(pick);
            d.accept();
        });
    }
    QColor cancel()
    {
        return runChooser([](OpenChooser &d) { d.reject(); });
    }

#ifndef Q_OS_WIN
    // What Qt's chooser shows in its custom wells.
    static QList<QRgb> customShown()
    {
        QList<QRgb> shown;
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            shown.append(QColorDialog::customColor(i).rgb());
        return shown;
    }
#endif

private slots:
    void init()
    {
        QVERIFY(f.open());
    }
    void cleanup()
    {
        f.close();
    }

    void chooserIsFreshEachRun();
    void firstCancelShowsCodeOfWhite();
    void chooserOpensOnLastConfirmed();
    void confirmMovesOnlyChangedBars_data();
    void confirmMovesOnlyChangedBars();
    void confirmByKeyboard();
    void customColoursKeptOnlyWhenConfirmed();
    void cancelledRunMovesNoCustomWell();

    void copyPlaceholder();
    void copyCodeTwice();
};

void TestCommands::chooserIsFreshEachRun()
{
    QVERIFY(!f.form->findChild<QColorDialog *>());
    bool modal = false;
    bool basicForm = false;
    runChooser([&](OpenChooser &d) {
        modal = d.isModalOver(f.form.get());
#ifdef Q_OS_WIN
        // The basic form: the custom part is hidden until the user asks.
        basicForm = !IsWindowVisible(GetDlgItem(d.dialog, COLOR_ADD)) &&
                    !IsWindowVisible(GetDlgItem(d.dialog, pshHelp));
#else
        basicForm = d.dialog->testOption(QColorDialog::DontUseNativeDialog) &&
                    !d.dialog->testOption(QColorDialog::ShowAlphaChannel);
#endif
        d.reject();
    });
    QVERIFY(modal);
    QVERIFY(basicForm);
    // Gone once the run is over: nothing of it is kept.
    QTRY_VERIFY(!f.form->findChild<QColorDialog *>());
}

void TestCommands::firstCancelShowsCodeOfWhite()
{
    QSignalSpy r(f.bar(0), &QScrollBar::valueChanged);
    const QColor openedOn = cancel();
    QCOMPARE(openedOn, QColor(Qt::black));
    QCOMPARE(f.swatch(), colour::White);
    QCOMPARE(f.code(), QStringLiteral("#ffffff"));
    QCOMPARE(f.barsColour(), colour::White);
    QCOMPARE(r.size(), 0);
}

void TestCommands::chooserOpensOnLastConfirmed()
{
    f.setBars(10, 20, 30);
    QCOMPARE(confirm(QColor(1, 2, 3)), QColor(Qt::black)); // never from the swatch
    f.setBars(200, 100, 50);
    QCOMPARE(cancel(), QColor(1, 2, 3));
    // A cancel leaves the chooser's colour alone, and the swatch too.
    QCOMPARE(f.swatch(), colour::compose(200, 100, 50));
    QCOMPARE(f.code(), QStringLiteral("#c86432"));
    QCOMPARE(confirm(QColor(9, 8, 7)), QColor(1, 2, 3));
    QCOMPARE(f.form->colorDialog()->color(), colour::compose(9, 8, 7));
    QCOMPARE(cancel(), QColor(9, 8, 7));
}

void TestCommands::confirmMovesOnlyChangedBars_data()
{
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QColor>("pick");
    QTest::addColumn<QList<int>>("changes"); // per bar
    QTest::addColumn<QString>("code");
    QTest::newRow("the swatch's own colour")
        << QColor(40, 50, 60) << QColor(40, 50, 60) << QList<int>{0, 0, 0} << "#28323c";
    QTest::newRow("blue only") << QColor(40, 50, 60) << QColor(40, 50, 61) << QList<int>{0, 0, 1}
                               << "#28323d";
    QTest::newRow("all three") << QColor(255, 255, 255) << QColor(18, 52, 86) << QList<int>{1, 1, 1}
                               << "#123456";
    QTest::newRow("red and blue") << QColor(0, 0, 0) << QColor(255, 0, 128) << QList<int>{1, 0, 1}
                                  << "#ff0080";
}

void TestCommands::confirmMovesOnlyChangedBars()
{
    QFETCH(QColor, start);
    QFETCH(QColor, pick);
    QFETCH(QList<int>, changes);
    QFETCH(QString, code);
    f.setBars(start.red(), start.green(), start.blue());

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // What each change saw: the bars' own colour must reach the picked one
    // in order, one bar at a time.
    QList<colour::Value> swatches;
    for (int i = 0; i < 3; ++i) {
        spies.push_back(std::make_unique<QSignalSpy>(f.bar(i), &QScrollBar::valueChanged));
        connect(f.bar(i), &QScrollBar::valueChanged, this, [&] { swatches.append(f.swatch()); });
    }
    confirm(pick);

    for (int i = 0; i < 3; ++i)
        QCOMPARE(spies[std::size_t(i)]->size(), changes[i]);
    QCOMPARE(f.code(), code);
    QCOMPARE(f.swatch(), colour::compose(pick.red(), pick.green(), pick.blue()));
    QVERIFY(f.consistent());
    if (!swatches.isEmpty())
        QCOMPARE(swatches.last(), f.swatch());
}

void TestCommands::confirmByKeyboard()
{
    // The button by Space, the chooser by Return: real key input, with no
    // accept() behind it.
    f.ui().Button1->setFocus();
    const auto watch = whenChooserRuns([](OpenChooser &d) {
        d.setCurrent(QColor(0x12, 0x34, 0x56));
        d.pressReturn();
    });
    QTest::keyClick(f.ui().Button1, Qt::Key_Space);
    QCOMPARE(f.code(), QStringLiteral("#123456"));
    QCOMPARE(f.barsColour(), colour::compose(18, 52, 86));
}

void TestCommands::customColoursKeptOnlyWhenConfirmed()
{
    const auto &kept = f.form->colorDialog()->customColors();
    const ColorDialog::CustomColors none = [] {
        ColorDialog::CustomColors c;
        c.fill(colour::White);
        return c;
    }();
    // What each run showed in its wells (Qt's chooser only: the system's
    // shows them in pixels, which tests/windows/zip_wine.sh reads).
    QList<QRgb> shown[3];
    bool added[2] = {};
    auto record = [&shown](int run) {
#ifndef Q_OS_WIN
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            shown[run].append(QColorDialog::customColor(i).rgb());
#else
        Q_UNUSED(shown);
        Q_UNUSED(run);
#endif
    };

    // None at the first opening; an addition then cancelled is forgotten.
    runChooser([&](OpenChooser &d) {
        record(0);
        added[0] = d.addCustom(QColor(1, 1, 1));
        d.reject();
    });
    QVERIFY(added[0]);
    QCOMPARE(kept, none);

    runChooser([&](OpenChooser &d) {
        record(1);
        added[1] = d.addCustom(QColor(2, 2, 2));
        d.accept();
    });
    QVERIFY(added[1]);
    QCOMPARE(std::count(kept.begin(), kept.end(), colour::compose(2, 2, 2)), 1);
    QCOMPARE(std::count(kept.begin(), kept.end(), colour::White), 15);

    // Confirmed: kept for the next opening.
    runChooser([&](OpenChooser &d) {
        record(2);
        d.reject();
    });
    QCOMPARE(std::count(kept.begin(), kept.end(), colour::compose(2, 2, 2)), 1);
#ifndef Q_OS_WIN
    const QRgb white = qRgb(255, 255, 255);
    QCOMPARE(shown[0], QList<QRgb>(16, white));
    QCOMPARE(shown[1], QList<QRgb>(16, white));
    QCOMPARE(shown[2].count(qRgb(2, 2, 2)), 1);
    QCOMPARE(shown[2].count(white), 15);
#endif
}

void TestCommands::cancelledRunMovesNoCustomWell()
{
    // A colour added in a cancelled run must not push the next addition
    // along to the second well.
    bool added[2] = {};
    runChooser([&](OpenChooser &d) {
        added[0] = d.addCustom(QColor(0x11, 0x22, 0x33));
        d.reject();
    });
    runChooser([&](OpenChooser &d) {
        added[1] = d.addCustom(QColor(0xab, 0xcd, 0xef));
        d.accept();
    });
    QVERIFY(added[0] && added[1]);
    ColorDialog::CustomColors expected;
    expected.fill(colour::White);
    expected[0] = colour::compose(0xab, 0xcd, 0xef);
    QCOMPARE(f.form->colorDialog()->customColors(), expected);
    QCOMPARE(f.code(), QStringLiteral("#abcdef"));
#ifndef Q_OS_WIN
    QList<QRgb> shown;
    runChooser([&](OpenChooser &d) {
        shown = customShown();
        d.reject();
    });
    QCOMPARE(shown.first(), qRgb(0xab, 0xcd, 0xef));
    QCOMPARE(shown.count(qRgb(255, 255, 255)), 15);
#endif
}

void TestCommands::copyPlaceholder()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("something else"));
    QTest::mouseClick(f.ui().Button2, Qt::LeftButton);
    QCOMPARE(clipboard->text(), QStringLiteral("color code"));
    QLineEdit *edit = f.ui().Edit1;
    QCOMPARE(edit->selectedText(), QStringLiteral("color code"));
    QCOMPARE(edit->text(), QStringLiteral("color code"));
    QVERIFY(edit->isReadOnly());
}

void TestCommands::copyCodeTwice()
{
    f.setBars(255, 0, 128);
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(f.ui().Button2, Qt::LeftButton);
        QCOMPARE(clipboard->text(), QStringLiteral("#ff0080"));
        QCOMPARE(f.ui().Edit1->selectedText(), QStringLiteral("#ff0080"));
    }
    const QMimeData *data = clipboard->mimeData();
    QVERIFY(data->hasText());
    QCOMPARE(data->text().size(), 7);
#ifdef Q_OS_WIN
    // As the system's clipboard holds it: Unicode text, as any program pastes it.
    QVERIFY(OpenClipboard(nullptr));
    const bool unicode = IsClipboardFormatAvailable(CF_UNICODETEXT);
    QString pasted;
    if (HANDLE handle = GetClipboardData(CF_UNICODETEXT)) {
        pasted = QString::fromWCharArray(static_cast<const wchar_t *>(GlobalLock(handle)));
        GlobalUnlock(handle);
    }
    CloseClipboard();
    QVERIFY(unicode);
    QCOMPARE(pasted, QStringLiteral("#ff0080"));
#endif
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
