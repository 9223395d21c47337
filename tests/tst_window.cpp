// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The main window: its layout at start, and every way a slider moves.
#include "accessiblecodefield.h"
#include "codefield.h"
#include "designfonts.h"
#include "desktopcolours.h"
#include "formfixture.h"
#include "handlers.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QProxyStyle>
#include <QStyleFactory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A style that makes a trough click jump to the click point, as KDE's does.
class JumpingTroughStyle : public QProxyStyle
{
public:
    JumpingTroughStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
    FormFixture f;

private slots:
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void startsWithPlaceholderAndWhite();
    void windowFrame();
#ifdef Q_OS_WIN
    void systemStyle();
    void perMonitorDpi();
#endif
    void controls_data();
    void controls();
    void captionColourOnTexts();
    void fontsResolveToSubstitutes_data();
    void fontsResolveToSubstitutes();
    void installedFace_data();
    void installedFace();
    void focusStartsOnRedAndTabCycles();
    void accessibleWindow();
    void accessibleNames_data();
    void accessibleNames();
    void accessibleCodeText_data();
    void accessibleCodeText();
    void accessibleCodeSelection();
    void accessibleCodeFieldByClass();

    void barsCompose_data();
    void barsCompose();
    void keys_data();
    void keys();
    void arrowButtons_data();
    void arrowButtons();
    void troughClickStepsByOne_data();
    void troughClickStepsByOne();
    void troughClickStepsByOneWhateverTheStyle();
    void holdingInTroughRepeats();
    void dragUpdatesAtEveryPosition();
    void changeEventOnlyOnNewPosition();

    void escapedExceptionIsReported();
};

void TestWindow::startsWithPlaceholderAndWhite()
{
    QCoreApplication::processEvents();
    QCOMPARE(f.code(), QStringLiteral("color code"));
    QCOMPARE(f.swatch(), colour::White);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(f.bar(i)->minimum(), 0);
        QCOMPARE(f.bar(i)->maximum(), 255);
        QCOMPARE(f.bar(i)->value(), 255);
        QCOMPARE(f.bar(i)->singleStep(), 1);
        QCOMPARE(f.bar(i)->pageStep(), 1);
    }
    QVERIFY(f.ui().Edit1->isReadOnly());
}

void TestWindow::windowFrame()
{
    TForm1 *w = f.form.get();
    QCOMPARE(w->windowTitle(), QStringLiteral(" Huewick"));
    QCOMPARE(w->size(), QSize(383, 379));
    QCOMPARE(w->minimumSize(), QSize(383, 379));
    QCOMPARE(w->maximumSize(), QSize(383, 379));
    QCOMPARE(w->pos(), QPoint(244, 179));
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(w->autoFillBackground());
}

#ifdef Q_OS_WIN
// The style Qt picks for the running Windows ships with the program: Windows
// 11's own from its first build on, the Vista style before it. Without its
// plugin Qt would fall back to the plain Windows style.
void TestWindow::systemStyle()
{
    const bool eleven = QOperatingSystemVersion::current() >= QOperatingSystemVersion::Windows11;
    QCOMPARE(QApplication::style()->name(),
             eleven ? QStringLiteral("windows11") : QStringLiteral("windowsvista"));
}

// Windows tells the program each monitor's scale and leaves the drawing to
// it, rather than scaling a 96-dpi picture up blurred.
void TestWindow::perMonitorDpi()
{
    QCOMPARE(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
             DPI_AWARENESS_PER_MONITOR_AWARE);
}
#endif

void TestWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size"); // empty where the control sizes itself
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    const QString bar = QStringLiteral("バーは動かせます");
    QTest::newRow("Label1") << "Label1" << QPoint(24, 237) << QSize() << "R" << QString();
    QTest::newRow("Label2") << "Label2" << QPoint(24, 268) << QSize() << "G" << QString();
    QTest::newRow("Label3") << "Label3" << QPoint(24, 300) << QSize() << "B" << QString();
    QTest::newRow("ScrollBar1") << "ScrollBar1" << QPoint(48, 240) << QSize(313, 17) << QString()
                                << bar;
    QTest::newRow("ScrollBar2") << "ScrollBar2" << QPoint(48, 272) << QSize(313, 17) << QString()
                                << bar;
    QTest::newRow("ScrollBar3") << "ScrollBar3" << QPoint(48, 304) << QSize(313, 17) << QString()
                                << bar;
    QTest::newRow("Button1") << "Button1" << QPoint(24, 336) << QSize(121, 25)
                             << QStringLiteral("カラーダイアログ")
                             << QStringLiteral("カラーダイアログも使えます");
    QTest::newRow("Panel1") << "Panel1" << QPoint(16, 16) << QSize(353, 209) << QString()
                            << QString();
    QTest::newRow("Edit1") << "Edit1" << QPoint(160, 336) << QSize() << "color code" << QString();
    QTest::newRow("Button2") << "Button2" << QPoint(264, 336) << QSize(96, 25)
                             << QStringLiteral("コピー")
                             << QStringLiteral("クリックすると、codeをコピーできます");
}

