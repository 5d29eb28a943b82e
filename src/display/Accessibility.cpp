#include "display/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include "display/ElasticPanel.h"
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

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Shown() : QAccessibleWidget::text(t);
    }

    // The text, read only: no cursor, no selection, no places of characters.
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
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

class PanelAccessible : public ShownTextAccessible {
public:
    explicit PanelAccessible(ElasticPanel* panel) : ShownTextAccessible(panel, QAccessible::StaticText) {}

    QString Shown() const override { return Panel().ShownText(); }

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

    QString Shown() const override { return platform::ToQ(static_cast<const StatusBarPanel*>(widget())->Text()); }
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

QAccessibleInterface* DisplayInterface(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<ElasticPanel*>(object)) return new PanelAccessible(panel);
    if (auto* panel = dynamic_cast<StatusBarPanel*>(object))
        if (panel->PanelStyle() != StatusBarPanel::Style::Text) return new ClockPanelAccessible(panel);
    if (auto* alarm = dynamic_cast<frmAlarm*>(object)) return new AlarmAccessible(alarm);
    // Every other widget as Qt has it.
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&DisplayInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace orv
