#pragma once
// What assistive technology (a screen reader) reads of three of Qt's own widgets, where Qt's own
// answers mislead it. A menu: its items as Qt tells them, but an item that can be ticked is a
// check box, checked or not, so a reader says "not checked" for one that is not ticked (through
// Qt's bridge to the desktop, a menu item tells only that it is ticked). A one-line text field:
// its whole text is one run of like attributes, so a reader that reads a text run by run reads
// its last character too (Qt's runs are empty, and such a reader stops one character short).
// Both answer every question about their text, also at its end. A date or time field: its value
// is a number that changes with each step (Qt's is always 0), so a reader says every new date.
#include <QAccessible>
#include <QString>

class QObject;

namespace orv {

// The interface of `object` when it is a menu, an item of a menu, a line edit or a date or time
// field; null otherwise, for Qt to give its own.
QAccessibleInterface* QtWidgetInterface(QObject* object);

// A caption as read: without the "&" that marks its mnemonic ("&&" reads "&").
QString WithoutMnemonic(const QString& caption);

// The text of `text` at `offset` within the boundary of `type`, as Qt's own text interface gives
// it, and also at the end of the text: there, Qt's search for a word or a sentence never ends
// (the program hangs), so the end is taken as within the last character's word or sentence.
QString TextAtOffsetUpToTheEnd(const QAccessibleTextInterface& text, int offset, QAccessible::TextBoundaryType type,
                               int* startOffset, int* endOffset);

}  // namespace orv
