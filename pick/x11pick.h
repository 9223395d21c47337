// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A colour taken from anywhere on an X11 screen: the whole root window as it
// was when the pick began, read from the X server in its own pixels and shown
// above everything with the pointer and keyboard grabbed, and beside the
// pointer a magnified view of the pixels around it with their code and
// place. Qt's own pick reads one logical point a move, so under a scale
// factor it misses pixels and takes neighbours.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QImage>
#include <QObject>

#include <memory>

class X11Pick : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // True where the program's screen is an X server's.
    static bool available();

    // Begins a pick, answered once by picked() or ended(); null, with one
    // warning, where it cannot begin (another program holds the pointer or
    // keyboard, the screen cannot be read). buttonHeld says it began with the
    // left button pressed on the pick button: a release after a drag then
    // takes the colour, one without leaves the pick open.
    static X11Pick *start(QObject *parent, bool buttonHeld);
    ~X11Pick() override;

    // Ends the pick with nothing taken.
    void cancel();

signals:
    // The colour under the pointer, as it moves.
    void hovered(const QColor &colour);
    void picked(const QColor &colour);
    void ended();

protected:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct State;
    explicit X11Pick(std::unique_ptr<State> state, QObject *parent);
    void moved(int x, int y);
    void drawLoupe();
    void finish(bool take);

    std::unique_ptr<State> d;
};
