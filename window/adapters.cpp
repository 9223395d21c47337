#include "adapters.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QTranslator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace adapters {

void installFontSubstitutes()
{
    // Both Gothic faces are metric-compatible with IPA's (fonts-ipafont-gothic);
    // Comic Neue (fonts-comic-neue) stands in for Comic Sans.
    static const bool installed = [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
        return true;
    }();
    Q_UNUSED(installed);
}

void installQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QColor activeCaptionColor(const QPalette &palette)
{
#ifdef Q_OS_WIN
    const COLORREF ref = GetSysColor(COLOR_ACTIVECAPTION);
    return QColor(GetRValue(ref), GetGValue(ref), GetBValue(ref));
#else
    return palette.color(QPalette::Active, QPalette::Highlight);
#endif
}

void showException(QWidget *owner, const QString &message)
{
    QMessageBox::critical(owner, QCoreApplication::applicationName(), message);
}

} // namespace adapters
