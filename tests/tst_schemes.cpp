// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The window's texts are legible in whatever scheme it is drawn in, measured
// from its pixels: the buttons' captions as the scheme's own push buttons
// draw theirs, the letters and the code field in the title bar's colour
// while that stands out 2:1 from their face and in the face's own text
// colour where it does not. And after a change of the application's palette
// or style while it is open, the window draws as a fresh start would.
//
// legibleOnTheDesktop checks the desktop the test was started in; the
// real-window scripts start it in dark and mid-grey schemes.
#include "desktopcolours.h"
#include "formfixture.h"

#include <QHash>
#include <QStyleFactory>

namespace {

// A dark scheme as a user or a desktop sets it, with a selection colour too
// close to the field's face to be read on it.
QPalette darkPalette()
{
    QPalette dark;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
        dark.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
        dark.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
        dark.setColor(group, QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(group, QPalette::Highlight, QColor(0x4a, 0x4a, 0x6a));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(0x60, 0x60, 0x60));
        dark.setColor(group, QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
        dark.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        dark.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    return dark;
}

// What the window shows in a part of it, onto a known ground.
QImage picture(QWidget *form, const QRect &area)
{
    const qreal ratio = form->devicePixelRatioF();
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    form->render(&image, QPoint(), QRegion(area));
    return image;
}

// The face is the most common colour along the top and bottom rows round a
// text (a dense CJK caption can outnumber its face inside), the text the
// pixel that stands out from it most.
struct Measured
{
    QColor face, text;
    double contrast = 1;
};

Measured measure(const QImage &image)
{
    QHash<QRgb, int> counts, edge;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
            if (y == 0 || y == image.height() - 1)
                ++edge[image.pixel(x, y)];
        }
    Measured m;
    int most = 0;
    for (auto it = edge.cbegin(); it != edge.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            m.face = QColor(it.key());
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double contrast = desktop::contrastRatio(QColor(it.key()), m.face);
        if (contrast > m.contrast) {
            m.contrast = contrast;
            m.text = QColor(it.key());
        }
    }
    return m;
}

QByteArray describe(const Measured &m)
{
    return QStringLiteral("text %1 on %2, %3:1")
        .arg(m.text.name(), m.face.name())
        .arg(m.contrast, 0, 'f', 2)
        .toUtf8();
}

// Where a widget's text is drawn, in the window: a button's caption is
// centred; the field's text starts inside its frame, and the letters fill
// their labels.
QRect textArea(QWidget *widget)
{
    const QRect r = widget->geometry();
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text + QSize(2, 6), r);
    }
    if (qobject_cast<QLineEdit *>(widget))
        return r.adjusted(4, 4, -4, -4);
    return r;
}

// The window's texts, each checked on its own.
const char *const textNames[] = {"Label1", "Label2", "Label3", "Edit1", "Button1", "Button2"};

} // namespace

class TestSchemes : public QObject
{
    Q_OBJECT
    FormFixture f;
    QString m_style;
    QPalette m_palette;

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : textNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The checks for one text of the open window.
    void checkLegible(const QString &name)
    {
        auto *widget = f.form->findChild<QWidget *>(name);
        QVERIFY(widget);
        const QRect area = textArea(widget);
        const Measured ours = measure(picture(f.form.get(), area));
        const QPalette desktop = QApplication::palette(widget);
        qInfo("%s: %s", qPrintable(name), describe(ours).constData());

        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // A plain push button of the same size, caption and face, in the
            // desktop's palette, shows the scheme's own button text as the
            // style draws it (Windows 11's style draws its own shade of it).
            auto *plain = new QPushButton(button->text(), f.form.get());
            QPalette scheme = desktop;
            scheme.setResolveMask(~QPalette::ResolveMask(0));
            plain->setPalette(scheme);
            plain->setFont(button->font());
            plain->setGeometry(button->geometry());
            button->hide();
            plain->show();
            const Measured own = measure(picture(f.form.get(), area));
            delete plain;
            button->show();
            QVERIFY2(
                qAbs(ours.contrast - own.contrast) <= 0.05 * own.contrast,
                QByteArray(describe(ours) + ", a plain button's " + describe(own)).constData());
            QVERIFY2(qAbs(ours.text.lightness() - own.text.lightness()) <= 24,
                     QByteArray(describe(ours) + ", a plain button's " + describe(own) +
                                ", button text " +
                                desktop.color(QPalette::ButtonText).name().toLatin1())
                         .constData());
            return;
        }

