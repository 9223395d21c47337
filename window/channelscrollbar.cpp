// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "channelscrollbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>

namespace {

// Overrides the two style hints that make a trough click jump to the click
// point (KDE's Breeze turns the first one on, every style the second).
class PagingTroughStyle : public QProxyStyle
{
public:
    explicit PagingTroughStyle(QStyle *base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition ||
            hint == SH_ScrollBar_MiddleClickAbsolutePosition)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

    // Some styles (Fusion among them) show no focus on a scroll bar, so a
    // keyboard user cannot see which bar the keys move. Where the style drew
    // no focus frame of its own, its focus rectangle goes round the bar.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const bool focused = control == CC_ScrollBar && (option->state & State_HasFocus);
        m_focusFrameDrawn = false;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (!focused || m_focusFrameDrawn)
            return;
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(*option);
        frame.backgroundColor = option->palette.color(QPalette::Window);
        proxy()->drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            m_focusFrameDrawn = true;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    mutable bool m_focusFrameDrawn = false;
};

} // namespace

QString ChannelScrollBar::barStyleName(const QString &applicationStyle)
{
    // Qt's Windows 11 style (Qt 6.7 on) draws every scroll bar as a scrolled
    // view's overlay bar: a hairline, with no trough, arrows or focus, until
    // the pointer is on it. These bars are the window's controls, so there
    // they take the Vista style, which has the system draw its own scroll
    // bar, Windows 11's on Windows 11.
    if (applicationStyle == QLatin1String("windows11"))
        return QStringLiteral("windowsvista");
    return applicationStyle;
}

QStyle *ChannelScrollBar::sharedStyle()
{
    // Owned by the application, since widgets do not own a style set on
    // them. The base is a fresh instance of the application's style, as a
    // proxy owns its base. When the application's style is replaced, the
    // bars are given the new one (TForm1 sees to it) and the old one goes.
    static QPointer<QStyle> over;
    static QPointer<QProxyStyle> style;
    if (!style || over != qApp->style()) {
        if (style)
            style->deleteLater();
        over = qApp->style();
        // A style made without the factory has no name; a proxy without a
        // base takes the desktop's style.
        const QString name = barStyleName(over->name());
        style = static_cast<QProxyStyle *>(
            withPagingTrough(name.isEmpty() ? nullptr : QStyleFactory::create(name)));
        style->setParent(qApp);
    }
    return style;
}

QStyle *ChannelScrollBar::withPagingTrough(QStyle *base)
{
    return new PagingTroughStyle(base);
}

ChannelScrollBar::ChannelScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    followApplication();
}

void ChannelScrollBar::followApplication()
{
    setStyle(sharedStyle());
    // Every role its own, so that none is taken from the parent. A bar so
    // set is told of no later change of the application's palette: the
    // window calls this again then.
    QPalette own = QApplication::palette(this);
    own.setResolveMask(~QPalette::ResolveMask(0));
    setPalette(own);
}

void ChannelScrollBar::keyPressEvent(QKeyEvent *event)
{
    // QScrollBar inverts its controls, so a horizontal bar steps up on Left.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    SliderAction action = SliderNoAction;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            break;
        }
    }
    if (action == SliderNoAction) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}
