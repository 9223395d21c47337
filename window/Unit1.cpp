// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "Unit1.h"

#include "accessiblecodefield.h"
#include "channelscrollbar.h"
#include "colordialog.h"
#include "colour.h"
#include "designfonts.h"
#include "desktopcolours.h"
#include "handlers.h"
#include "ui_Unit1.h"

#include <QAccessibleWidget>
#include <QApplication>

TForm1 *Form1 = nullptr;

namespace {

// Qt describes a plain top-level QWidget as a client area (AT-SPI's
// "filler"); a screen reader needs a window to announce.
QAccessibleInterface *accessibleWindow(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TForm1>()), ColorDialog1(new ColorDialog(this))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleWindow);
        QAccessible::installFactory(accessibleCodeField);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    {
        const DesignFonts fonts;
        m_ui->setupUi(this);
    }
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

    // The layout is placed by hand for left-to-right text, and the bars run
    // from 0 on the left, whatever the locale's direction; the chooser, a
    // window of its own, still follows the locale.
    setLayoutDirection(Qt::LeftToRight);

    // A dialog frame: close box only, fixed size, at its designed place.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    move(244, 179);

    setAutoFillBackground(true);
    followDesktop();

    m_ui->Edit1->setCursorPosition(0);
    m_ui->ScrollBar1->setFocus();
}

void TForm1::followDesktop()
{
    // Only the roles the design sets are set, over whatever the desktop
    // gives, so a later change of the desktop's palette or style lands on
    // the same result as a fresh start in it.
    const QPalette desktop = QApplication::palette(this);
    auto withRole = [](QPalette::ColorRole role, const QColor &colour) {
        QPalette palette;
        palette.setResolveMask(0);
        palette.setColor(role, colour);
        return palette;
    };
    setPalette(withRole(QPalette::Window, Qt::white));
    // A platform theme may hand every widget the scheme's whole palette on a
    // live change (qt6ct 0.7 does), which would hide the form's white behind
    // the buttons and the swatch: those take the window's palette again.
    for (QWidget *plain :
         std::initializer_list<QWidget *>{m_ui->Button1, m_ui->Button2, m_ui->Panel1})
        plain->setPalette(QPalette());

    // The letters and the code field take the title bar's colour where it
    // stays legible on their face. The buttons draw their captions in the
    // desktop's button text, as the system's push buttons do whatever
    // colour their font is given.
    const QColor caption = desktop::activeCaptionColor(desktop);
    const QColor letters = desktop::captionTextColor(caption, Qt::white, Qt::black);
    for (QWidget *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3})
        label->setPalette(withRole(QPalette::WindowText, letters));
    m_ui->Edit1->setPalette(
        withRole(QPalette::Text,
                 desktop::captionTextColor(caption, desktop.color(QPalette::Active, QPalette::Base),
                                           desktop.color(QPalette::Active, QPalette::Text))));
    for (ChannelScrollBar *bar : {m_ui->ScrollBar1, m_ui->ScrollBar2, m_ui->ScrollBar3})
        bar->followApplication();

    // The letters and the code field size themselves to their font, and the
    // field's height to the style's frame.
    for (QWidget *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3})
        label->resize(label->sizeHint());
    m_ui->Edit1->resize(m_ui->Edit1->width(), m_ui->Edit1->sizeHint().height());
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A new palette reaches a window only as ApplicationPaletteChange, which
    // QWidget passes on to no changeEvent. A new style re-polishes every
    // widget before this window hears of it.
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        followDesktop();
        break;
    default:
        break;
    }
    return handled;
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::ScrollBar1Change()
{
    handlers::run(this, [this] {
        m_ui->Panel1->setColor(colour::compose(m_ui->ScrollBar1->value(), m_ui->ScrollBar2->value(),
                                               m_ui->ScrollBar3->value()));
        UpdateColorCode();
    });
}

void TForm1::UpdateColorCode()
{
    m_ui->Edit1->setText(colour::ColorToCode(m_ui->Panel1->color()).toLower());
    // A native edit shows new text from its start: where a style's padding
    // leaves too little room, the end is cut, not the "#".
    m_ui->Edit1->setCursorPosition(0);
}

void TForm1::Button1Click()
{
    handlers::run(this, [this] {
        if (ColorDialog1->execute())
            m_ui->Panel1->setColor(ColorDialog1->color());
        UpdateColorCode();
        // All three are read before any bar moves: each move recomposes the
        // swatch from the bars as they stand at that moment.
        const colour::Value picked = m_ui->Panel1->color();
        const int red = colour::red(picked);
        const int green = colour::green(picked);
        const int blue = colour::blue(picked);
        m_ui->ScrollBar1->setValue(red);
        m_ui->ScrollBar2->setValue(green);
        m_ui->ScrollBar3->setValue(blue);
    });
}

void TForm1::Button2Click()
{
    handlers::run(this, [this] {
        m_ui->Edit1->selectAll();
        m_ui->Edit1->copy();
    });
}