        QVERIFY2(ours.contrast >= 2.0, describe(ours).constData());
        const bool label = qobject_cast<QLabel *>(widget);
        if (label)
            QCOMPARE(ours.face, QColor(Qt::white)); // the form's own
        const QColor caption = desktop::activeCaptionColor(desktop);
        const QColor own =
            label ? QColor(Qt::black) : desktop.color(QPalette::Active, QPalette::Text);
        const bool captionLegible = desktop::contrastRatio(caption, ours.face) >= 2.0;
        // In the colour the rule chose: drawn in it outright, the text looks
        // the same. Where the caption colour is legible, that is the window
        // as it was always drawn.
        const QColor expected = captionLegible ? caption : own;
        const QPalette shown = widget->palette();
        QPalette redrawn = shown;
        redrawn.setColor(label ? QPalette::WindowText : QPalette::Text, expected);
        const QImage before = picture(f.form.get(), area);
        widget->setPalette(redrawn);
        const QImage after = picture(f.form.get(), area);
        widget->setPalette(shown);
        QVERIFY2(before == after,
                 qPrintable(QStringLiteral("not drawn in %1 (caption %2 is %3:1 on its face)")
                                .arg(expected.name(), caption.name())
                                .arg(desktop::contrastRatio(caption, ours.face), 0, 'f', 2)));
    }

private slots:
    void initTestCase()
    {
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
    }

    void cleanup()
    {
        f.close();
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }

    // WCAG 2's ratio for pairs whose value is known, and the side of 2:1
    // on which the caption rule puts each: caption colour or face text.
    void contrastRatioKnownValues_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("captionKept");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0 << true;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0 << true;
        QTest::newRow("a colour on itself") << QColor(0x308cc6) << QColor(0x308cc6) << 1.0 << false;
        // Windows' default active caption on the form's white.
        QTest::newRow("#99B4D1 on white") << QColor(0x99b4d1) << QColor(Qt::white) << 2.14 << true;
        QTest::newRow("#99B4D1 on #AAAAAA")
            << QColor(0x99b4d1) << QColor(0xaaaaaa) << 1.08 << false;
        // The lightest grey that passes WCAG AA for body text on white.
        QTest::newRow("#767676 on white") << QColor(0x767676) << QColor(Qt::white) << 4.54 << true;
    }
    void contrastRatioKnownValues()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, face);
        QFETCH(double, ratio);
        QFETCH(bool, captionKept);
        const double got = desktop::contrastRatio(text, face);
        QVERIFY2(qAbs(got - ratio) < 0.01, qPrintable(QString::number(got, 'f', 3)));
        QCOMPARE(desktop::contrastRatio(face, text), got);
        QCOMPARE(desktop::captionTextColor(text, face, Qt::red),
                 captionKept ? text : QColor(Qt::red));
    }

    void legibleOnTheDesktop_data() { texts_data(); }
    void legibleOnTheDesktop()
    {
        QFETCH(QString, name);
        QVERIFY(f.open());
        checkLegible(name);
    }

    // Qt's own styles in their own colours, and a dark palette set in the
    // program, as a desktop's high-contrast or dark setting reaches it.
    void legibleInEveryScheme_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QStringList styles = {QStringLiteral("Fusion"), QStringLiteral("Windows")};
#ifdef Q_OS_WIN
        styles << QStringLiteral("windowsvista") << QStringLiteral("windows11");
#endif
        for (const QString &style : styles)
            for (const bool dark : {false, true})
                for (const char *name : textNames)
                    QTest::addRow("%s%s %s", qPrintable(style), dark ? " dark" : "", name)
                        << style << dark << QString::fromLatin1(name);
    }

    void legibleInEveryScheme()
    {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        QVERIFY(QStyleFactory::keys().contains(style));
        QApplication::setStyle(style);
        if (dark)
            QApplication::setPalette(darkPalette());
        QVERIFY(f.open());
        checkLegible(name);
    }

    // Each change while the window is open, then the same window made fresh.
    void changeWhileOpenMatchesFreshStart_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("back");
        QTest::newRow("dark palette") << QString() << true << false;
        QTest::newRow("dark palette and back") << QString() << true << true;
        QTest::newRow("Windows style") << QStringLiteral("Windows") << false << false;
        QTest::newRow("Windows style, dark palette") << QStringLiteral("Windows") << true << false;
        QTest::newRow("Fusion style, dark and back") << QStringLiteral("Fusion") << true << true;
    }

    void changeWhileOpenMatchesFreshStart()
    {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        QFETCH(bool, back);
        QVERIFY(f.open());
        f.setBars(200, 40, 90);
        auto change = [&] {
            if (!style.isEmpty())
                QApplication::setStyle(style);
            if (dark)
                QApplication::setPalette(darkPalette());
            if (back)
                QApplication::setPalette(m_palette);
        };
        change();
        QCoreApplication::processEvents();
        const QImage live = picture(f.form.get(), f.form->rect());

        f.close();
        QVERIFY(f.open());
        f.setBars(200, 40, 90);
        QCoreApplication::processEvents();
        const QImage fresh = picture(f.form.get(), f.form->rect());
        if (live != fresh) {
            // Which part differs, for the failure message.
            for (QWidget *child :
                 f.form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const QRect r = child->geometry();
                if (live.copy(r) != fresh.copy(r))
                    qWarning("%s differs", qPrintable(child->objectName()));
            }
        }
        QVERIFY(live == fresh);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestSchemes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_schemes.moc"
