// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// In Qt's own styles and the third-party ones a Debian desktop commonly has
// (a known set, the same on every machine), the window's bars and code field draw exactly as
// a plain QScrollBar and QLineEdit in the same state, a focused bar shows its
// focus once (the style's own cue, or the style's focus rectangle where it
// has none), and a trough click steps by one. The suite runs at several
// scale factors (QT_SCALE_FACTOR).
#include "formfixture.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Counts the focus frames a style is asked to draw.
class FocusFrameCounter : public QProxyStyle
{
public:
    explicit FocusFrameCounter(const QString &key) : QProxyStyle(QStyleFactory::create(key)) {}
    mutable int frames = 0;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            ++frames;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// What the widget paints, onto a known ground: at fractional scale factors
// some styles leave a device pixel unpainted, which grab() would leave as
// whatever its fresh pixmap's memory held.
QImage picture(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

// Where two pictures differ first, for the failure message.
QByteArray difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height())
            .toUtf8();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first at %1,%2: %3 and %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .toUtf8();
    return {};
}

// Styles that animate a change of state (Adwaita's focus) have settled once
// two pictures in a row of each widget agree; however busy the machine, that
// comes later, not never. Each widget itself: another may cover it in its
// window.
void settle(std::initializer_list<QWidget *> widgets)
{
    auto pictures = [&] {
        QList<QImage> all;
        for (QWidget *widget : widgets)
            all.append(picture(widget));
        return all;
    };
    QList<QImage> last = pictures();
    for (int tries = 0; tries < 100; ++tries) {
        QTest::qWait(100);
        QList<QImage> now = pictures();
        if (now == last)
            return;
        last = std::move(now);
    }
    QFAIL("the pictures never settled");
}

// As a keyboard user gives it: styles that show focus only after keyboard
// navigation (Fusion) show it then.
void giveFocus(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    settle({widget});
}

// Ours and its plain twin paint the same, each with the focus when asked.
void expectSamePicture(QWidget *ours, QWidget *twin, bool focused)
{
    if (focused)
        giveFocus(ours);
    const QImage mine = picture(ours);
    if (focused)
        giveFocus(twin);
    const QImage plain = picture(twin);
    QVERIFY2(mine == plain, difference(mine, plain).constData());
}

// The styles under test, by name, whatever else the machine has installed:
// Qt's own, and adwaita-qt6's and qt6ct's, which scripts/setup.sh installs.
QStringList testedStyles()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("windows11"), QStringLiteral("windowsvista"), QStringLiteral("Windows"),
            QStringLiteral("Fusion")};
#else
    return {QStringLiteral("Fusion"),
            QStringLiteral("Windows"),
            QStringLiteral("Adwaita"),
            QStringLiteral("Adwaita-Dark"),
            QStringLiteral("Adwaita-HighContrast"),
            QStringLiteral("Adwaita-HighContrastInverse"),
            QStringLiteral("HighContrast"),
            QStringLiteral("HighContrastInverse"),
            QStringLiteral("qt6ct-style")};
#endif
}

// Every warning fails a test but one of Wine's: Wine 8.0 calls a window
// that asked for per-monitor awareness version 2 merely per-monitor aware,
// so Qt asks it to scale the frame too, which Wine has not implemented.
// Windows never reports that, and there the rule has no exception.
QRegularExpression anyWarning()
{
#ifdef Q_OS_WIN
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return QRegularExpression(
            QStringLiteral("^(?!EnableNonClientDpiScaling\\(\\) failed for HWND \\S+ \\(120\\) "
                           "\\(Call not implemented\\.\\)$)"));
#endif
    return QRegularExpression(QStringLiteral("."));
}

} // namespace

class TestStyles : public QObject
{
    Q_OBJECT
    FormFixture f;
    // The twins' style where the bars draw in another than the application's.
    std::unique_ptr<QStyle> twinStyle;

    void useStyle(const QString &key)
    {
        QVERIFY2(QStyleFactory::keys().contains(key),
                 qPrintable(key + QLatin1String(" is not installed")));
        QApplication::setStyle(key);
        QVERIFY(f.open());
    }

