/*
 * Exposes a Qt window to modTranslation::TranslateForm as a tree of translatable objects whose
 * texts are read and set by property name. The constructor walks the window's child widgets depth
 * first and turns each into a Part through ControlOf. It then appends the menu items of menu bars
 * and popup menus, each action taken once. Every property is a getter and setter pair over a
 * QPointer, so a widget deleted later reads as empty and ignores writes. Collections such as
 * toolbar buttons, button menus and status panels are built on their first request and kept from
 * then on.
 */
#include "display/QtTranslateForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <functional>
#include <map>

#include "platform/RunTimeError.h"
#include "platform/qt/QtText.h"
#include "support/modTranslation.h"

namespace orv {
namespace {

using platform::FromQ;
using platform::Raise;
using platform::RunTimeError;
using platform::ToQ;
namespace err = platform::err;

// Raise does not return, and the attribute lets find and members end without a return after their
// loops.
[[noreturn]] void NoSuchMember() { Raise(err::NoSuchMember); }

// The text Qt shows as an action's tool tip when none was set: its text without "&" and "...".
QString DerivedToolTip(const QAction& action) {
    // Example: "&Open..." loses its "&" to give "Open...", then its trailing dots to give "Open",
    // then surrounding spaces.
    QString s = action.text();
    s.remove(QLatin1Char('&'));
    while (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s.trimmed();
}

// An object whose texts are reached through getters and setters by property name, with member
// collections built on demand.
class Part : public platform::TranslatableObject {
public:
    using Getter = std::function<QString()>;
    using Setter = std::function<void(const QString&)>;
    // One named text of a Part; get and set work on the live widget each time, never on a stored
    // copy.
    struct Property {
        std::string name;
        Getter get;
        Setter set;
    };

    explicit Part(std::string typeName) : typeName_(std::move(typeName)) {}

    // Properties are searched in the order added, so of two with the same name only the first is
    // ever reached.
    void add(std::string name, Getter get, Setter set) {
        properties_.push_back({std::move(name), std::move(get), std::move(set)});
    }
    // The builder runs at most once, on the first Count or Item for that name; widgets added or
    // removed after that are not seen.
    void addCollection(std::string name, std::function<std::vector<std::unique_ptr<Part>>()> build) {
        builders_.emplace_back(std::move(name), std::move(build));
    }

    std::string TypeName() override { return typeName_; }
    std::string Text(const std::string& property) override { return FromQ(find(property).get()); }
    void setText(const std::string& property, const std::string& value) override { find(property).set(ToQ(value)); }
    int Count(const std::string& collection) override { return static_cast<int>(members(collection).size()); }
    platform::TranslatableObject& Item(const std::string& collection, int index) override {
        auto& list = members(collection);
        // Indexes are zero-based; a negative index or one at or past the end raises
        // SubscriptOutOfRange.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) Raise(err::SubscriptOutOfRange);
        return *list[static_cast<std::size_t>(index)];
    }

private:
    // A linear search; an unknown property name raises NoSuchMember.
    Property& find(const std::string& name) {
        for (auto& p : properties_)
            if (p.name == name) return p;
        NoSuchMember();
    }
    std::vector<std::unique_ptr<Part>>& members(const std::string& collection) {
        auto built = collections_.find(collection);
        if (built != collections_.end()) return built->second;
        for (auto& [name, build] : builders_)
            if (name == collection) return collections_[collection] = build();
        NoSuchMember();
    }

    std::string typeName_;
    std::vector<Property> properties_;
    std::vector<std::pair<std::string, std::function<std::vector<std::unique_ptr<Part>>()>>> builders_;
    // References that Item hands out point into these lists and stay valid while the Part lives,
    // because map elements do not move.
    std::map<std::string, std::vector<std::unique_ptr<Part>>> collections_;
};

// A text property over a widget's or action's own text (the plain text of a text box).
template <typename W>
void AddText(Part& item, const std::string& property, W* w) {
    // The QPointer becomes null when the widget is destroyed, so a Part that outlives its widget
    // reads "" and drops writes.
    QPointer<W> p(w);
    // Text boxes have no text(); their plain text is used, so formatting is neither read nor
    // overwritten.
    if constexpr (std::is_base_of_v<QTextEdit, W> || std::is_base_of_v<QPlainTextEdit, W>) {
        item.add(
            property, [p] { return p ? p->toPlainText() : QString(); },
            [p](const QString& v) {
                if (p) p->setPlainText(v);
            });
    } else {
        item.add(
            property, [p] { return p ? p->text() : QString(); },
            [p](const QString& v) {
                if (p) p->setText(v);
            });
    }
}

// The property is always named "ToolTipText", whatever the widget type.
template <typename W>
void AddToolTip(Part& item, W* w) {
    QPointer<W> p(w);
    item.add(
        "ToolTipText", [p] { return p ? p->toolTip() : QString(); },
        [p](const QString& v) {
            if (p) p->setToolTip(v);
        });
}

// An action item carries only its text property, with no tool tip.
std::unique_ptr<Part> ActionItem(QAction* action, const std::string& typeName, const std::string& textProperty) {
    auto item = std::make_unique<Part>(typeName);
    AddText(*item, textProperty, action);
    return item;
}

std::unique_ptr<Part> ToolBarButton(QAction* action) {
    auto item = ActionItem(action, "", "Caption");
    QPointer<QAction> a(action);
    item->add(
        "ToolTipText",
        [a]() -> QString {
            if (!a) return {};
            const QString tip = a->toolTip();
            // A tip that equals the text Qt derives reads as empty, so a button with no tip of its
            // own shows none. For example, "&Save..." with no tip has the tip "Save", which reads
            // as "". A tip set to exactly that derived text also reads back empty.
            return tip == DerivedToolTip(*a) ? QString() : tip;
        },
        [a](const QString& v) {
            if (a) a->setToolTip(v);
        });
    // Separators are skipped, so indexes count only real entries of the button's menu.
    item->addCollection("ButtonMenus", [a] {
        std::vector<std::unique_ptr<Part>> entries;
        if (a && a->menu())
            for (QAction* entry : a->menu()->actions())
                if (!entry->isSeparator()) entries.push_back(ActionItem(entry, "", "Text"));
        return entries;
    });
    return item;
}

// Labels and buttons get a Text property; any other panel widget gets only ToolTipText.
std::unique_ptr<Part> StatusPanel(QWidget* w) {
    auto item = std::make_unique<Part>("");
    if (auto* label = qobject_cast<QLabel*>(w))
        AddText(*item, "Text", label);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        AddText(*item, "Text", button);
    AddToolTip(*item, w);
    return item;
}

template <typename W>
std::unique_ptr<Part> TextItem(W* w, const std::string& typeName, const std::string& textProperty) {
    auto item = std::make_unique<Part>(typeName);
    AddText(*item, textProperty, w);
    AddToolTip(*item, w);
    return item;
}

// Each of the three names is probed once. A name whose TranslationText raises RunTimeError is left
// out, so the Part lists only what the widget answers. The getters check p before calling own,
// since both point at the same object.
std::unique_ptr<Part> OwnWidget(QWidget* w, TranslatableWidget* own) {
    auto item = std::make_unique<Part>(own->TranslationTypeName());
    QPointer<QWidget> p(w);
    for (const char* name : {"Caption", "Text", "ToolTipText"}) {
        const std::string property = name;
        try {
            own->TranslationText(property);
        } catch (const RunTimeError&) {
            continue;  // the widget does not have this property
        }
        item->add(
            property, [p, own, property] { return p ? ToQ(own->TranslationText(property)) : QString(); },
            [p, own, property](const QString& v) {
                if (p) own->setTranslationText(property, FromQ(v));
            });
    }
    return item;
}

// The order matters. The program's own widgets come first, so one built on QLabel or a button
// keeps its own properties. Any widget not matched here gets its Qt class name and no properties.
std::unique_ptr<Part> ControlOf(QWidget* w) {
    if (auto* own = dynamic_cast<TranslatableWidget*>(w)) return OwnWidget(w, own);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return TextItem(e, "TextBox", "Text");
    if (auto* e = qobject_cast<QTextEdit*>(w)) return TextItem(e, "TextBox", "Text");
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return TextItem(e, "TextBox", "Text");
    if (auto* l = qobject_cast<QLabel*>(w)) return TextItem(l, "Label", "Caption");
    if (auto* b = qobject_cast<QCheckBox*>(w)) return TextItem(b, "CheckBox", "Caption");
    if (auto* b = qobject_cast<QRadioButton*>(w)) return TextItem(b, "OptionButton", "Caption");
    if (auto* b = qobject_cast<QPushButton*>(w)) return TextItem(b, "CommandButton", "Caption");
    if (auto* bar = qobject_cast<QToolBar*>(w)) {
        auto item = std::make_unique<Part>("Toolbar");
        QPointer<QToolBar> p(bar);
        // Separators are skipped, so button indexes count only real toolbar actions.
        item->addCollection("Buttons", [p] {
            std::vector<std::unique_ptr<Part>> buttons;
            if (p)
                for (QAction* a : p->actions())
                    if (!a->isSeparator()) buttons.push_back(ToolBarButton(a));
            return buttons;
        });
        return item;
    }
    if (auto* bar = qobject_cast<QStatusBar*>(w)) {
        auto item = std::make_unique<Part>("StatusBar");
        QPointer<QStatusBar> p(bar);
        item->addCollection("Panels", [p] {
            std::vector<std::unique_ptr<Part>> panels;
            if (p)
                for (QWidget* child : p->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child))
                        panels.push_back(StatusPanel(child));
            return panels;
        });
        return item;
    }
    // These types are named so the translation code can recognise them, but they expose no texts
    // or collections.
    if (qobject_cast<QComboBox*>(w)) return std::make_unique<Part>("ComboBox");
    if (qobject_cast<QTabWidget*>(w)) return std::make_unique<Part>("C1Tab");
    return std::make_unique<Part>(w->metaObject()->className());
}

// Widgets whose inner widgets are parts of them, not controls of the window. (A panel of the
// program's own may hold controls: those are the window's.)
bool KeepsItsChildren(QWidget* w) {
    // For example, the line edit inside a spin box or combo box is not listed as a control of its
    // own.
    return qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QMenu*>(w) ||
           qobject_cast<QMenuBar*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
}

// The menu items among actions (a menu bar's or a menu's), each followed by the items of its
// submenu; an item already seen is not taken again.
void CollectMenuItems(const QList<QAction*>& actions, QSet<QAction*>& seen,
                      std::vector<std::unique_ptr<platform::TranslatableObject>>& out) {
    for (QAction* a : actions) {
        // The seen set lists an action shared by several menus only once and stops a menu that
        // holds itself from recursing forever.
        if (a->isSeparator() || seen.contains(a)) continue;
        seen.insert(a);
        out.push_back(ActionItem(a, "Menu", "Caption"));
        if (a->menu()) CollectMenuItems(a->menu()->actions(), seen, out);
    }
}

// Controls come in children() order, each before its own children. Separate windows are skipped,
// and menus and menu bars are skipped here because the constructor collects them.
void CollectControls(QWidget* parent, std::vector<std::unique_ptr<platform::TranslatableObject>>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) continue;
        out.push_back(ControlOf(w));
        if (!KeepsItsChildren(w)) CollectControls(w, out);
    }
}

}  // namespace

