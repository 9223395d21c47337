// The window's colour chooser component: Qt's own colour dialog, built on
// first use, with a colour of its own that only a confirmed run changes and
// custom colours that live only as long as the component.
#pragma once

#include "colour.h"

#include <QColorDialog>
#include <QObject>
#include <QPointer>
#include <QRgb>

#include <array>

class QWidget;

class ColorDialog : public QObject
{
    Q_OBJECT
public:
    static constexpr int CustomColorCount = 16;
    using CustomColors = std::array<QRgb, CustomColorCount>;

    // The dialog is shown over owner and destroyed with it.
    explicit ColorDialog(QWidget *owner);
    ~ColorDialog() override;

    colour::Value color() const { return m_color; }
    void setColor(colour::Value value) { m_color = value & colour::White; }
    const CustomColors &customColors() const { return m_custom; }

    // Runs the dialog modally from color(); true when the user confirmed,
    // and then color() and the custom colours hold what was picked.
    bool execute();

    // The dialog while it exists; null until the first execute().
    QColorDialog *dialog() const { return m_dialog; }

private:
    QColorDialog *ensureDialog();

    QWidget *m_owner;
    QPointer<QColorDialog> m_dialog;
    colour::Value m_color = colour::Black;
    CustomColors m_custom;
};