void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    auto *widget = f.form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), f.form.get());
    QCOMPARE(widget->pos(), topLeft);
    if (size.isValid())
        QCOMPARE(widget->size(), size);
    else if (qobject_cast<QLineEdit *>(widget))
        QCOMPARE(widget->size(), QSize(89, widget->sizeHint().height())); // height follows the font
    else
        QCOMPARE(widget->size(), widget->sizeHint()); // the letters follow their text
    QCOMPARE(widget->toolTip(), toolTip);
    QString shown;
    if (auto *label = qobject_cast<QLabel *>(widget))
        shown = label->text();
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        shown = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        shown = edit->text();
    QCOMPARE(shown, text);
}

void TestWindow::captionColourOnTexts()
{
    const QColor caption = desktop::activeCaptionColor(f.form->palette());
    QVERIFY(caption.isValid());
    const Ui::TForm1 &ui = f.ui();
    for (QWidget *w : std::initializer_list<QWidget *>{ui.Label1, ui.Label2, ui.Label3})
        QCOMPARE(w->palette().color(QPalette::WindowText), caption);
    QCOMPARE(ui.Edit1->palette().color(QPalette::Text), caption);
    // The buttons' captions are the desktop's button text, as system push
    // buttons draw theirs.
    const QColor buttonText = QApplication::palette(ui.Button1).color(QPalette::ButtonText);
    QVERIFY(buttonText != caption);
    QCOMPARE(ui.Button1->palette().color(QPalette::ButtonText), buttonText);
    QCOMPARE(ui.Button2->palette().color(QPalette::ButtonText), buttonText);
    // The rest of the palette still follows the window.
    QCOMPARE(ui.Label1->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestWindow::fontsResolveToSubstitutes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("window") << "Form1"
                            << "IPAPGothic" << 12;
    QTest::newRow("Label1") << "Label1"
                            << "Comic Neue" << 16;
    QTest::newRow("Label3") << "Label3"
                            << "Comic Neue" << 16;
    QTest::newRow("Button1") << "Button1"
                             << "IPAPGothic" << 12;
    QTest::newRow("Edit1") << "Edit1"
                           << "Comic Neue" << 16;
    QTest::newRow("Button2") << "Button2"
                             << "IPAGothic" << 12;
}

void TestWindow::fontsResolveToSubstitutes()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    auto *widget = name == u"Form1" ? f.form.get() : f.form->findChild<QWidget *>(name);
    QVERIFY(widget);
    // Asked for by name, so Qt never searches for a fallback.
    QCOMPARE(widget->font().families().value(0), family);
    const QFontInfo info(widget->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixelSize);
    QVERIFY(!info.bold() && !info.italic());
}

void TestWindow::installedFace_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("face");
    const QStringList linux =
        QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAGothic"), QStringLiteral("Comic Neue")};
    QTest::newRow("P Gothic") << "ＭＳ Ｐゴシック" << linux << "IPAPGothic";
    QTest::newRow("Gothic") << "ＭＳ ゴシック" << linux << "IPAGothic";
    QTest::newRow("Comic") << "Comic Sans MS" << linux << "Comic Neue";
    QTest::newRow("any case") << "comic sans ms" << linux << "Comic Neue";
    QTest::newRow("design face installed")
        << "Comic Sans MS"
        << QStringList{QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")}
        << "Comic Sans MS";
    QTest::newRow("no stand-in installed")
        << "ＭＳ Ｐゴシック" << QStringList{QStringLiteral("DejaVu Sans")} << "ＭＳ Ｐゴシック";
    QTest::newRow("face of no design") << "DejaVu Sans" << linux << "DejaVu Sans";
}

