// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Small adapters between the window's Windows-born design and Qt.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>

class QPalette;
class QTranslator;
class QWidget;

namespace adapters {

// The installed face that stands for a face the layout names: the face
// itself where it is installed, else its metric-compatible stand-in that
// Linux distributions ship (IPA's Gothics for the MS Gothics, Comic Neue for
// Comic Sans), else the name unchanged for Qt's own fallback.
QString installedFace(const QString &designFace, const QStringList &installed);

// While it lives, every font a widget is given names an installed face
// (above) before the widget lays out text with it. A face that is not
// installed costs Qt a sorted fallback search per font; asking for the
// stand-in by name costs one lookup.
class DesignFonts : public QObject
{
public:
    DesignFonts();
    ~DesignFonts() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_installed;
};

// Makes Qt's own dialogs and menus speak the language of the default locale,
// from Qt's installed translations. Call once the application exists.
// Returns the translator installed, owned by the application, or null.
QTranslator *installQtTranslations();

// The colour of an active window's title bar where the platform has one,
// otherwise the palette's highlight colour.
QColor activeCaptionColor(const QPalette &palette);

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The colour for text in the caption colour on a face: the caption colour
// while it stands out from the face at least as much as it does on white in
// Windows' default colours (2:1), else the face's own text colour. Dark and
// mid-grey schemes would otherwise leave the text all but invisible.
QColor captionTextColor(const QColor &caption, const QColor &face, const QColor &faceText);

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
