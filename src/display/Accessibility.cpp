#include "display/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "display/CountdownHostForm.h"
#include "display/ElasticPanel.h"
#include "display/QtWidgetAccessibility.h"
#include "display/StatusBarPanels.h"
#include "display/frmAlarm.h"
#include "platform/qt/QtText.h"

namespace orv {
namespace {

// A widget that shows a text it paints itself: the text is its value and, read only, its text,
// which a screen reader reads through the accessibility bridge.
class ShownTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ShownTextAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    virtual QString Shown() const = 0;
    // Where each character of Shown() is painted in the widget, while it shows.
    virtual std::vector<QRect> Places() const = 0;

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Shown() : QAccessibleWidget::text(t);
    }

    // The text, read only: no cursor, no selection; each character where it is painted.
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override {
        const std::vector<QRect> places = ShownPlaces();
        if (offset < 0 || static_cast<std::size_t>(offset) >= places.size() || places[static_cast<std::size_t>(offset)].isEmpty())
            return {};
        const QRect& place = places[static_cast<std::size_t>(offset)];
        return {widget()->mapToGlobal(place.topLeft()), place.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = widget()->mapFromGlobal(point);
        const std::vector<QRect> places = ShownPlaces();
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i].contains(local)) return static_cast<int>(i);
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override {
        return TextAtOffsetUpToTheEnd(*this, offset, type, startOffset, endOffset);
    }

private:
    // A hidden widget's characters have no place.
    std::vector<QRect> ShownPlaces() const { return widget()->isVisible() ? Places() : std::vector<QRect>{}; }
};

class PanelAccessible : public ShownTextAccessible {
public:
    explicit PanelAccessible(ElasticPanel* panel) : ShownTextAccessible(panel, QAccessible::StaticText) {}

    QString Shown() const override { return Panel().ShownText(); }
    std::vector<QRect> Places() const override { return Panel().ShownCharacterRects(); }

    QAccessible::Role role() const override {
        const ElasticPanel& p = Panel();
        return !p.Picture().isNull() && p.Caption().empty() ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const ElasticPanel* label = Panel().AccessibleLabel();
            if (label && !label->ShownText().trimmed().isEmpty()) return label->ShownText().simplified();
        }
        return ShownTextAccessible::text(t);
    }
    using ShownTextAccessible::text;

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override {
        auto found = ShownTextAccessible::relations(match);
        if (match & QAccessible::Label)
            if (ElasticPanel* label = Panel().AccessibleLabel())
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                    found.append({iface, QAccessible::Label});
        return found;
    }

private:
    const ElasticPanel& Panel() const { return *static_cast<const ElasticPanel*>(widget()); }
};

// A date or time panel of the status bar: it paints its text itself, so its label has none.
class ClockPanelAccessible : public ShownTextAccessible {
public:
    explicit ClockPanelAccessible(StatusBarPanel* panel) : ShownTextAccessible(panel, QAccessible::StaticText) {}

    QString Shown() const override { return platform::ToQ(Panel().Text()); }
    std::vector<QRect> Places() const override { return Panel().ShownCharacterRects(); }

private:
    const StatusBarPanel& Panel() const { return *static_cast<const StatusBarPanel*>(widget()); }
};

