#include "channelscrollbar.h"

#include "cachedstyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Overrides the two style hints that make a trough click jump to the click
// point (KDE's Breeze turns the first one on, every style the second).
class PagingTroughStyle : public CachedStyle
{
public:
    explicit PagingTroughStyle(QStyle *base) : CachedStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition ||
            hint == SH_ScrollBar_MiddleClickAbsolutePosition)
            return 0;
        return CachedStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

QStyle *ChannelScrollBar::sharedStyle()
{
    // One for all bars, owned by the application: widgets do not own a style
    // set on them. The base is a fresh instance of the application's style,
    // since a proxy owns its base.
    static QPointer<QStyle> style;
    if (!style) {
        style = ChannelScrollBar::withPagingTrough(QStyleFactory::create(qApp->style()->name()));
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
    setStyle(sharedStyle());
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

void ChannelScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // Most Qt styles draw no focus on a scroll bar; keyboard users need to see it.
    QStylePainter painter(this);
    QStyleOptionSlider bar;
    initStyleOption(&bar);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()
                     ->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, this)
                     .adjusted(2, 2, -2, -2);
    focus.backgroundColor = palette().button().color();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
