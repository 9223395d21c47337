// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Qt's own chooser, for every platform but Windows.
#include "colordialog.h"

#include "qtcolour.h"
#include "screenpicking.h"

#include <QColorDialog>
#include <QSettings>
#include <QWidget>

#include <memory>

namespace {

void keepSettingsOutOfReach()
{
    // QColorDialog keeps its custom colours in the user's shared QtProject
    // settings file, reading them on first use and writing them back later.
    // This program reads and writes no settings, so point the user scope at
    // a path that can be neither read nor created, even by root.
    static const bool done = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

void ColorDialog::prepare()
{
    // The screen pick's state lives as long as the component.
    new ScreenPicking(m_owner ? m_owner->window() : nullptr, this);
}

bool ColorDialog::run(colour::Value &color, CustomColors &custom)
{
    keepSettingsOutOfReach();
    // A new dialog for every run: Qt's dialog keeps where the next added
    // custom colour goes, and a cancelled run must not move it.
    auto dialog = std::make_unique<QColorDialog>(m_owner);
    // A desktop's native chooser behaves differently and keeps its own state.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // Qt's custom colours are one global set that the dialog edits in place.
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[std::size_t(i)]));
    dialog->setCurrentColor(toQColor(color));
    findChild<ScreenPicking *>(QString(), Qt::FindDirectChildrenOnly)->adapt(dialog.get());

    const bool confirmed = dialog->exec() == QDialog::Accepted;
    if (confirmed) {
        color = fromQColor(dialog->selectedColor());
        for (int i = 0; i < CustomColorCount; ++i)
            custom[std::size_t(i)] = fromQColor(QColorDialog::customColor(i));
    }
    // Deleted once the event loop has moved the activation back to the
    // window: deleting the active window now would leave no focus anywhere.
    dialog.release()->deleteLater();
    return confirmed;
}