void TestWindow::installedFace()
{
    QFETCH(QString, design);
    QFETCH(QStringList, installed);
    QFETCH(QString, face);
    QCOMPARE(DesignFonts::installedFace(design, installed), face);
}

void TestWindow::focusStartsOnRedAndTabCycles()
{
    const Ui::TForm1 &ui = f.ui();
    QCOMPARE(QApplication::focusWidget(), ui.ScrollBar1);
    const QList<QWidget *> order = {ui.ScrollBar2, ui.ScrollBar3, ui.Button1,   ui.Edit1,
                                    ui.Button2,    ui.ScrollBar1, ui.ScrollBar2};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), ui.ScrollBar1);
}

void TestWindow::accessibleWindow()
{
    // A window (AT-SPI's frame) that a screen reader announces by its caption.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(f.form.get());
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Window);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral(" Huewick"));
    QVERIFY(a->state().active);
    // Its children are still the controls.
    QCOMPARE(a->childCount(), 10);
    QCOMPARE(a->indexOfChild(QAccessible::queryAccessibleInterface(f.ui().ScrollBar1)) >= 0, true);
}

void TestWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description"); // where none is set, the tooltip
    const QString bar = QStringLiteral("バーは動かせます");
    QTest::newRow("ScrollBar1") << "ScrollBar1"
                                << "R" << bar;
    QTest::newRow("ScrollBar2") << "ScrollBar2"
                                << "G" << bar;
    QTest::newRow("ScrollBar3") << "ScrollBar3"
                                << "B" << bar;
    QTest::newRow("Panel1") << "Panel1" << QStringLiteral("色見本")
                            << QStringLiteral("スライダーかカラーダイアログで選んだ色");
    QTest::newRow("Edit1") << "Edit1" << QStringLiteral("カラーコード")
                           << QStringLiteral("見本の色のカラーコード");
    QTest::newRow("Button2") << "Button2" << QStringLiteral("コピー")
                             << QStringLiteral("クリックすると、codeをコピーできます");
}

void TestWindow::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);
    auto *widget = f.form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), accessibleName);
    QCOMPARE(a->text(QAccessible::Description), description);
}

// What a screen reader asks of the code field, the way Orca asks it: by
// line, word, sentence or character at, before and after an offset (-1 is
// the end, -2 the cursor), each answered whole and at once.
void TestWindow::accessibleCodeText_data()
{
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<int>("where"); // -1 before, 0 at, 1 after
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QString code = QStringLiteral("#feffff"), placeholder = QStringLiteral("color code");
    const int line = QAccessible::LineBoundary, word = QAccessible::WordBoundary,
              sentence = QAccessible::SentenceBoundary, character = QAccessible::CharBoundary,
              paragraph = QAccessible::ParagraphBoundary;
    QTest::newRow("line at start") << false << 0 << 0 << line << code << 0 << 7;
    QTest::newRow("line at the end") << false << 0 << 7 << line << code << 0 << 7;
    QTest::newRow("line at the cursor") << false << 0 << -2 << line << code << 0 << 7;
    QTest::newRow("paragraph at -1") << false << 0 << -1 << paragraph << code << 0 << 7;
    QTest::newRow("sentence at the end") << false << 0 << 7 << sentence << code << 0 << 7;
    QTest::newRow("word at start") << false << 0 << 0 << word << code << 0 << 7;
    QTest::newRow("word inside") << false << 0 << 4 << word << code << 0 << 7;
    QTest::newRow("word at the end") << false << 0 << 7 << word << code << 0 << 7;
    QTest::newRow("last character")
        << false << 0 << 6 << character << QStringLiteral("f") << 6 << 7;
    QTest::newRow("no character at the end")
        << false << 0 << 7 << character << QString() << -1 << -1;
    QTest::newRow("character before the end")
        << false << -1 << 7 << character << QStringLiteral("f") << 6 << 7;
    QTest::newRow("no line before") << false << -1 << 3 << line << QString() << -1 << -1;
    QTest::newRow("no line after") << false << 1 << 3 << line << QString() << -1 << -1;
    QTest::newRow("no word after") << false << 1 << 0 << word << QString() << -1 << -1;
    QTest::newRow("past the end") << false << 0 << 8 << line << QString() << -1 << -1;
    QTest::newRow("placeholder line") << true << 0 << 0 << line << placeholder << 0 << 10;
    QTest::newRow("placeholder first word")
        << true << 0 << 2 << word << QStringLiteral("color ") << 0 << 6;
    QTest::newRow("placeholder at the blank")
        << true << 0 << 5 << word << QStringLiteral("color ") << 0 << 6;
    QTest::newRow("placeholder second word")
        << true << 0 << 6 << word << QStringLiteral("code") << 6 << 10;
    QTest::newRow("placeholder last word at the end")
        << true << 0 << 10 << word << QStringLiteral("code") << 6 << 10;
    QTest::newRow("placeholder word after")
        << true << 1 << 1 << word << QStringLiteral("code") << 6 << 10;
    QTest::newRow("placeholder word before")
        << true << -1 << 7 << word << QStringLiteral("color ") << 0 << 6;
}

