// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// What a screen reader is told of the read-only code field. Qt's own
// line-edit interface finds words and sentences with a loop that never ends
// once QTextBoundaryFinder reports no further boundary (any word in
// "#feffff", a sentence at the text's end), so the first screen reader to
// ask for one hangs the program: measured in Qt 6.4.2 (Debian 12) and 6.8.2
// (Debian 13); we found no Qt bug report of it. Qt 6.11.2 no longer hangs,
// but splits the code into the words "#" and "feffff", so the interface
// stays for every version. The field holds one line, so its lines,
// sentences and paragraphs are the whole text, and words run between blanks.
class AccessibleCodeField : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleCodeField(QLineEdit *field);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QLineEdit *field() const;
};

// Gives the window's code field (a CodeField, codefield.h) the interface above.
QAccessibleInterface *accessibleCodeField(const QString &className, QObject *object);
