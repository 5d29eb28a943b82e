/*
 * Builds replacement accessibility interfaces for Qt menus, menu items, one-line edits and date or
 * time fields, and QtWidgetInterface chooses among them by the object's class. Every class keeps
 * only the wrapped widget or QPointers and reads live widget state on each call, so nothing goes
 * stale between questions. Menu children, a submenu item's child and a date field's inner line
 * edit are all reached through QAccessible::queryAccessibleInterface, so they get whatever
 * interface the factory gives those objects. MenuAccessible and MenuItemAccessible point at each
 * other as parent and child, which keeps the menu tree consistent in both directions. The date
 * field forwards every text and editing question to its line edit's interface.
 */
#include "display/QtWidgetAccessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// The menu that shows `action`, if any.
QMenu* MenuOf(const QAction& action) {
    // An action can be shown in several widgets at once, such as a toolbar and a menu. The first
    // QMenu among its associated objects wins, so an action placed in two menus answers only for
    // one of them.
    for (QObject* owner : action.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    return nullptr;
}

// "Alt+" and the letter that the caption's "&" marks; empty when it marks none.
QString MnemonicKey(const QString& caption) {
    // The loop stops one short of the end, so a trailing "&" marks nothing. "Save &As" gives the
    // platform's Alt prefix plus "A". For "Fish && &Chips", the "&&" pair is skipped by the ++i
    // and the key is built for "C".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption[i + 1];
        ++i;
    }
    return {};
}

