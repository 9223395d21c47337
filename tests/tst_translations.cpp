// Run with a Japanese locale: Qt's own texts follow it, the window's stay.
#include "adapters.h"
#include "formfixture.h"

#include <QMenu>

class TestTranslations : public QObject
{
    Q_OBJECT
    FormFixture f;

private slots:
    void initTestCase()
    {
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        adapters::installQtTranslations();
    }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void chooserSpeaksJapanese()
    {
        QStringList texts;
        whenChooserOpens([&](QColorDialog *d) {
            for (QPushButton *b : d->findChildren<QPushButton *>())
                texts << b->text();
            d->reject();
        });
        QTest::mouseClick(f.ui().Button1, Qt::LeftButton);
        QVERIFY2(texts.contains(QStringLiteral("キャンセル")), qPrintable(texts.join(u", ")));
        QVERIFY(!texts.contains(QStringLiteral("Cancel")));
    }

    void windowTextsAreUntouched()
    {
        QCOMPARE(f.form->windowTitle(), QStringLiteral(" Huewick"));
        QCOMPARE(f.ui().Edit1->text(), QStringLiteral("color code"));
        QCOMPARE(f.ui().Button2->text(), QStringLiteral("コピー"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
