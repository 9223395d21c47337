// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The floor for start-up figures: an empty fixed-size Qt window, the same
// size as Huewick's, built the same way.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(383, 379);
    window.show();
    return QApplication::exec();
}
