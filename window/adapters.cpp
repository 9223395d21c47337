// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "adapters.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QTranslator>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace adapters {

QString installedFace(const QString &designFace, const QStringList &installed)
{
    // Both Gothic faces are metric-compatible with IPA's (fonts-ipafont-gothic);
    // Comic Neue (fonts-comic-neue) stands in for Comic Sans.
    static const struct
    {
        const char16_t *design;
        const char16_t *standIn;
    } standIns[] = {
        {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
        {u"ＭＳ ゴシック", u"IPAGothic"},
        {u"Comic Sans MS", u"Comic Neue"},
    };
    if (installed.contains(designFace, Qt::CaseInsensitive))
        return designFace;
    for (const auto &s : standIns) {
        const QString standIn = QString::fromUtf16(s.standIn);
        if (designFace.compare(QString::fromUtf16(s.design), Qt::CaseInsensitive) == 0 &&
            installed.contains(standIn, Qt::CaseInsensitive))
            return standIn;
    }
    return designFace;
}

DesignFonts::DesignFonts() : m_installed(QFontDatabase::families())
{
    qApp->installEventFilter(this);
}

DesignFonts::~DesignFonts()
{
    qApp->removeEventFilter(this);
}

bool DesignFonts::eventFilter(QObject *watched, QEvent *event)
{
    // Only a face set on the widget itself; inherited fonts follow their parent.
    if (event->type() != QEvent::FontChange || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    QFont font = widget->font();
    if (!(font.resolveMask() & QFont::FamiliesResolved) || font.families().isEmpty())
        return false;
    const QString face = installedFace(font.families().constFirst(), m_installed);
    if (face == font.families().constFirst())
        return false;
    // The widget sees only the font it ends up with.
    font.setFamilies({face});
    widget->setFont(font);
    return true;
}

QTranslator *installQtTranslations()
{
#ifdef Q_OS_WIN
    // Deployed beside the program, as the zip and the installer lay it out.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

QColor activeCaptionColor(const QPalette &palette)
{
#ifdef Q_OS_WIN
    Q_UNUSED(palette);
    const COLORREF ref = GetSysColor(COLOR_ACTIVECAPTION);
    return QColor(GetRValue(ref), GetGValue(ref), GetBValue(ref));
#else
    return palette.color(QPalette::Active, QPalette::Highlight);
#endif
}

double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionTextColor(const QColor &caption, const QColor &face, const QColor &faceText)
{
    return contrastRatio(caption, face) >= 2.0 ? caption : faceText;
}

void showException(QWidget *owner, const QString &message)
{
    QMessageBox::critical(owner, QCoreApplication::applicationName(), message);
}

} // namespace adapters
