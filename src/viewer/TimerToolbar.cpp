#include "viewer/TimerToolbar.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "display/Accessibility.h"
#include "display/ToolBarButtons.h"
#include "model/clsCountdown.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/qt/QtText.h"
#include "support/Globals.h"
#include "support/modTranslation.h"
#include "viewer/frmCountdownViewer.h"

namespace orv {

namespace {

constexpr const char* kItemKey = "Key";
constexpr const char* kItemOwner = "ButtonKey";
constexpr const char* kLeastWidth = "LeastWidth";  // a button's least width at the bar's type size

// Keeps every button of the bar whole inside it (see kTimerSmallestPoints): fits again whenever a
// caption changes and whenever the bar is shown or sized.
class BarFitter : public QObject {
public:
    explicit BarFitter(QToolBar& bar) : QObject(&bar), m_Bar(bar) { bar.installEventFilter(this); }

    void Fit() {
        if (m_bFitting || !m_Bar.isVisible() || m_Bar.width() <= 0 || m_Bar.layout() == nullptr) return;
        m_bFitting = true;
        const QFont base = m_Bar.font();
        const double full = base.pointSizeF() > 0 ? base.pointSizeF() : 9.0;
        const double smallest = std::min(full, kTimerSmallestPoints);
        for (double points = full;; points = std::max(points - 0.5, smallest)) {
            QFont font = base;
            font.setPointSizeF(points);
            for (QAction* action : m_Bar.actions()) {
                QWidget* widget = m_Bar.widgetForAction(action);
                const int least = widget ? widget->property(kLeastWidth).toInt() : 0;
                if (least <= 0) continue;
                widget->setFont(font);
                widget->setMinimumWidth(static_cast<int>(std::lround(least * points / full)));
            }
            // The bar's own layout decides: short of room it first narrows its buttons below what
            // their captions need, then hides the last ones.
            m_Bar.layout()->invalidate();
            m_Bar.layout()->activate();
            if (AllWhole() || points <= smallest) break;
        }
        m_bFitting = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_Bar && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) Fit();
        return false;
    }

private:
    bool AllWhole() const {
        for (QAction* action : m_Bar.actions()) {
            const QWidget* widget = m_Bar.widgetForAction(action);
            if (widget != nullptr && (widget->isHidden() || widget->width() < widget->sizeHint().width())) return false;
        }
        return true;
    }

