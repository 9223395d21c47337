// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Driven by settings_untouched.sh, which seeds QtProject.conf with custom
// colours in a private HOME and checks afterwards that nothing changed.
#include "formfixture.h"

class TestSettingsUntouched : public QObject
{
    Q_OBJECT
    FormFixture f;

private slots:
    void seededCustomColoursNeverShownAndNothingWritten()
    {
        QVERIFY(qEnvironmentVariableIsSet("HUEWICK_SEEDED"));
        QVERIFY(f.open());
        QList<QRgb> shown;
        bool added = false;
        const auto watch = whenChooserRuns([&](OpenChooser &d) {
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                shown.append(QColorDialog::customColor(i).rgb());
            added = d.addCustom(QColor(0x12, 0x34, 0x56));
            d.accept();
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        QVERIFY(added);
        QCOMPARE(shown, QList<QRgb>(16, qRgb(255, 255, 255)));
        QCOMPARE(f.form->colorDialog()->customColors()[0], colour::compose(0x12, 0x34, 0x56));
        // Destroying the dialog is when Qt would write its colours back.
        f.close();
    }
};

QTEST_MAIN(TestSettingsUntouched)
#include "tst_settings_untouched.moc"
