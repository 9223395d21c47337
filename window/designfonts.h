// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The faces the layout names, and the installed faces that stand for them.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// While it lives, every font a widget is given names an installed face
// (installedFace) before the widget lays out text with it. A face that is
// not installed costs Qt a sorted fallback search per font; asking for the
// stand-in by name costs one lookup.
class DesignFonts : public QObject
{
public:
    DesignFonts();
    ~DesignFonts() override;

    // The installed face that stands for a face the layout names: the face
    // itself where it is installed, else its metric-compatible stand-in that
    // Linux distributions ship (IPA's Gothics for the MS Gothics, Comic Neue
    // for Comic Sans), else the name unchanged for Qt's own fallback.
    static QString installedFace(const QString &designFace, const QStringList &installed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_installed;
};
