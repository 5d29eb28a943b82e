// The commands of the viewer window's status bar: a click on a panel rings the alarm, opens the
// countdown in the designer program, or opens the countdown's or the maker's web address.
#include <QChildEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "model/clsCountdown.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/qt/QtText.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "viewer/MakerDetails.h"
#include "viewer/StatusBarCommands.h"
#include "viewer/frmCountdownViewer.h"

namespace orv {

std::string DesignerProgramPath() { return gsAppPath + "/" + std::string(kDesignerProgram); }

namespace {

// Hands a click on a panel of the status bar to the window's command with the panel's key (its
// object name), for the panels the bar holds now and those added later.
class PanelClicks : public QObject {
public:
    PanelClicks(QStatusBar& bar, frmCountdownViewer& frm) : QObject(&bar), m_bar(bar), m_frm(frm) {
        bar.installEventFilter(this);
        for (QWidget* panel : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) panel->installEventFilter(this);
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
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            auto* panel = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && panel->rect().contains(mouse->position().toPoint()))
                m_frm.StatusBar1_PanelClick(platform::FromQ(panel->objectName()));
        }
        return false;
    }

private:
    QStatusBar& m_bar;
    frmCountdownViewer& m_frm;
};

}  // namespace

void frmCountdownViewer::ConnectStatusBarCommands() { new PanelClicks(StatusBar1(), *this); }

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
