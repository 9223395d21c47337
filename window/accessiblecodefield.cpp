// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

#include "accessiblecodefield.h"

#include "codefield.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// A word runs from where non-blank text starts to where the next begins,
// as AT-SPI's word-start boundary has it.
bool wordStartsAt(const QString &text, int i)
{
    return i == 0 || (i < text.size() && text.at(i - 1).isSpace() && !text.at(i).isSpace());
}

// The piece of text holding offset (the last one at the end), as [start, end).
bool pieceAt(const QString &text, int offset, QAccessible::TextBoundaryType type, int *start,
             int *end)
{
    const int length = int(text.size());
    if (length == 0 || offset < 0 || offset > length)
        return false;
    switch (type) {
    case QAccessible::CharBoundary:
        if (offset == length)
            return false;
        *start = offset;
        *end = offset + 1;
        return true;
    case QAccessible::WordBoundary: {
        int s = qMin(offset, length - 1);
        while (!wordStartsAt(text, s))
            --s;
        int e = s + 1;
        while (e < length && !wordStartsAt(text, e))
            ++e;
        *start = s;
        *end = e;
        return true;
    }
    default: // one line, one sentence, one paragraph
        *start = 0;
        *end = length;
        return true;
    }
}

} // namespace

AccessibleCodeField::AccessibleCodeField(QLineEdit *field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
}

QLineEdit *AccessibleCodeField::field() const
{
    return static_cast<QLineEdit *>(widget());
}

void *AccessibleCodeField::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleCodeField::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.readOnly = field()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString AccessibleCodeField::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(type);
}

void AccessibleCodeField::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + int(field()->selectedText().size());
}

int AccessibleCodeField::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void AccessibleCodeField::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleCodeField::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void AccessibleCodeField::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleCodeField::cursorPosition() const
{
    return field()->cursorPosition();
}

void AccessibleCodeField::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString AccessibleCodeField::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    return field()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleCodeField::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    const QString text = field()->text();
    if (offset == -1)
        offset = int(text.size());
    else if (offset == -2)
        offset = cursorPosition();
    *startOffset = *endOffset = -1;
    if (!pieceAt(text, offset, boundaryType, startOffset, endOffset)) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return text.mid(*startOffset, *endOffset - *startOffset);
}

QString AccessibleCodeField::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int *startOffset, int *endOffset) const
{
    int start = -1, end = -1;
    if (offset == -2)
        offset = cursorPosition();
    textAtOffset(offset, boundaryType, &start, &end);
    if (start < 0 && offset > 0 && offset <= characterCount())
        start = offset; // past the last character: it comes before
    if (start <= 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString AccessibleCodeField::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    int start = -1, end = -1;
    if (offset == -2)
        offset = cursorPosition();
    textAtOffset(offset, boundaryType, &start, &end);
    if (end < 0 || end >= characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int AccessibleCodeField::characterCount() const
{
    return int(field()->text().size());
}

QRect AccessibleCodeField::characterRect(int offset) const
{
    // Where QLineEdit lays its text out: inside the style's frame and the
    // field's margins, two pixels in, from its start (the window keeps the
    // text scrolled to its first character).
    const QLineEdit *edit = field();
    const QString text = edit->text();
    if (offset < 0 || offset >= text.size())
        return QRect();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    const QFontMetrics metrics = edit->fontMetrics();
    const int x = contents.left() + 2 + metrics.horizontalAdvance(text.left(offset));
    const int top = contents.top() + (contents.height() - metrics.height() + 1) / 2;
    const QRect local(x, top, metrics.horizontalAdvance(text.at(offset)), metrics.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleCodeField::offsetAtPoint(const QPoint &point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void AccessibleCodeField::scrollToSubstring(int startIndex, int endIndex)
{
    Q_UNUSED(endIndex);
    field()->setCursorPosition(startIndex);
}

QString AccessibleCodeField::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of one font and colour: nothing beyond the defaults.
    *startOffset = 0;
    *endOffset = characterCount();
    if (offset < 0 || offset > *endOffset)
        *startOffset = *endOffset = -1;
    return QString();
}

QAccessibleInterface *accessibleCodeField(const QString &className, QObject *object)
{
    auto *field = qobject_cast<CodeField *>(object);
    if (className == QLatin1String("CodeField") && field)
        return new AccessibleCodeField(field);
    return nullptr;
}