    QToolBar& m_Bar;
    bool m_bFitting = false;
};

// The keyboard on a focused button of the bar, as on a button of a dialog: Enter presses it, as
// Space does. On a button with a drop-down menu, Down, Alt+Down and F4 open the menu, as they
// open a drop-down button's list; Space and Enter press its main part.
class ButtonKeys : public QObject {
public:
    explicit ButtonKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button == nullptr || !button->isEnabled()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            button->click();
            return true;
        }
        const bool opensMenu = (key->key() == Qt::Key_Down && (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)) ||
                               (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
        if (opensMenu && HasDropDown(*button)) {
            // The menu runs its own event loop: it opens once this key has been handled.
            QMetaObject::invokeMethod(button, &QToolButton::showMenu, Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    static bool HasDropDown(const QToolButton& button) {
        return button.popupMode() != QToolButton::DelayedPopup && button.defaultAction() != nullptr &&
               button.defaultAction()->menu() != nullptr;
    }
};

// One amount button: its key, caption at design, and the unit's name in its commands.
struct AmountButton {
    const char* key;
    const char* caption;
    const char* letter;
    const char* unit;
};

constexpr AmountButton kAmountButtons[] = {
    {"DAmount", "0 D", "D", "Day"},
    {"HAmount", "0 h", "H", "Hour"},
    {"NAmount", "0 m", "N", "Minute"},
    {"SAmount", "0 s", "S", "Second"},
};

}  // namespace

void BuildTimerToolbar(QToolBar& bar, const std::function<void(QAction&)>& onButton,
                       const std::function<void(QAction&)>& onMenuItem) {
    bar.setMovable(false);
    bar.setFloatable(false);
    bar.setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Named for a screen reader, which reads a bar by its name.
    bar.setAccessibleName(platform::ToQ(modTranslation::Translate(gsLanguageCode, "Timer Toolbar")));
    auto* fitter = new BarFitter(bar);
    auto* keys = new ButtonKeys(&bar);
    const auto button = [&](const std::string& key, const std::string& caption, const std::string& tag,
                            int width = kTimerButtonWidth) -> QAction& {
        QAction& action = AddToolBarButton(bar, key, caption, tag);
        QObject::connect(&action, &QAction::triggered, &bar, [&action, onButton] { onButton(action); });
        QObject::connect(&action, &QAction::changed, fitter, &BarFitter::Fit);
        if (QWidget* widget = bar.widgetForAction(&action)) {
            widget->setProperty(kLeastWidth, width);
            widget->setMinimumWidth(width);
            // Reached with Tab, as every button of a window (a tool bar's take no focus by default).
            widget->setFocusPolicy(Qt::TabFocus);
            widget->installEventFilter(keys);
        }
        return action;
    };
    button("Start", "Start", "Timer On...");
    bar.addSeparator();
    button("Pause", "Pause", "Pause");
    QAction* open = bar.addSeparator();
    open->setObjectName("Open");
    setButtonTag(*open, "Set Timer...");
    for (const AmountButton& a : kAmountButtons) {
        const std::string add = std::string("+1") + a.letter;
        const std::string remove = std::string("-1") + a.letter;
        QAction& action = button(a.key, a.caption, add, kTimerAmountButtonWidth);
        action.setToolTip(platform::ToQ(std::string("Add 1 ") + a.unit));
        auto* menu = new QMenu(&bar);
        menu->setObjectName(QString::fromUtf8(a.key) + "Menu");
        for (const auto& [text, key] : {std::pair{std::string("Add 1 ") + a.unit, add},
                                        std::pair{std::string("Remove 1 ") + a.unit, remove}}) {
            QAction* item = menu->addAction(platform::ToQ(text));
            item->setObjectName(platform::ToQ(key));
            item->setProperty(kItemKey, platform::ToQ(key));
            item->setProperty(kItemOwner, QString::fromUtf8(a.key));
            QObject::connect(item, &QAction::triggered, &bar, [item, onMenuItem] { onMenuItem(*item); });
        }
        action.setMenu(menu);
        if (auto* tool = qobject_cast<QToolButton*>(bar.widgetForAction(&action)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar.addSeparator();
    button("Clear", "Clear", "Set All Interval to Zero");
    button("Help", "Help", "Help");
}

std::string ButtonMenuKey(const QAction& item) { return platform::FromQ(item.property(kItemKey).toString()); }
std::string ButtonMenuOwner(const QAction& item) { return platform::FromQ(item.property(kItemOwner).toString()); }

std::string TimerToolbarHelpText() {
    return "To set the Timer amount click on the D H M or S.\r\n\r\n"
           "Click dropdown arrow to change from adding to removing interval by 1.\r\n\r\n"
           "Click Start to begin Timer";
}

// ---- the window's handlers ------------------------------------------------------------------

namespace {

// Says to a screen reader what a press of the bar's buttons did: `what` ("Timer started") and the
// timer's amount ("2 days, 0 hours, 5 minutes, 0 seconds"), or `what` alone.
void SayTimer(QToolBar& bar, clsCountdown& c, const std::string& what, bool withAmount = true) {
    std::string words = modTranslation::Translate(gsLanguageCode, what);
    if (withAmount) {
        const auto part = [](std::int32_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + modTranslation::Translate(gsLanguageCode, n == 1 || n == -1 ? one : many);
        };
        const clsTimer& t = c.Timer();
        words += ", " + part(t.Days(), "day", "days") + ", " + part(t.Hours(), "hour", "hours") + ", " +
                 part(t.Minutes(), "minute", "minutes") + ", " + part(t.Seconds(), "second", "seconds");
    }
    Announce(bar, platform::ToQ(words));
}

}  // namespace

void frmCountdownViewer::tbrTimerBar_ButtonClick(QAction& button) {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("tbrTimerBar");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    // A test under the handler: one that fails counts as passed, so the Pause it guards runs.
    const auto check = [&](const std::function<bool()>& test) {
        bool result = true;
        step([&] { result = test(); });
        return result;
    };
    std::string key;
    if (!step([&] { key = platform::FromQ(button.objectName()); })) return;
    clsCountdown& c = Countdown();
    if (key == "Start") {
        // The counter is stopped and run again around the new end; while the countdown loads,
        // running it again does not move the end by the moment it was stopped.
        step([&] { c.setLoading(true); });
        if (check([&] { return !c.Counter().IsPaused(); })) step([&] { c.Counter().Pause(); });
        step([&] { c.SetTimer(); });
        if (check([&] { return c.Counter().IsPaused(); })) step([&] { c.Counter().Pause(); });
        step([&] { c.setLoading(false); });
        step([&] { SayTimer(tbrTimerBar(), c, "Timer started"); });
    } else if (key == "Pause") {
        step([&] { c.Counter().Pause(); });
        step([&] { SayTimer(tbrTimerBar(), c, c.Counter().IsPaused() ? "Timer paused" : "Timer running", false); });
    } else if (key == "DAmount" || key == "HAmount" || key == "NAmount" || key == "SAmount") {
        step([&] { c.Timer().ApplyString(ButtonTag(button)); });
        step([&] { c.SetTimer(); });
        step([&] { SayTimer(tbrTimerBar(), c, "Timer"); });
    } else if (key == "Clear") {
        if (check([&] { return !c.Counter().IsPaused(); })) step([&] { c.Counter().Pause(); });
        step([&] { c.Timer().ApplyString("=0d0h0n0s"); });
        step([&] { c.SetTimer(); });
        step([&] { SayTimer(tbrTimerBar(), c, "Timer"); });
    } else if (key == "Help") {
        step([&] { platform::notifier().MsgBox(TimerToolbarHelpText()); });
    }
}

void frmCountdownViewer::tbrTimerBar_ButtonMenuClick(QAction& item) {
    // The chosen item becomes the command of its button; the timer's change event sets the end.
    // The handler has no steps of its own to go on with: a failure is reported and ends it.
    platform::Guarded(platform::ErrorLabel::None(), [&] {
        QAction& owner = ToolBarButton(tbrTimerBar(), ButtonMenuOwner(item));
        setButtonTag(owner, ButtonMenuKey(item));
        owner.setToolTip(item.text());
        Countdown().Timer().ApplyString(ButtonMenuKey(item));
        SayTimer(tbrTimerBar(), Countdown(), "Timer");
    });
}

}  // namespace orv
