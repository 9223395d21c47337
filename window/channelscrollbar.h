// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A horizontal scroll bar that takes input the way a Windows scroll-bar
// control does, whatever the Qt style: it is a Tab stop, Left/Up step down
// and Right/Down step up, and a click in the trough moves by one page step
// instead of jumping to the click point. It draws as the style draws a plain
// QScrollBar, in the application's palette rather than its parent's (the
// window's white is the window's alone), and with the style's focus
// rectangle where the style shows no focus on a scroll bar; where the style
// shows no bar at all until the pointer is on it (Windows 11's), as the
// system draws one.
#pragma once

#include <QScrollBar>

class ChannelScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ChannelScrollBar(QWidget *parent = nullptr);

    // A new style that draws as base (taking ownership of it) but pages on a
    // trough click; the caller owns the result.
    static QStyle *withPagingTrough(QStyle *base);

    // The one such style over the application's current style that new bars
    // use, owned by the application.
    static QStyle *sharedStyle();

    // The style the bars draw in, by name, under the application's style.
    static QString barStyleName(const QString &applicationStyle);

    // Takes the application's current palette and style again; the window
    // calls it when the desktop changes either.
    void followApplication();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