void TestWindow::accessibleCodeText()
{
    QFETCH(bool, placeholder);
    QFETCH(int, where);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    if (!placeholder)
        f.bar(0)->setValue(254);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(f.ui().Edit1);
    QVERIFY(field && field->textInterface());
    QAccessibleTextInterface *t = field->textInterface();
    QCOMPARE(t->characterCount(), placeholder ? 10 : 7);
    QCOMPARE(t->text(0, t->characterCount()), f.code());
    const auto type = QAccessible::TextBoundaryType(boundary);
    int s = -9, e = -9;
    const QString got = where < 0   ? t->textBeforeOffset(offset, type, &s, &e)
                        : where > 0 ? t->textAfterOffset(offset, type, &s, &e)
                                    : t->textAtOffset(offset, type, &s, &e);
    QCOMPARE(got, text);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
}

// The field as a read-only text: its value, its state, and the selection
// the copy button makes, which a screen reader announces.
void TestWindow::accessibleCodeSelection()
{
    f.setBars(255, 0, 128);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(f.ui().Edit1);
    QVERIFY(field && field->textInterface());
    QCOMPARE(field->role(), QAccessible::EditableText);
    QVERIFY(field->state().readOnly);
    QVERIFY(!field->state().editable);
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("#ff0080"));
    QAccessibleTextInterface *t = field->textInterface();
    QCOMPARE(t->selectionCount(), 0);
    QTest::mouseClick(f.ui().Button2, Qt::LeftButton);
    QCOMPARE(t->selectionCount(), 1);
    int s = -1, e = -1;
    t->selection(0, &s, &e);
    QCOMPARE(t->text(s, e), QStringLiteral("#ff0080"));
    // Each character's box lies inside the field, left to right.
    const QRect inside(f.ui().Edit1->mapToGlobal(QPoint(0, 0)), f.ui().Edit1->size());
    int left = inside.left();
    for (int i = 0; i < t->characterCount(); ++i) {
        const QRect box = t->characterRect(i);
        QVERIFY2(inside.contains(box), qPrintable(QString::number(i)));
        QVERIFY(box.left() >= left);
        left = box.right();
        QCOMPARE(t->offsetAtPoint(box.center()),
                 i + (box.center().x() >= box.left() + box.width() / 2));
    }
}

// The interface follows the field's class, whatever the layout names it; a
// plain line edit keeps Qt's own.
void TestWindow::accessibleCodeFieldByClass()
{
    QVERIFY(
        dynamic_cast<AccessibleCodeField *>(QAccessible::queryAccessibleInterface(f.ui().Edit1)));
    CodeField renamed(QStringLiteral("#feffff"));
    renamed.setObjectName(QStringLiteral("CodeField2"));
    QVERIFY(dynamic_cast<AccessibleCodeField *>(QAccessible::queryAccessibleInterface(&renamed)));
    QLineEdit plain(QStringLiteral("#feffff"));
    plain.setObjectName(QStringLiteral("Edit1"));
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(&plain);
    QVERIFY(own && !dynamic_cast<AccessibleCodeField *>(own));
}

