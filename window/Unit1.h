// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The main window: a colour swatch set from three channel sliders or from
// the colour chooser, and the colour's code with a button to copy it.
#pragma once

#include <QWidget>

#include <memory>

class ColorDialog;
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The components, for start-up and tests; the window owns them all.
    const Ui::TForm1 &ui() const { return *m_ui; }
    ColorDialog *colorDialog() const { return ColorDialog1; }

protected:
    bool event(QEvent *event) override;

private slots:
    // Bound by name in Unit1.ui.
    void ScrollBar1Change();
    void Button1Click();
    void Button2Click();

private:
    void UpdateColorCode();
    // The design's colours and sizes over the desktop's current palette,
    // style and fonts.
    void followDesktop();

    std::unique_ptr<Ui::TForm1> m_ui;
    ColorDialog *ColorDialog1;
};

// The one window of the program, set while it exists.
extern TForm1 *Form1;
