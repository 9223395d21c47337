#include "channelscrollbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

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
};

} // namespace

QStyle *ChannelScrollBar::sharedStyle()
{
    // Owned by the application, since widgets do not own a style set on
    // them. The base is a fresh instance of the application's style, as a
    // proxy owns its base; a new one is made when the application's style
    // changes, and the old one stays for the bars that still use it.
    static QPointer<QProxyStyle> style;
    const QString current = qApp->style()->name();
    if (!style || style->baseStyle()->name() != current) {
        style = static_cast<QProxyStyle *>(withPagingTrough(QStyleFactory::create(current)));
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