    // A plain QScrollBar beside the window's bar, set up as the layout sets
    // it, in the application's palette as a bar on a plain window has it.
    QScrollBar *plainTwin(ChannelScrollBar *bar)
    {
        auto *twin = new QScrollBar(Qt::Horizontal, f.form.get());
        const QString barStyle = ChannelScrollBar::barStyleName(QApplication::style()->name());
        if (barStyle != QApplication::style()->name()) {
            twinStyle.reset(QStyleFactory::create(barStyle));
            twin->setStyle(twinStyle.get());
        }
        QPalette application = QApplication::palette(twin);
        application.setResolveMask(~QPalette::ResolveMask(0));
        twin->setPalette(application);
        twin->setRange(bar->minimum(), bar->maximum());
        twin->setSingleStep(bar->singleStep());
        twin->setPageStep(bar->pageStep());
        twin->setValue(bar->value());
        twin->setFocusPolicy(bar->focusPolicy());
        twin->setGeometry(bar->geometry());
        twin->show();
        return twin;
    }

private slots:
    void init() { QTest::failOnWarning(anyWarning()); }
    void cleanup()
    {
        f.close();
        twinStyle.reset();
    }

    void stylesInstalled()
    {
        const QStringList installed = QStyleFactory::keys();
        for (const QString &style : testedStyles())
            QVERIFY2(installed.contains(style),
                     qPrintable(style + QLatin1String(" is not installed")));
    }

    void scaleFactor()
    {
        // The registration says what it runs at; a test of 1.5 that ran at 1 proves nothing.
        const QByteArray wanted = qgetenv("QT_SCALE_FACTOR");
        QVERIFY(!wanted.isEmpty());
        useStyle(testedStyles().constFirst());
        QCOMPARE(f.form->devicePixelRatioF(), wanted.toDouble());
    }

