// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The main block: bring up the application, create the one window and run
// the event loop until that window is closed.
#include "Unit1.h"
#ifdef HUEWICK_FRAMED_PLATFORM
#include "framedplatform.h"
#endif
#include "translations.h"
#include "version.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#ifdef HUEWICK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

#include "huewick.xpm"

int main(int argc, char *argv[])
{
#ifdef HUEWICK_HAVE_FONTCONFIG
    // Fontconfig parses the system's whole font configuration the first time
    // a font is asked for: the largest single cost of start-up. It is read
    // here while the application connects to the display and loads its
    // plugins. A platform theme that asks for a font inside QApplication's
    // constructor (qt6ct does) finds it read already; should it ask before
    // the thread is done, it reads a copy of its own and fontconfig keeps
    // whichever is first: at worst the thread's work is lost on another core.
    std::thread fontconfig([] { FcInit(); });
#endif
    // Qt's own options (-platform, -display, ...) are Qt's; the program reads no others.
#ifdef HUEWICK_FRAMED_PLATFORM
    std::vector<char *> args = framedplatform::qtArguments(argc, argv);
    int qtArgc = int(args.size()) - 1;
    QApplication app(qtArgc, args.data());
#else
    QApplication app(argc, argv);
#endif
#ifdef HUEWICK_HAVE_FONTCONFIG
    fontconfig.join();
#endif
    // The desktop's name for the program (WM_CLASS). No display
    // name is set, since Qt would append it to the window caption.
    QApplication::setApplicationName(QStringLiteral("huewick"));
    QApplication::setApplicationVersion(QStringLiteral(HUEWICK_VERSION));
    // Ties the running program to its desktop entry (the Wayland app id, the
    // task bar's icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral(HUEWICK_APP_ID));
    QApplication::setWindowIcon(QIcon(QPixmap(huewick_xpm)));

    installQtTranslations();

    TForm1 form;
    Form1 = &form;
    form.show();
    return QApplication::exec();
}
