#include "display/QtWidgetAccessibility.h"

#include <QAccessibleWidget>
#include <QAction>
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
    for (QObject* owner : action.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    return nullptr;
}

// "Alt+" and the letter that the caption's "&" marks; empty when it marks none.
QString MnemonicKey(const QString& caption) {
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
    MenuItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Submenu() ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }
    int childCount() const override { return Submenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && Submenu() && child->object() == Submenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override {
        if (!isValid()) return QAccessible::MenuItem;
        if (m_action->isSeparator()) return QAccessible::Separator;
        return m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return WithoutMnemonic(m_action->text());
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().isEmpty() ? MnemonicKey(m_action->text()) : m_action->shortcut().toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_menu->isVisible() || !m_action->isVisible();
        s.focused = m_menu->activeAction() == m_action;
        s.hotTracked = m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu) != 0;
        s.disabled = m_action->isSeparator() || !m_action->isEnabled();
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid() || !m_action->isEnabled() || m_action->isSeparator()) return {};
        return {Submenu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (!actionNames().contains(actionName)) return;
        if (actionName == pressAction())
            m_action->trigger();
        else
            m_menu->setActiveAction(m_action);
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return isValid() && !m_action->shortcut().isEmpty() ? QStringList{m_action->shortcut().toString()} : QStringList{};
    }

private:
    QMenu* Submenu() const { return m_action ? m_action->menu<QMenu*>() : nullptr; }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A menu: a popup menu whose children are its items, in the menu's order (a separator too), and
// whose parent is the item that opens it when it is a submenu.
class MenuAccessible : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return static_cast<int>(Menu().actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = Menu().actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* action = child ? qobject_cast<const QAction*>(child->object()) : nullptr;
        return action ? static_cast<int>(Menu().actions().indexOf(action)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = Menu().actionAt(Menu().mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QAction* opener = Menu().menuAction();
        if (QMenu* above = opener ? MenuOf(*opener) : nullptr; above && above->actions().contains(opener))
            return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        const QString s = QAccessibleWidget::text(t);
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
        if (t == QAccessible::Value) {
            if (Edit().echoMode() == QLineEdit::Normal)
                s = Edit().text();
            else if (Edit().echoMode() != QLineEdit::NoEcho)
                s = QString(Edit().text().size(), u'*');
        }
        if (s.isEmpty()) s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description) s = Edit().placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value)
            Replace(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = Edit().isReadOnly();
        s.passwordEdit = Edit().echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // ---- the text
    QString text(int startOffset, int endOffset) const override {
        if (!Readable()) return {};
        return Edit().text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit().hasSelectedText()) return;
        *startOffset = Edit().selectionStart();
        *endOffset = Edit().selectionEnd();
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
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
        const QString shown = Edit().displayText();
        if (offset < 0 || offset >= shown.size()) return {};
        QTextLayout layout(shown, Edit().font());
        QTextOption option;
        option.setTextDirection(Edit().layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return {};
        const qreal from = line.cursorToX(offset), to = line.cursorToX(offset + 1);
        // The line edit widens the caret's rectangle alike on both sides: the caret is at its middle.
        const QRect caret = Edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const qreal left = caret.x() + caret.width() / 2 + std::min(from, to) - line.cursorToX(Edit().cursorPosition());
        const QRect place(static_cast<int>(std::lround(left)), caret.y(), static_cast<int>(std::lround(std::abs(to - from))),
                          caret.height());
        if (place.isEmpty()) return {};
        return {Edit().mapToGlobal(place.topLeft()), place.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point)) return i;
        return -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Edit().setCursorPosition(endIndex);
        Edit().setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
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
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        if (!Readable()) return None(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        if (!Readable()) return None(startOffset, endOffset);
        return TextAtOffsetUpToTheEnd(*this, AtCaret(offset), type, startOffset, endOffset);
    }

    // ---- editing
    void deleteText(int startOffset, int endOffset) override { Replace(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { Replace(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override { Replace(startOffset, endOffset, text); }

private:
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }
    // Masked text is not given away.
    bool Readable() const { return Edit().echoMode() == QLineEdit::Normal; }
    static QString None(int* startOffset, int* endOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // The offset -2 stands for the caret's.
    int AtCaret(int offset) const { return offset == -2 ? Edit().cursorPosition() : offset; }

    void Replace(int startOffset, int endOffset, const QString& text) {
        if (Edit().isReadOnly()) return;
        const int count = characterCount();
        const int start = std::clamp(startOffset, 0, count);
        const int end = std::clamp(endOffset, start, count);
        Edit().setSelection(start, end - start);
        Edit().insert(text);
    }
};

}  // namespace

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
    if (count > 0 && offset == count && (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary))
        offset = count - 1;
    return text.QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
}

QAccessibleInterface* QtWidgetInterface(QObject* object) {
    if (auto* menu = qobject_cast<QMenu*>(object)) return new MenuAccessible(menu);
    if (auto* action = qobject_cast<QAction*>(object))
        if (QMenu* menu = MenuOf(*action)) return new MenuItemAccessible(menu, action);
    if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
    return nullptr;
}

}  // namespace orv
