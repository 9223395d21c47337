// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "designfonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

QString DesignFonts::installedFace(const QString &designFace, const QStringList &installed)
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