void TestWindow::barsCompose_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("code");
    QTest::newRow("red one left") << 254 << 255 << 255 << "#feffff";
    QTest::newRow("green alone") << 255 << 0 << 255 << "#ff00ff";
    QTest::newRow("blue alone") << 255 << 255 << 128 << "#ffff80";
    QTest::newRow("black") << 0 << 0 << 0 << "#000000";
    QTest::newRow("pink") << 255 << 0 << 128 << "#ff0080";
    QTest::newRow("every letter lower-cased") << 0xab << 0xcd << 0xef << "#abcdef";
    QTest::newRow("low values keep zeros") << 1 << 2 << 3 << "#010203";
}

void TestWindow::barsCompose()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(QString, code);
    f.setBars(r, g, b);
    QCOMPARE(f.code(), code);
    QCOMPARE(f.swatch(), colour::compose(r, g, b));
}

void TestWindow::keys_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("Left") << 0 << int(Qt::Key_Left) << 100 << 99;
    QTest::newRow("Up") << 1 << int(Qt::Key_Up) << 100 << 99;
    QTest::newRow("Right") << 2 << int(Qt::Key_Right) << 100 << 101;
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << 100 << 101;
    QTest::newRow("PageUp") << 1 << int(Qt::Key_PageUp) << 100 << 99;
    QTest::newRow("PageDown") << 2 << int(Qt::Key_PageDown) << 100 << 101;
    QTest::newRow("Home") << 0 << int(Qt::Key_Home) << 100 << 0;
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 100 << 255;
    QTest::newRow("Left at 0") << 2 << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("Right at 255") << 0 << int(Qt::Key_Right) << 255 << 255;
    QTest::newRow("from start, Left") << 0 << int(Qt::Key_Left) << 255 << 254;
}

void TestWindow::keys()
{
    QFETCH(int, bar);
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    ChannelScrollBar *target = f.bar(bar);
    target->setValue(from);
    target->setFocus();
    QSignalSpy changed(target, &QScrollBar::valueChanged);
    const colour::Value before = f.swatch();

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(target->value(), to);
    QCOMPARE(changed.size(), from == to ? 0 : 1);
    if (from != to)
        QVERIFY(f.consistent());
    else
        QCOMPARE(f.swatch(), before);
}

void TestWindow::arrowButtons_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("left arrow") << int(QStyle::SC_ScrollBarSubLine) << 100 << 99;
    QTest::newRow("right arrow") << int(QStyle::SC_ScrollBarAddLine) << 100 << 101;
    QTest::newRow("left arrow at 0") << int(QStyle::SC_ScrollBarSubLine) << 0 << 0;
}

void TestWindow::arrowButtons()
{
    QFETCH(int, part);
    QFETCH(int, from);
    QFETCH(int, to);
    ChannelScrollBar *target = f.bar(1);
    target->setValue(from);
    const QRect arrow = subControlRect(target, QStyle::SubControl(part));
    QVERIFY(!arrow.isEmpty());
    QTest::mouseClick(target, Qt::LeftButton, {}, arrow.center());
    QCOMPARE(target->value(), to);
    QVERIFY(f.consistent());
}

void TestWindow::troughClickStepsByOne_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("to");
    QTest::newRow("left of thumb") << int(QStyle::SC_ScrollBarSubPage) << 99;
    QTest::newRow("right of thumb") << int(QStyle::SC_ScrollBarAddPage) << 101;
}

void TestWindow::troughClickStepsByOne()
{
    QFETCH(int, part);
    QFETCH(int, to);
    ChannelScrollBar *target = f.bar(2);
    target->setValue(100);
    const QRect trough = subControlRect(target, QStyle::SubControl(part));
    QVERIFY(trough.width() > 10);
    // Far from the thumb, where a jumping bar would land far away.
    const QPoint farEnd = part == QStyle::SC_ScrollBarSubPage
                              ? trough.center() - QPoint(trough.width() / 3, 0)
                              : trough.center() + QPoint(trough.width() / 3, 0);
    QTest::mouseClick(target, Qt::LeftButton, {}, farEnd);
    QCOMPARE(target->value(), to);
    QVERIFY(f.consistent());

    // The middle button does nothing in the trough, as on Windows.
    QTest::mouseClick(target, Qt::MiddleButton, {}, farEnd);
    QCOMPARE(target->value(), to);
}

