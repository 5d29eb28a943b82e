// The commands of the viewer window's status bar: a click on a panel, or Enter or Space on one
// that has the keyboard, rings the alarm, opens the countdown in the designer program, or opens
// the countdown's or the maker's web address.
#include <QAccessible>
#include <QChildEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "model/clsCountdown.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/qt/QtText.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"
#include "viewer/MakerDetails.h"
#include "viewer/StatusBarCommands.h"
#include "viewer/frmCountdownViewer.h"

namespace orv {

std::string DesignerProgramPath() { return gsAppPath + "/" + std::string(kDesignerProgram); }

namespace {

// The status bar's panels as commands. A click on a panel runs the window's command with the
// panel's key (its object name), for the panels the bar holds now and those added later. The
// panels of a command take the keyboard as buttons do: Tab reaches them after the timer tool
// bar's buttons, Enter or Space runs the command, and the panel that has the keyboard shows it
// in the selection's colours. A command panel never takes the keyboard by itself when the
// window is activated (the window or the tool bar's first button takes it, as before), only
// back when it had it.
class PanelCommands : public QObject {
public:
    PanelCommands(QStatusBar& bar, frmCountdownViewer& frm) : QObject(&bar), m_bar(bar), m_frm(frm) {
        bar.setAccessibleName(platform::ToQ(modTranslation::Translate(gsLanguageCode, "Status Bar")));
        bar.installEventFilter(this);
        QWidget* previous = frm.tbrTimerBar().actions().isEmpty()
                                ? nullptr
                                : frm.tbrTimerBar().widgetForAction(frm.tbrTimerBar().actions().last());
        for (QWidget* panel : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            panel->installEventFilter(this);
            auto* own = dynamic_cast<StatusBarPanel*>(panel);
            if (own == nullptr) continue;
            // The panel's own click (a mouse click, or the press of a screen reader) runs its command.
            own->setProperty(kOwnClick, true);
            own->events.Click.connect([this, own] { m_frm.StatusBar1_PanelClick(own->Key()); });
            if (!IsStatusBarCommand(own->Key())) continue;
            own->setFocusPolicy(Qt::TabFocus);
            if (previous != nullptr) QWidget::setTabOrder(previous, own);
            previous = own;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_bar) {
            if (event->type() == QEvent::ChildAdded) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType()) child->installEventFilter(this);
            }
            return false;
        }
        auto* panel = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (!panel->property(kOwnClick).toBool() && mouse->button() == Qt::LeftButton &&
                    panel->rect().contains(mouse->position().toPoint()))
                    m_frm.StatusBar1_PanelClick(platform::FromQ(panel->objectName()));
                return false;
            }
            case QEvent::KeyPress: return KeyPress(*panel, *static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn: FocusIn(*panel, *static_cast<QFocusEvent*>(event)); return false;
            case QEvent::FocusOut: FocusOut(*panel, *static_cast<QFocusEvent*>(event)); return false;
            default: return false;
        }
    }

private:
    static constexpr const char* kOwnClick = "OwnClick";

    bool KeyPress(QWidget& panel, const QKeyEvent& key) {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const bool press = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
        if (!press || modifiers != Qt::NoModifier || !panel.hasFocus()) return false;
        if (!key.isAutoRepeat()) m_frm.StatusBar1_PanelClick(platform::FromQ(panel.objectName()));
        return true;
    }

    void FocusIn(QWidget& panel, const QFocusEvent& focus) {
        if (focus.reason() == Qt::ActiveWindowFocusReason && &panel != m_kept) {
            // The window was activated and chose the first widget that Tab reaches: the window
            // keeps the keyboard instead. Qt tells assistive technology of the panel's focus only
            // after this handler, so a screen reader would take the panel for the focused object:
            // the window's focus is told again once that is done.
            m_frm.setFocus(Qt::ActiveWindowFocusReason);
            QMetaObject::invokeMethod(&m_frm, [frm = QPointer<QWidget>(&m_frm)] {
                if (!frm || !frm->hasFocus() || !QAccessible::isActive()) return;
                QAccessibleEvent told(frm.data(), QAccessible::Focus);
                QAccessible::updateAccessibility(&told);
            }, Qt::QueuedConnection);
            return;
        }
        m_kept = nullptr;
        Highlight(&panel);
    }

    void FocusOut(QWidget& panel, const QFocusEvent& focus) {
        // A panel that had the keyboard when its window went to the background takes it back.
        const bool away = focus.reason() == Qt::ActiveWindowFocusReason || focus.reason() == Qt::PopupFocusReason;
        m_kept = away ? &panel : nullptr;
        Highlight(nullptr);
    }

    // Shows the keyboard's place on `panel` (none: on no panel), in the selection's colours.
    void Highlight(QWidget* panel) {
        if (m_lit) {
            m_lit->setAutoFillBackground(m_litLook.autoFill);
            m_lit->setBackgroundRole(m_litLook.background);
            m_lit->setForegroundRole(m_litLook.foreground);
        }
        m_lit = panel;
        if (!panel) return;
        m_litLook = {panel->autoFillBackground(), panel->backgroundRole(), panel->foregroundRole()};
        panel->setAutoFillBackground(true);
        panel->setBackgroundRole(QPalette::Highlight);
        panel->setForegroundRole(QPalette::HighlightedText);
    }

    QStatusBar& m_bar;
    frmCountdownViewer& m_frm;
    QPointer<QWidget> m_kept;  // the panel that had the keyboard when the window lost it
    QPointer<QWidget> m_lit;   // the panel shown with the keyboard, and its look before
    struct Look {
        bool autoFill = false;
        QPalette::ColorRole background = QPalette::Window, foreground = QPalette::WindowText;
    } m_litLook;
};

}  // namespace

bool IsStatusBarCommand(std::string_view key) {
    return key == "PlaySound" || key == "Start Countdown" || key == "StatusbarURL" || key == kMakerSite;
}

void frmCountdownViewer::ConnectStatusBarCommands() { new PanelCommands(StatusBar1(), *this); }

void frmCountdownViewer::StatusBar1_PanelClick(const std::string& key) {
    const platform::ErrorLabel label = platform::ErrorLabel::Inline("StatusBar1_PanelClick");
    const auto step = [&](const std::function<void()>& f) { return platform::Guarded(label, f); };
    if (key == "PlaySound") {
        step([&] { Countdown().RingAlarm(); });
    } else if (key == "Start Countdown") {
        const std::string designer = DesignerProgramPath();
        bool present = false;
        step([&] { present = clsZTFileUtilities().FileExists(designer); });
        if (!present) {
            platform::MsgStyle style;
            style.icon = platform::MsgIcon::Exclamation;
            step([&] { platform::notifier().MsgBox(designer + "\r\n" + kDesignerMissing, style); });
            return;
        }
        // A changed countdown is saved first, so that the designer opens what the user sees; the
        // template goes to the designer as one argument, whatever characters its path holds.
        SaveKeepingOpen();
        bool started = false;
        step([&] { started = platform::launcher().Start(designer, {gsTemplateFileName}); });
        if (started) {
            CloseProgram();
            return;
        }
        // The designer did not start: the viewer goes on as before.
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Exclamation;
        step([&] { platform::notifier().MsgBox(designer + "\r\n" + kDesignerNotStarted, style); });
    } else if (key == "StatusbarURL") {
        step([&] { clsZTFileUtilities().InternetOpen(Countdown().StatusBar().URL()); });
    } else if (key == kMakerSite) {
        step([&] { clsZTFileUtilities().InternetOpen(maker::kWebAddress); });
    }
}

}  // namespace orv