// An item of a menu (an action shown in a QMenu): named by its caption, at its place in the
// menu, with the press action that runs it, or the show-menu action that opens its submenu, which
// is its child. An item that can be ticked is a check box, checked when ticked: a reader says
// "checked" or "not checked" (Qt's own bridge to the desktop tells a menu item that can be ticked
// only when it is ticked).
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Neither pointer is owned. Both are QPointers, so when the menu or the action is destroyed,
    // isValid turns false and every query below returns an empty or invalid answer instead of
    // touching freed objects.
    MenuItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    // A submenu, when there is one, is the only child, at index 0. MenuAccessible::parent of that
    // submenu leads back to this item, so walking down and walking up agree.
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Submenu() ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }
    int childCount() const override { return Submenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && Submenu() && child->object() == Submenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override {
        // Order matters here: an invalid item still reports MenuItem, and a separator is reported
        // as a separator even if it is also checkable.
        if (!isValid()) return QAccessible::MenuItem;
        if (m_action->isSeparator()) return QAccessible::Separator;
        return m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return WithoutMnemonic(m_action->text());
        // A real shortcut takes precedence over the mnemonic. "&Open" with Ctrl+O set gives
        // "Ctrl+O"; without a shortcut it gives the Alt prefix plus "O"; with neither it gives an
        // empty string.
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().isEmpty() ? MnemonicKey(m_action->text()) : m_action->shortcut().toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        // actionGeometry is relative to the menu, so it is shifted by the menu's screen origin to
        // give the screen coordinates a reader expects.
        return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Items of a closed menu read as invisible even when the action itself is visible.
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        s.focused = m_menu->activeAction() == m_action;
        // This follows the style's hint that menus track the mouse, not where the pointer actually
        // is.
        s.hotTracked = m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu) != 0;
        // Separators are always reported disabled, so they never offer an action.
        s.disabled = m_action->isSeparator() || !m_action->isEnabled();
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        // At most one action is offered: show-menu for an item with a submenu, press otherwise. A
        // disabled item or a separator offers none, and doAction checks against this list, so for
        // those it does nothing.
        if (!isValid() || !m_action->isEnabled() || m_action->isSeparator()) return {};
        return {Submenu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (!actionNames().contains(actionName)) return;
        // Only the press action triggers the QAction. The show-menu action instead makes the item
        // the menu's active action, without triggering it.
        if (actionName == pressAction())
            m_action->trigger();
        else
            m_menu->setActiveAction(m_action);
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return isValid() && !m_action->shortcut().isEmpty() ? QStringList{m_action->shortcut().toString()} : QStringList{};
    }

private:
    // The submenu is asked of the action each time rather than stored, so a submenu attached or
    // removed later is seen at once.
    QMenu* Submenu() const { return m_action ? m_action->menu<QMenu*>() : nullptr; }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A menu: a popup menu whose children are its items, in the menu's order (a separator too), and
// whose parent is the item that opens it when it is a submenu.
class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    // Every action counts, including separators and hidden ones, so child indexes match
    // Menu().actions() one to one.
    int childCount() const override { return static_cast<int>(Menu().actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = Menu().actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* action = child ? qobject_cast<const QAction*>(child->object()) : nullptr;
        // A child whose object is not an action, or an action that is not in this menu, gives -1.
        return action ? static_cast<int>(Menu().actions().indexOf(action)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Readers ask with screen coordinates, so the point is mapped into the menu before
        // actionAt.
        QAction* action = Menu().actionAt(Menu().mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QAction* opener = Menu().menuAction();
        // The menu becomes the child of the item that opens it only when a menu associated with
        // the opener really lists it among its actions. Otherwise, for example with a top-level
        // popup, the parent is the ordinary widget parent.
        if (QMenu* above = opener ? MenuOf(*opener) : nullptr; above && above->actions().contains(opener))
            return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        const QString s = QAccessibleWidget::text(t);
        // When Qt gives no name, the menu's window title is used instead.
        return s.isEmpty() && t == QAccessible::Name ? Menu().windowTitle() : s;
    }

private:
    QMenu& Menu() const { return *static_cast<QMenu*>(widget()); }
};

// A line edit: its text (masked text is not given), caret, selection and the places of its
// characters; editing that goes through the line edit as typing does (its length limit, its
// validator, its undo), and none when it is read only. Its whole text is one run of like
// attributes: it shows all of it in one font and colour.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        QString s;
        // Normal mode gives the text itself. Password and edit-time masking give one "*" per
        // character, so "abc" reads "***". NoEcho gives nothing here and falls through to the
        // widget's own answer.
        if (t == QAccessible::Value) {
            if (Edit().echoMode() == QLineEdit::Normal)
                s = Edit().text();
            else if (Edit().echoMode() != QLineEdit::NoEcho)
                s = QString(Edit().text().size(), u'*');
        }
        if (s.isEmpty()) s = QAccessibleWidget::text(t);
        // Only when no description exists does the placeholder text serve as one.
        if (s.isEmpty() && t == QAccessible::Description) s = Edit().placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        // Setting the value replaces the whole text through Replace, so a read-only edit ignores
        // it, and the validator and length limit still apply.
        if (t == QAccessible::Value)
            Replace(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = Edit().isReadOnly();
        // Every mode except Normal, including NoEcho, is reported as a password field.
        s.passwordEdit = Edit().echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // ---- the text
    QString text(int startOffset, int endOffset) const override {
        // Offsets past the end are cut by QString::mid, so text(3, 100) of "hello" is "lo".
        if (!Readable()) return {};
        return Edit().text().mid(startOffset, endOffset - startOffset);
    }
    // This is the real length even when the text is masked, so the length is known but the
    // characters are not.
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Both offsets are zeroed first, so a caller asking for a missing selection gets 0 and 0
        // rather than its own stale values.
        if (selectionIndex != 0 || !Edit().hasSelectedText()) return;
        *startOffset = Edit().selectionStart();
        *endOffset = Edit().selectionEnd();
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    // A line edit has a single selection, so adding one replaces whatever was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Edit().deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) Edit().setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }

    // A character's place: measured along the shown text from the caret, whose place the line
    // edit gives, so the text's scrolling and margins are the line edit's own.
    QRect characterRect(int offset) const override {
        // The shown text is measured, so a masked field measures its mask characters and not the
        // hidden text.
        const QString shown = Edit().displayText();
        if (offset < 0 || offset >= shown.size()) return {};
        // A single unwrapped line is laid out, so cursorToX gives x positions measured from the
        // start of the text.
        QTextLayout layout(shown, Edit().font());
        QTextOption option;
        option.setTextDirection(Edit().layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return {};
        // In right-to-left text, "to" can be left of "from"; the std::min and std::abs below
        // handle either order.
        const qreal from = line.cursorToX(offset), to = line.cursorToX(offset + 1);
        // The line edit widens the caret's rectangle alike on both sides: the caret is at its middle.
        const QRect caret = Edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Worked example: caret x 100 and width 4 give a middle of 102. With the caret at offset
        // 5, whose cursorToX is 40, a character spanning 12 to 20 gets left = 102 + 12 - 40 = 74
        // and width 8.
        const qreal left = caret.x() + caret.width() / 2 + std::min(from, to) - line.cursorToX(Edit().cursorPosition());
        const QRect place(static_cast<int>(std::lround(left)), caret.y(), static_cast<int>(std::lround(std::abs(to - from))),
                          caret.height());
        // A character with no width gives an empty place and so an empty rectangle.
        if (place.isEmpty()) return {};
        return {Edit().mapToGlobal(place.topLeft()), place.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        // Each character is tried in turn, each through a fresh layout. A point over no character
        // gives -1.
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point)) return i;
        return -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The caret moves to the end first and then to the start, so the line edit scrolls both
        // into view when they fit, and the caret finishes at the start.
        Edit().setCursorPosition(endIndex);
        Edit().setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // The end offset equal to the count is accepted, so a reader asking at the very end still
        // gets the single run 0..count, with no attributes named.
        if (offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = characterCount();
        }
        return {};
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        if (!Readable()) return None(startOffset, endOffset);
        // The offset -2 is resolved first, then Qt's generic boundary search runs over text(),
        // which itself returns empty for masked text.
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        if (!Readable()) return None(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        if (!Readable()) return None(startOffset, endOffset);
        // TextAtOffsetUpToTheEnd is used here so that asking at the end of the text does not reach
        // Qt's unending search.
        return TextAtOffsetUpToTheEnd(*this, AtCaret(offset), type, startOffset, endOffset);
    }

    // ---- editing
    void deleteText(int startOffset, int endOffset) override { Replace(startOffset, endOffset, {}); }
    // An insert is a replacement of an empty range at the offset.
    void insertText(int offset, const QString& text) override { Replace(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override { Replace(startOffset, endOffset, text); }

private:
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }
    // Masked text is not given away.
    bool Readable() const { return Edit().echoMode() == QLineEdit::Normal; }
    // Both offsets are -1 and the text is empty: the answer given for masked text.
    static QString None(int* startOffset, int* endOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // The offset -2 stands for the caret's.
    int AtCaret(int offset) const { return offset == -2 ? Edit().cursorPosition() : offset; }

    void Replace(int startOffset, int endOffset, const QString& text) {
        if (Edit().isReadOnly()) return;
        // Offsets are clamped into range. With 5 characters, Replace(3, 10, "x") replaces 3..5,
        // and Replace(7, 2, "x") becomes 5..5 and appends. QLineEdit::insert replaces the
        // selection and validates the result, so a rejected edit leaves the text as it was.
        const int count = characterCount();
        const int start = std::clamp(startOffset, 0, count);
        const int end = std::clamp(endOffset, start, count);
        Edit().setSelection(start, end - start);
        Edit().insert(text);
    }
};

// A date or time field (QDateEdit, QTimeEdit, QDateTimeEdit): a spin box whose value is the
// moment it shows as a number that changes with every step: the day's number for a date, the
// second of the day for a time, the seconds since 1970 for both. Qt gives such a field no number
// (its value is always 0), and a screen reader says a field's new text only when its number
// changes, so it would say the first step and no other. The text is the field's, as its line
// edit gives it; Up and Down are its increase and decrease actions.
class DateTimeEditAccessible : public QAccessibleWidget,
                               public QAccessibleValueInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    // Reported as a spin box, so readers offer the value and step interactions.
    explicit DateTimeEditAccessible(QDateTimeEdit* edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        switch (t) {
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
        default: return QAccessibleWidget::interface_cast(t);
        }
    }

    QString text(QAccessible::Text t) const override {
        // The value text is the field's text as shown, not the number that currentValue gives.
        return t == QAccessible::Value ? Edit().text() : QAccessibleWidget::text(t);
    }

    // ---- the value
    QVariant currentValue() const override { return Number(Edit().dateTime()); }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that is not numeric or is NaN is ignored. Any other value is clamped to the
        // field's range, so a number beyond the maximum sets the maximum moment.
        if (!ok || std::isnan(number)) return;
        Edit().setDateTime(Moment(std::clamp(number, Number(Edit().minimumDateTime()), Number(Edit().maximumDateTime()))));
    }
    QVariant maximumValue() const override { return Number(Edit().maximumDateTime()); }
    QVariant minimumValue() const override { return Number(Edit().minimumDateTime()); }
    // One step of the number is one day for a date, or one second for a time or a date and time.
    QVariant minimumStepSize() const override { return 1.0; }

    // ---- the actions: those of a widget, and a step up or down of the part at the caret
    QStringList actionNames() const override {
        QStringList names;
        // Increase and decrease are offered only while the field is enabled, ahead of the widget's
        // own actions.
        if (widget()->isEnabled()) names << increaseAction() << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (!widget()->isEnabled()) return;
        if (actionName == increaseAction())
            Edit().stepUp();
        else if (actionName == decreaseAction())
            Edit().stepDown();
        else
            QAccessibleWidget::doAction(actionName);
    }
    // Up and Down are named as the keys for a step up and a step down.
    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == increaseAction()) return {QKeySequence(Qt::Key_Up).toString()};
        if (actionName == decreaseAction()) return {QKeySequence(Qt::Key_Down).toString()};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    // ---- the text, as the field's line edit has it
    QString text(int startOffset, int endOffset) const override {
        // Every text question is forwarded to the inner line edit's interface. Without one, the
        // answers are empty, 0 or -1.
        return Text() ? Text()->text(startOffset, endOffset) : QString();
    }
    int characterCount() const override { return Text() ? Text()->characterCount() : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Offsets are preset to 0 so they are defined even without an inner line edit.
        if (Text()) Text()->selection(selectionIndex, startOffset, endOffset);
    }
    int selectionCount() const override { return Text() ? Text()->selectionCount() : 0; }
    void addSelection(int startOffset, int endOffset) override {
        if (Text()) Text()->addSelection(startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (Text()) Text()->removeSelection(selectionIndex);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (Text()) Text()->setSelection(selectionIndex, startOffset, endOffset);
    }
    int cursorPosition() const override { return Text() ? Text()->cursorPosition() : 0; }
    void setCursorPosition(int position) override {
        if (Text()) Text()->setCursorPosition(position);
    }
    QRect characterRect(int offset) const override { return Text() ? Text()->characterRect(offset) : QRect(); }
    int offsetAtPoint(const QPoint& point) const override { return Text() ? Text()->offsetAtPoint(point) : -1; }
    void scrollToSubstring(int startIndex, int endIndex) override {
        if (Text()) Text()->scrollToSubstring(startIndex, endIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = -1;
        // The -1 presets stand when there is no inner line edit. Otherwise the line edit's
        // interface overwrites them.
        return Text() ? Text()->attributes(offset, startOffset, endOffset) : QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = -1;
        return Text() ? Text()->textBeforeOffset(offset, type, startOffset, endOffset) : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = -1;
        return Text() ? Text()->textAfterOffset(offset, type, startOffset, endOffset) : QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = -1;
        return Text() ? Text()->textAtOffset(offset, type, startOffset, endOffset) : QString();
    }

    // ---- editing, as typing in the field
    void deleteText(int startOffset, int endOffset) override {
        if (EditableText()) EditableText()->deleteText(startOffset, endOffset);
    }
    void insertText(int offset, const QString& text) override {
        if (EditableText()) EditableText()->insertText(offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (EditableText()) EditableText()->replaceText(startOffset, endOffset, text);
    }

private:
    QDateTimeEdit& Edit() const { return *static_cast<QDateTimeEdit*>(widget()); }
    QAccessibleInterface* Field() const {
        // Only a direct child line edit is taken, so one nested deeper is not found.
        auto* line = Edit().findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        return line ? QAccessible::queryAccessibleInterface(line) : nullptr;
    }
    QAccessibleTextInterface* Text() const {
        QAccessibleInterface* field = Field();
        return field ? field->textInterface() : nullptr;
    }
    QAccessibleEditableTextInterface* EditableText() const {
        QAccessibleInterface* field = Field();
        return field ? field->editableTextInterface() : nullptr;
    }

    // A field can show date sections, time sections or both, and Number and Moment choose their
    // scale from these two tests.
    bool ShowsDate() const { return (Edit().displayedSections() & QDateTimeEdit::DateSections_Mask) != 0; }
    bool ShowsTime() const { return (Edit().displayedSections() & QDateTimeEdit::TimeSections_Mask) != 0; }

    double Number(const QDateTime& moment) const {
        // Date and time give seconds since the epoch: one day after it gives 86400. A date alone
        // gives its Julian day, so 2000-01-01 gives 2451545. A time alone gives seconds of the
        // day, so 01:00:30.5 gives 3630.5.
        if (ShowsDate() && ShowsTime()) return static_cast<double>(moment.toSecsSinceEpoch());
        if (ShowsDate()) return static_cast<double>(moment.date().toJulianDay());
        return moment.time().msecsSinceStartOfDay() / 1000.0;
    }
    // The field's moment at `number` (within its range), as Number gives it.
    QDateTime Moment(double number) const {
        // The current moment is the starting point, so the parts the field does not show are kept:
        // a date-only field keeps its time of day, and a time-only field keeps its date.
        QDateTime moment = Edit().dateTime();
        if (ShowsDate() && ShowsTime())
            moment.setSecsSinceEpoch(std::llround(number));
        else if (ShowsDate())
            moment.setDate(QDate::fromJulianDay(std::llround(number)));
        else
            moment.setTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround(number * 1000.0))));
        return moment;
    }
};

}  // namespace

// Each "&" is dropped and the character after it is kept, so "Fish && &Chips" reads "Fish &
// Chips". A trailing "&" has nothing after it and stays.
QString WithoutMnemonic(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

QString TextAtOffsetUpToTheEnd(const QAccessibleTextInterface& text, int offset, QAccessible::TextBoundaryType type,
                               int* startOffset, int* endOffset) {
    const int count = text.characterCount();
    // Only word and sentence boundaries at exactly the end are moved. With 10 characters, a word
    // asked at offset 10 is asked at 9. Empty text, and every other boundary type, pass through
    // unchanged.
    if (count > 0 && offset == count && (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary))
        offset = count - 1;
    // The qualified call reaches Qt's base implementation directly, so an override that calls this
    // function, such as LineEditAccessible::textAtOffset, does not call itself again.
    return text.QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
}

QAccessibleInterface* QtWidgetInterface(QObject* object) {
    // A menu is tested before an action. An action with no menu showing it, such as one on a
    // toolbar only, gets null. Each match allocates a new interface and hands it to the caller.
    if (auto* menu = qobject_cast<QMenu*>(object)) return new MenuAccessible(menu);
    if (auto* action = qobject_cast<QAction*>(object))
        if (QMenu* menu = MenuOf(*action)) return new MenuItemAccessible(menu, action);
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
    if (auto* edit = qobject_cast<QDateTimeEdit*>(object)) return new DateTimeEditAccessible(edit);
    return nullptr;
}

}  // namespace orv