// A text panel of the status bar. One that Tab reaches runs a command: a button whose press
// action does what a click does; any other is static text. Either is named by its accessible
// name, else by its text.
class TextPanelAccessible : public QAccessibleWidget {
public:
    explicit TextPanelAccessible(StatusBarPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QAccessible::Role role() const override { return IsCommand() ? QAccessible::Button : QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Panel().text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (IsCommand() && widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && IsCommand() && widget()->isEnabled())
            Panel().events.Click.raise();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    bool IsCommand() const { return (widget()->focusPolicy() & Qt::TabFocus) != 0; }
    StatusBarPanel& Panel() const { return *static_cast<StatusBarPanel*>(widget()); }
};

bool HasDropDownMenu(const QToolButton& button) {
    const QMenu* menu = button.menu() ? button.menu()
                        : button.defaultAction() ? button.defaultAction()->menu<QMenu*>()
                                                 : nullptr;
    return menu != nullptr && button.popupMode() != QToolButton::DelayedPopup;
}

// A tool button (the timer tool bar's): a button whose press action runs it; one with a
// drop-down menu (an amount button) is a menu button whose show-menu action opens the menu, as
// Down does from the keyboard. Qt's own interface of a tool bar's button offers no way to open the
// menu of its action. The button may get its menu after the screen reader first asked for it,
// so what it is, is decided at every question.
class ToolButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return HasDropDownMenu(Button()) ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return WithoutMnemonic(Button().text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = HasDropDownMenu(Button());
        s.pressed = Button().isDown();
        s.checkable = Button().isCheckable();
        s.checked = Button().isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (HasDropDownMenu(Button())) names << showMenuAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (!widget()->isEnabled()) return;
        if (actionName == pressAction()) {
            Button().click();
        } else if (actionName == showMenuAction() && HasDropDownMenu(Button())) {
            // The menu runs an event loop of its own: it opens once the request has been answered.
            QMetaObject::invokeMethod(&Button(), &QToolButton::showMenu, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

private:
    QToolButton& Button() const { return *static_cast<QToolButton*>(widget()); }
};

class AlarmAccessible : public QAccessibleWidget {
public:
    explicit AlarmAccessible(frmAlarm* alarm) : QAccessibleWidget(alarm, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description || t == QAccessible::Value) return Message();
        return QAccessibleWidget::text(t);
    }

private:
    // The message, each line trimmed of the blanks before its line end.
    QString Message() const {
        QStringList lines = static_cast<frmAlarm*>(widget())->c1eAlarm().ShownText().split(u'\n');
        for (QString& line : lines) line = line.trimmed();
        return lines.join(u'\n');
    }
};

// The countdown window: its description is the count as the window shows it ("74 Years, 0 Months,
// ... 45 Seconds"), asked anew each time, so a screen reader's Where Am I on the window says how
// much time is left. No change is announced every second: a reader would speak the whole
// count each second while the window has the keyboard; the panels tell their own new texts.
class CountdownWindowAccessible : public QAccessibleWidget {
public:
    CountdownWindowAccessible(QWidget* window, CountdownHostForm& host) : QAccessibleWidget(window), m_host(host) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) return Count();
        return QAccessibleWidget::text(t);
    }

private:
    QString Count() const {
        QStringList parts;
        for (std::int16_t i = 1; i <= 6; ++i) {
            const ElasticPanel& number = m_host.C1EIntervalsLeft(i);
            const ElasticPanel& unit = m_host.C1EIntervalCaption(i);
            if (!IsShown(number) || number.ShownText().trimmed().isEmpty()) continue;
            parts << (number.ShownText().simplified() + (IsShown(unit) ? u' ' + unit.ShownText().simplified() : QString()))
                         .trimmed();
        }
        return parts.join(QStringLiteral(", "));
    }

    CountdownHostForm& m_host;
};

// The notification that Announce shows to a screen reader: a child of the window's widget that is
// never drawn and takes no keyboard or mouse, but is listed among its parent's children (a reader
// drops what comes from an object its parent does not list).
class AnnouncementMark : public QWidget {
public:
    explicit AnnouncementMark(QWidget* parent) : QWidget(parent) {
        setObjectName("announcement");
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    QString words;
};

// A notification named by its words; it shows to assistive technology (not to the eye) and has
// no place on the screen, so a review of the screen passes it by.
class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(AnnouncementMark* mark) : QAccessibleWidget(mark, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<AnnouncementMark*>(widget())->words : QString();
    }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface* DisplayInterface(const QString&, QObject* object) {
    if (auto* mark = dynamic_cast<AnnouncementMark*>(object)) return new AnnouncementAccessible(mark);
    if (auto* panel = dynamic_cast<ElasticPanel*>(object)) return new PanelAccessible(panel);
    if (auto* panel = dynamic_cast<StatusBarPanel*>(object))
        return panel->PanelStyle() == StatusBarPanel::Style::Text
                   ? static_cast<QAccessibleInterface*>(new TextPanelAccessible(panel))
                   : new ClockPanelAccessible(panel);
    // A plain tool button (no subclass of it: a tool bar's extension button stays Qt's).
    if (object->metaObject() == &QToolButton::staticMetaObject)
        return new ToolButtonAccessible(static_cast<QToolButton*>(object));
    if (auto* alarm = dynamic_cast<frmAlarm*>(object)) return new AlarmAccessible(alarm);
    if (auto* host = dynamic_cast<CountdownHostForm*>(object); host && object->isWidgetType())
        return new CountdownWindowAccessible(static_cast<QWidget*>(object), *host);
    // A menu's check item and a line edit as Qt has them, told better; every other object as Qt has it.
    return QtWidgetInterface(object);
}

}  // namespace

void TellTextChanged(QWidget* widget, const QString& before, const QString& after) {
    // A hidden widget's text is nobody's news; and asking whether assistive technology listens
    // connects to the desktop's bus, which a program that has not shown anything yet (one that
    // ends at a first error) must not start.
    if (before == after || !widget->isVisible() || !QAccessible::isActive()) return;
    // The whole text went and the whole new one came: a reader says the new text whole ("44", not "4").
    QAccessibleTextUpdateEvent event(widget, 0, before, after);
    QAccessible::updateAccessibility(&event);
}

void Announce(QWidget& near, const QString& words) {
    // As TellTextChanged: nothing is asked of the desktop's bus before the window shows.
    if (words.isEmpty() || !near.isVisible() || !QAccessible::isActive()) return;
    InstallAccessibility();
    AnnouncementMark* mark = nullptr;
    for (QObject* child : near.children())
        if ((mark = dynamic_cast<AnnouncementMark*>(child)) != nullptr) break;
    if (mark == nullptr) mark = new AnnouncementMark(&near);
    if (mark->words != words) {
        mark->words = words;
        // A reader keeps an object's name until it is told that the name changed.
        QAccessibleEvent named(mark, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    // A notification that shows is read out whole, each time it shows.
    QAccessibleEvent shown(mark, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

std::vector<QRect> PlacesIn(const QRect& area, const std::vector<QRectF>& places) {
    std::vector<QRect> out;
    out.reserve(places.size());
    for (const QRectF& place : places) {
        const QRect whole = place.height() <= 0 ? QRect() : place.toAlignedRect();
        // A line end takes no room: it stands at the end of its line, one pixel wide.
        QRect inside = (whole.width() == 0 && whole.height() > 0 ? QRect(whole.topLeft(), QSize(1, whole.height())) : whole)
                           .intersected(area);
        out.push_back(inside.isEmpty() ? QRect() : inside);
    }
    return out;
}

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&DisplayInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace orv
