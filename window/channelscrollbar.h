// A horizontal scroll bar that takes input the way a Windows scroll-bar
// control does, whatever the Qt style: it is a Tab stop, Left/Up step down
// and Right/Down step up, and a click in the trough moves by one page step
// instead of jumping to the click point.
#pragma once

#include <QScrollBar>

class ChannelScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ChannelScrollBar(QWidget *parent = nullptr);

    // A new style that draws as base (taking ownership of it) but pages on a
    // trough click. Every ChannelScrollBar gets one wrapping the application
    // style; the caller owns the result.
    static QStyle *withPagingTrough(QStyle *base);

    // The one such style over the application style that every bar uses,
    // owned by the application. It also keeps the static parts of bars and
    // line edits as pixmaps (CachedStyle), so the code field uses it too.
    static QStyle *sharedStyle();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
