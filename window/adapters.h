// Small adapters between the window's Windows-born design and Qt.
#pragma once

#include <QColor>
#include <QString>

#include <exception>

class QPalette;
class QWidget;

namespace adapters {

// Maps the Windows font faces the layout names onto metric-compatible faces
// that Linux distributions ship. Safe to call more than once.
void installFontSubstitutes();

// Makes Qt's own dialogs and menus speak the language of the system locale,
// from Qt's installed translations. Call once the application exists.
void installQtTranslations();

// The colour of an active window's title bar where the platform has one,
// otherwise the palette's highlight colour.
QColor activeCaptionColor(const QPalette &palette);

// Reports a failure the way the application object does: a message box
// with the error's text, after which the event loop goes on.
void showException(QWidget *owner, const QString &message);

// Runs one event handler; an exception that escapes it is reported above
// instead of unwinding through Qt's event dispatch, which is not made for it.
template <typename Handler> void runHandler(QWidget *owner, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showException(owner, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(owner, QStringLiteral("Unknown exception"));
    }
}

} // namespace adapters
