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

class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(ElasticPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        const ElasticPanel& p = Panel();
        return !p.Picture().isNull() && p.Caption().empty() ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Panel().ShownText();
        if (t == QAccessible::Name) {
            const ElasticPanel* label = Panel().AccessibleLabel();
            if (label && !label->ShownText().trimmed().isEmpty()) return label->ShownText().simplified();
        }
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override {
        auto found = QAccessibleWidget::relations(match);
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
class ClockPanelAccessible : public QAccessibleWidget {
public:
    explicit ClockPanelAccessible(StatusBarPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return platform::ToQ(static_cast<const StatusBarPanel*>(widget())->Text());
        return QAccessibleWidget::text(t);
    }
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