    void barsDrawAsPlain_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        for (const QString &style : testedStyles()) {
            for (int value : {0, 1, 128, 254, 255})
                QTest::newRow(qPrintable(style + QLatin1String(" at ") + QString::number(value)))
                    << style << value << true;
            QTest::newRow(qPrintable(style + QLatin1String(" disabled"))) << style << 40 << false;
        }
    }

    void barsDrawAsPlain()
    {
        QFETCH(QString, style);
        QFETCH(int, value);
        QFETCH(bool, enabled);
        useStyle(style);
        ChannelScrollBar *ours = f.bar(1);
        ours->setValue(value);
        ours->setEnabled(enabled);
        QScrollBar *twin = plainTwin(ours);
        twin->setEnabled(enabled);

        expectSamePicture(ours, twin, false);
    }

    void styles_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &style : testedStyles())
            QTest::newRow(qPrintable(style)) << style;
    }

    // Tab and Shift+Tab through the bars: the focused one, and only that
    // one, looks different from how it looks unfocused.
    void focusShowsOnOneBarAtATime_data() { styles_data(); }
    void focusShowsOnOneBarAtATime()
    {
        QFETCH(QString, style);
        useStyle(style);
        auto tab = [this](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            settle({f.bar(0), f.bar(1), f.bar(2), QApplication::focusWidget()});
        };
        // From the red bar to the chooser button: no bar has the focus.
        for (int i = 0; i < 3; ++i)
            tab(Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), f.ui().Button1);
        QImage unfocused[3];
        for (int i = 0; i < 3; ++i)
            unfocused[i] = picture(f.bar(i));
        for (int focused = 2; focused >= 0; --focused) {
            tab(Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), f.bar(focused));
            for (int i = 0; i < 3; ++i) {
                const QByteArray where = "bar " + QByteArray::number(i) + " with bar " +
                                         QByteArray::number(focused) + " focused";
                if (i == focused)
                    QVERIFY2(picture(f.bar(i)) != unfocused[i], where + ": no focus shown");
                else
                    QVERIFY2(picture(f.bar(i)) == unfocused[i],
                             where + ": " + difference(picture(f.bar(i)), unfocused[i]));
            }
        }
    }

    // The bar shows itself, not only while the pointer is on it. The
    // thinnest drawn here (Adwaita's thumb alone, with no trough) marks one
    // pixel in 36; a plain bar in Windows 11's style, a hairline thumb, one
    // in several hundred.
    void barsShowUnhovered_data() { styles_data(); }
    void barsShowUnhovered()
    {
        QFETCH(QString, style);
        useStyle(style);
        ChannelScrollBar *bar = f.bar(1);
        bar->setValue(128);
        QWidget bare;
        bare.setPalette(bar->palette());
        bare.resize(bar->size());
        settle({bar});
        const QImage drawn = picture(bar);
        const QImage background = picture(&bare);
        qsizetype differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != background.pixel(x, y);
        const qsizetype all = qsizetype(drawn.width()) * drawn.height();
        QVERIFY2(
            differing * 50 > all,
            qPrintable(QStringLiteral("%1 of %2 pixels are the bar's").arg(differing).arg(all)));
    }

    // Where the style shows focus on a plain scroll bar, ours shows exactly
    // that and nothing more.
    void focusedBarKeepsStylesOwnCue_data() { styles_data(); }
    void focusedBarKeepsStylesOwnCue()
    {
        QFETCH(QString, style);
        useStyle(style);
        ChannelScrollBar *ours = f.bar(1);
        QScrollBar *twin = plainTwin(ours);
        const QImage plainUnfocused = picture(twin);
        giveFocus(twin);
        if (picture(twin) == plainUnfocused)
            QSKIP("the style shows no focus on a plain scroll bar");
        expectSamePicture(ours, twin, true);
    }

    void codeFieldDrawsAsPlain_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("selected");
        for (const QString &style : testedStyles()) {
            QTest::newRow(qPrintable(style)) << style << false << false;
            QTest::newRow(qPrintable(style + QLatin1String(" focused"))) << style << true << false;
            QTest::newRow(qPrintable(style + QLatin1String(" copied"))) << style << true << true;
        }
    }

    void codeFieldDrawsAsPlain()
    {
        QFETCH(QString, style);
        QFETCH(bool, focused);
        QFETCH(bool, selected);
        useStyle(style);
        f.setBars(255, 0, 128);
        QLineEdit *edit = f.ui().Edit1;
        auto *twin = new QLineEdit(f.form.get());
        twin->setFont(edit->font());
        twin->setPalette(edit->palette());
        twin->setReadOnly(edit->isReadOnly());
        twin->setText(edit->text());
        twin->setGeometry(edit->geometry());
        twin->show();
        if (selected) {
            QTest::mouseClick(f.ui().Button2, Qt::LeftButton);
            QCOMPARE(edit->selectedText(), QStringLiteral("#ff0080"));
            twin->selectAll();
        }

        expectSamePicture(edit, twin, focused);
    }

    // A newly set text shows from its first character, as a native edit
    // shows it: where a style's frame leaves too little room (Adwaita's), the
    // end is cut, not the start.
    void codeShowsFromItsStart_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("changed");
        for (const QString &style : testedStyles()) {
            QTest::newRow(qPrintable(style + QLatin1String(" at start"))) << style << false;
            QTest::newRow(qPrintable(style + QLatin1String(" after a change"))) << style << true;
        }
    }

    void codeShowsFromItsStart()
    {
        QFETCH(QString, style);
        QFETCH(bool, changed);
        useStyle(style);
        if (changed)
            f.bar(0)->setValue(254);
        QLineEdit *edit = f.ui().Edit1;
        QCOMPARE(edit->cursorPosition(), 0);
        // Fields like ours holding nothing, and only the first character,
        // which fits in any style: where they differ is that character.
        auto twin = [&](const QString &text) {
            auto *field = new QLineEdit(f.form.get());
            field->setFont(edit->font());
            field->setPalette(edit->palette());
            field->setReadOnly(true);
            field->setText(text);
            field->setGeometry(edit->geometry());
            field->show();
            return picture(field);
        };
        const QImage empty = twin(QString()), first = twin(edit->text().left(1)),
                     mine = picture(edit);
        int end = -1;
        for (int x = 0; x < first.width(); ++x)
            for (int y = 0; y < first.height(); ++y)
                if (first.pixel(x, y) != empty.pixel(x, y))
                    end = x;
        QVERIFY(end > 0);
        // Windows' font engine shades a glyph's edge by its neighbour at
        // fractional scale factors: a few pixels may differ, not the glyph.
        int ink = 0, differing = 0;
        for (int x = 0; x <= end; ++x)
            for (int y = 0; y < first.height(); ++y) {
                ink += first.pixel(x, y) != empty.pixel(x, y);
                differing += mine.pixel(x, y) != first.pixel(x, y);
            }
        QVERIFY2(differing * 4 <= ink,
                 qPrintable(QStringLiteral("%1 of the first character's %2 pixels differ")
                                .arg(differing)
                                .arg(ink)));
    }

    // The style is asked for one focus frame on a focused bar, whether it
    // draws its own or not.
    void oneFocusFrame_data() { styles_data(); }
    void oneFocusFrame()
    {
        QFETCH(QString, style);
        useStyle(style);
        ChannelScrollBar *ours = f.bar(0);
        QScrollBar *twin = plainTwin(ours);
        // Both styles draw through the counter.
        auto *counter = new FocusFrameCounter(style);
        std::unique_ptr<QStyle> paging(ChannelScrollBar::withPagingTrough(counter));
        ours->setStyle(paging.get());
        FocusFrameCounter plainCounter(style);
        twin->setStyle(&plainCounter);

        giveFocus(ours);
        counter->frames = 0;
        picture(ours);
        giveFocus(twin);
        plainCounter.frames = 0;
        picture(twin);
        QVERIFY2(plainCounter.frames <= 1, qPrintable(QString::number(plainCounter.frames)));
        QCOMPARE(counter->frames, 1);
        f.close(); // before the styles go
    }

    // The classic style draws its trough in the palette's window colour: on
    // the window's white it would vanish.
    void classicTroughIsNotTheWindowsWhite()
    {
        useStyle(QStringLiteral("Windows"));
        ChannelScrollBar *bar = f.bar(0);
        bar->setValue(128);
        const QImage image = picture(bar);
        const qreal ratio = image.devicePixelRatio();
        const QRect trough = subControlRect(bar, QStyle::SC_ScrollBarSubPage);
        const QRect pixels(trough.topLeft() * ratio, trough.size() * ratio);
        int white = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(!pixels.isEmpty());
        QVERIFY2(white < pixels.width() * pixels.height(), "the trough is all white");
    }

    void troughClickStepsByOne_data() { styles_data(); }

    void troughClickStepsByOne()
    {
        QFETCH(QString, style);
        useStyle(style);
        for (int i = 0; i < 3; ++i) {
            ChannelScrollBar *bar = f.bar(i);
            bar->setValue(100);
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              subControlRect(bar, QStyle::SC_ScrollBarAddPage).center());
            QCOMPARE(bar->value(), 101);
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              subControlRect(bar, QStyle::SC_ScrollBarSubPage).center());
            QCOMPARE(bar->value(), 100);
            // Far from the slider too, where a jumping style would land far away.
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              subControlRect(bar, QStyle::SC_ScrollBarAddPage).topRight() +
                                  QPoint(-2, 2));
            QCOMPARE(bar->value(), 101);
        }
        QVERIFY(f.consistent());
    }
};

int main(int argc, char *argv[])
{
    // Wine hands no QT_ variable to a Windows program, so the Wine runner
    // names the scale factor under a name of our own.
    if (qEnvironmentVariableIsSet("HUEWICK_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", qgetenv("HUEWICK_SCALE_FACTOR"));
    QApplication app(argc, argv);
    TestStyles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_styles.moc"