void TestWindow::troughClickStepsByOneWhateverTheStyle()
{
    const QPoint nearRightEnd(250, 8);

    // The fixture style makes a plain scroll bar jump...
    QScrollBar plain(Qt::Horizontal);
    JumpingTroughStyle jumping;
    plain.setStyle(&jumping);
    plain.setRange(0, 255);
    plain.setPageStep(1);
    plain.resize(313, 17);
    plain.setValue(100);
    QTest::mouseClick(&plain, Qt::LeftButton, {}, nearRightEnd);
    QVERIFY(plain.value() > 150);

    // ...but not one of ours.
    ChannelScrollBar *ours = f.bar(0);
    std::unique_ptr<QStyle> wrapped(ChannelScrollBar::withPagingTrough(new JumpingTroughStyle));
    ours->setStyle(wrapped.get());
    ours->setValue(100);
    QTest::mouseClick(ours, Qt::LeftButton, {}, nearRightEnd);
    QCOMPARE(ours->value(), 101);
    QVERIFY(f.consistent());
    f.close(); // before the style goes
}

void TestWindow::holdingInTroughRepeats()
{
    ChannelScrollBar *target = f.bar(0);
    target->setValue(10);
    const QRect trough = subControlRect(target, QStyle::SC_ScrollBarAddPage);
    QSignalSpy changed(target, &QScrollBar::valueChanged);
    QTest::mousePress(target, Qt::LeftButton, {}, trough.center());
    QCOMPARE(target->value(), 11);
    QTRY_VERIFY_WITH_TIMEOUT(target->value() >= 14, 3000);
    QTest::mouseRelease(target, Qt::LeftButton, {}, trough.center());
    const int released = target->value();
    QTest::qWait(200);
    QCOMPARE(target->value(), released);
    // One step at a time, each raising its own change.
    QCOMPARE(changed.size(), released - 10);
    QVERIFY(f.consistent());
}

void TestWindow::dragUpdatesAtEveryPosition()
{
    ChannelScrollBar *target = f.bar(1);
    target->setValue(0);
    struct Seen
    {
        int value;
        QString code;
        colour::Value swatch;
    };
    QList<Seen> seen;
    // Connected after the window's own handler, so it sees what that left.
    connect(target, &QScrollBar::valueChanged, this, [&](int value) {
        seen.append({value, f.code(), f.swatch()});
    });

    const QPoint grab = subControlRect(target, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(target, Qt::LeftButton, {}, grab);
    for (int dx = 4; dx <= 200; dx += 4)
        QTest::mouseMove(target, grab + QPoint(dx, 0));
    QVERIFY2(seen.size() > 20, "the bar moved while the thumb was dragged, not only on release");
    const qsizetype beforeRelease = seen.size();
    QTest::mouseRelease(target, Qt::LeftButton, {}, grab + QPoint(200, 0));
    QVERIFY(seen.size() - beforeRelease <= 1);

    int last = 0;
    for (const Seen &s : seen) {
        QVERIFY(s.value > last);
        last = s.value;
        const colour::Value expected = colour::compose(255, s.value, 255);
        QCOMPARE(s.swatch, expected);
        QCOMPARE(s.code, colour::ColorToCode(expected).toLower());
    }
    QVERIFY(f.consistent());
}

void TestWindow::changeEventOnlyOnNewPosition()
{
    QSignalSpy changed(f.bar(0), &QScrollBar::valueChanged);
    f.bar(0)->setValue(255);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f.code(), QStringLiteral("color code"));
    f.bar(0)->setValue(17);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.code(), QStringLiteral("#11ffff"));
}

void TestWindow::escapedExceptionIsReported()
{
    // Read inside the box's modal loop and checked after it: a check that
    // failed inside would leave the box open.
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    auto readAndDismiss = [&] {
        QMessageBox *box = nullptr;
        if (!QTest::qWaitFor([&box] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box != nullptr;
            }))
            return;
        shown = box->text();
        icon = box->icon();
        box->accept();
    };

    QTimer::singleShot(0, this, readAndDismiss);
    handlers::run(f.form.get(), [] { throw std::runtime_error("disk on fire"); });
    QCOMPARE(shown, QStringLiteral("disk on fire"));
    QCOMPARE(icon, QMessageBox::Critical);

    QTimer::singleShot(0, this, readAndDismiss);
    handlers::run(f.form.get(), [] { throw 42; });
    QCOMPARE(shown, QStringLiteral("Unknown exception"));

    // The program goes on.
    f.bar(2)->setValue(0);
    QCOMPARE(f.code(), QStringLiteral("#ffff00"));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
