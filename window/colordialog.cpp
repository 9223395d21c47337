#include "colordialog.h"

#include <QColorDialog>
#include <QSettings>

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

QColor toQColor(colour::Value value)
{
    return QColor(colour::red(value), colour::green(value), colour::blue(value));
}

colour::Value fromQColor(const QColor &colour)
{
    return colour::compose(colour.red(), colour.green(), colour.blue());
}

} // namespace

ColorDialog::ColorDialog(QWidget *owner) : QObject(owner), m_owner(owner)
{
    // Qt's own defaults: no custom colour is defined at first.
    m_custom.fill(qRgb(255, 255, 255));
}

ColorDialog::~ColorDialog() = default;

QColorDialog *ColorDialog::ensureDialog()
{
    if (!m_dialog) {
        keepSettingsOutOfReach();
        // A desktop's native chooser behaves differently and keeps its own state.
        m_dialog = new QColorDialog(m_owner);
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    return m_dialog;
}

bool ColorDialog::execute()
{
    QColorDialog *dialog = ensureDialog();
    // Qt's custom colours are one global set, changed as the user edits them;
    // restore ours so that a cancelled run leaves no trace.
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgb(m_custom[std::size_t(i)]));
    dialog->setCurrentColor(toQColor(m_color));

    if (dialog->exec() != QDialog::Accepted)
        return false;

    m_color = fromQColor(dialog->selectedColor());
    for (int i = 0; i < CustomColorCount; ++i)
        m_custom[std::size_t(i)] = QColorDialog::customColor(i).rgb();
    return true;
}