// Every control comes first in controls_, then every menu item, so control indexes do not depend
// on the menus.
QtTranslatableForm::QtTranslatableForm(QWidget& window) : window_(&window) {
    CollectControls(&window, controls_);
    // Menu items: the menu bar's menus first, then the window's other (popup) menus.
    QSet<QAction*> seen;
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) CollectMenuItems(bar->actions(), seen, controls_);
    // findChildren also finds the menu bar's submenus, whose actions are already in seen, so it
    // adds only menus not reached from a bar. A popup's own entry is listed only when it has a
    // title; its items are listed either way.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QAction* own = menu->menuAction();
        if (!seen.contains(own)) {
            seen.insert(own);
            if (!menu->title().isEmpty()) controls_.push_back(ActionItem(own, "Menu", "Caption"));
        }
        CollectMenuItems(menu->actions(), seen, controls_);
    }
}

QtTranslatableForm::~QtTranslatableForm() = default;

// The form has one property, Caption, for the window title; any other name raises NoSuchMember.
std::string QtTranslatableForm::Text(const std::string& property) {
    if (property != "Caption") NoSuchMember();
    return window_ ? FromQ(window_->windowTitle()) : std::string();
}

void QtTranslatableForm::setText(const std::string& property, const std::string& value) {
    if (property != "Caption") NoSuchMember();
    if (window_) window_->setWindowTitle(ToQ(value));
}

int QtTranslatableForm::Count(const std::string& collection) {
    // The one collection is Controls, which holds the controls and the menu items together.
    if (collection != "Controls") NoSuchMember();
    return static_cast<int>(controls_.size());
}

platform::TranslatableObject& QtTranslatableForm::Item(const std::string& collection, int index) {
    if (collection != "Controls") NoSuchMember();
    if (index < 0 || static_cast<std::size_t>(index) >= controls_.size()) Raise(err::SubscriptOutOfRange);
    return *controls_[static_cast<std::size_t>(index)];
}

void TranslateQtForm(const std::string& languageCode, QWidget& window) {
    // The form and all its Parts exist only for this call, so their getters and setters cannot
    // outlive it.
    QtTranslatableForm form(window);
    orv::modTranslation::TranslateForm(languageCode, form);
}

}  // namespace orv
