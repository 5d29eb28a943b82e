#include "viewer/frmCountdownViewer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <optional>
#include <string>

#include "display/ElasticPanel.h"
#include "display/SecondTimer.h"
#include "display/frmAlarm.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "display/TickSteps.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "platform/qt/DesktopAbilities.h"
#include "platform/qt/QtText.h"
#include "display/QtTranslateForm.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/clsState.h"
#include "stores/modCountdown.h"
#include "stores/qt/frmSaveTemplateAs.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"
#include "viewer/EngineRelay.h"
#include "viewer/TimerToolbar.h"
#include "viewer/ViewerShortcuts.h"
#include "viewer/ViewerDialogs.h"

namespace orv {

std::int16_t giFormResized = 0;

namespace {

namespace mc = modCountdown;
namespace ve = viewerengine;
using platform::ErrorLabel;
using platform::Guarded;


constexpr float kSmallestFontsize = 1.0f;

// Stay On Top on a desktop that decides alone what stays above what (Wayland).
constexpr const char* kCannotStayOnTop =
    "This desktop does not let a program keep its window above the others, so the Countdown cannot stay on top.";

// Asks whether the window may close without saving the changes to its countdown, after the user
// cancelled the dialog that offered another file for them: nothing the user made goes without a
// question that says so. No is the default (and Escape's answer): the save dialog comes again.
bool CloseWithoutSaving(const std::string& sTemplateFileName) {
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::YesNo;
    style.icon = platform::MsgIcon::Exclamation;
    style.defaultButton = 2;
    const std::string question =
        platform::TranslateText("The changes to this countdown have not been saved:") + "\r\n" + sTemplateFileName +
        "\r\n\r\n" +
        platform::TranslateText("Close without saving them? Choose No to save them as another file.");
    return platform::notifier().MsgBox(question, style) == platform::MsgResult::Yes;
}

// The closing window as the save sequence sees it: the geometry through the window's accessor.
// `closing`: the window goes, and the changes with it unless they are saved now.
class ClosingWindow : public modCountdown::SaveWindow {
public:
    ClosingWindow(frmCountdownViewer& frm, bool closing) : m_frm(frm), m_bClosing(closing) {}
    double Top() const override { return m_frm.Geometry().Read().top; }
    double Left() const override { return m_frm.Geometry().Read().left; }
    double Width() const override { return m_frm.Geometry().Read().width; }
    double Height() const override { return m_frm.Geometry().Read().height; }
    std::int16_t WindowState() const override {
        if (m_frm.isMinimized()) return 1;
        return m_frm.isMaximized() ? 2 : 0;
    }
    void setWindowState(std::int16_t iNewValue) override {
        if (iNewValue == 0) m_frm.setWindowState(Qt::WindowNoState);
    }
    clsCountdown& Countdown() override { return m_frm.Countdown(); }
    // The save dialog; cancelled while the window closes, it comes again until the user chooses a
    // file or says that the changes may go. A window that stays keeps its changes for its close.
    std::optional<std::string> AskOtherTemplateFile(const std::string& sTemplateFileName) override {
        for (;;) {
            std::optional<std::string> chosen = frmSaveTemplateAs::Ask(sTemplateFileName, &m_frm);
            if (chosen || !m_bClosing || CloseWithoutSaving(m_frm.Countdown().Template().FileName())) return chosen;
        }
    }
    const std::string* HeldPartBytes(const std::string& sFileName) const override {
        return m_frm.HeldPartBytes(sFileName);
    }

private:
    frmCountdownViewer& m_frm;
    bool m_bClosing;
};

}  // namespace

frmCountdownViewer::frmCountdownViewer(bool borderless, QWidget* parent) : QWidget(parent), m_bBorderless(borderless) {
    setObjectName(borderless ? "frmCountdownViewerBorderless" : "frmCountdownViewer");
    // The borderless window loses only its frame: it stays a normal window that the window manager
    // gives the keyboard as it opens and that Alt+Tab and the task bar reach, since a window
    // manager leaves a normal window that skips the task bar out of both (openbox, GNOME's).
    if (borderless) setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(QStringLiteral("Orvane Chronelle"));
    // The panels, in stacking order: later panels cover earlier ones where they overlap.
    m_pImage = new ElasticPanel(this);
    m_pImage->setObjectName("c1eImage");
    m_pCaption = new ElasticPanel(this);
    m_pCaption->setObjectName("c1eEventCaption");
    m_pDate = new ElasticPanel(this);
    m_pDate->setObjectName("c1eEventDate");
    for (std::size_t i = 0; i < 6; ++i) {
        m_pLeft[i] = new ElasticPanel(this);
        m_pLeft[i]->setObjectName(QString("C1EIntervalsLeft(%1)").arg(i + 1));
        m_pUnitCaption[i] = new ElasticPanel(this);
        m_pUnitCaption[i]->setObjectName(QString("C1EIntervalCaption(%1)").arg(i + 1));
    }
    m_pLogo = new ElasticPanel(this);
    m_pLogo->setObjectName("c1eAdvertiserLogo");
    // The window saves its countdown, so it keeps the bytes of the pictures it shows: a save that
    // can read them nowhere else any more (their disk gone) keeps them.
    m_bHoldsPartBytes = true;
    NamePanelsForScreenReaders();

    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setObjectName("StatusBar1");
    AddStatusBarPanels(*m_pStatusBar);
    m_pStatusBar->hide();
    m_pTimerBar = new QToolBar(this);
    m_pTimerBar->setObjectName("tbrTimerBar");
    m_pTimerBar->setFixedHeight(28);
    BuildTimerToolbar(*m_pTimerBar, [this](QAction& button) { tbrTimerBar_ButtonClick(button); },
                      [this](QAction& item) { tbrTimerBar_ButtonMenuClick(item); });
    m_pTimerBar->hide();
    ConnectStatusBarCommands();

    // The window takes the keyboard when it is activated (the panels take it only on a click):
    // the keys that ask for the popup menu then reach it.
    setFocusPolicy(Qt::StrongFocus);

    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName("Timer1");
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    BuildMenu();

    // A left or right button on the caption, date, picture, number or unit caption panels opens
    // the popup menu; the logo, the bars and the bare background open none.
    const auto mouseDown = [this](std::int16_t button, std::int16_t, float, float) {
        if (button == 1 || button == 2) ShowPopupMenu();
    };
    std::vector<ElasticPanel*> menuPanels{m_pCaption, m_pDate, m_pImage};
    for (std::size_t i = 0; i < 6; ++i) {
        menuPanels.push_back(m_pLeft[i]);
        menuPanels.push_back(m_pUnitCaption[i]);
    }
    for (ElasticPanel* panel : menuPanels) panel->events.MouseDown.connect(mouseDown);
}

frmCountdownViewer::~frmCountdownViewer() { DisconnectRelays(); }

void frmCountdownViewer::NamePanelsForScreenReaders() {
    // A screen reader reads a panel's name and its shown text: "Event date: ...", "Days: 15".
    m_pCaption->setAccessibleName(QStringLiteral("Event caption"));
    m_pDate->setAccessibleName(QStringLiteral("Event date"));
    m_pImage->setAccessibleName(QStringLiteral("Event picture"));
    m_pLogo->setAccessibleName(QStringLiteral("Logo"));
    for (std::size_t i = 0; i < 6; ++i) {
        // A number is named by its unit, as the window shows it; "Number" while that shows none.
        m_pLeft[i]->setAccessibleName(QStringLiteral("Number"));
        m_pLeft[i]->setAccessibleLabel(m_pUnitCaption[i]);
        m_pUnitCaption[i]->setAccessibleName(QStringLiteral("Unit"));
    }
}

void frmCountdownViewer::BuildMenu() {
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName("popMenuStartup");
    m_pMenu->setTitle("popMenuStartup");
    const auto item = [this](QMenu* menu, const char* name, const char* caption, void (frmCountdownViewer::*command)(),
                             bool checkable = false) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        action->setCheckable(checkable);
        // A check item's command sets its own check mark: the one the menu just toggled is put back first.
        if (command)
            QObject::connect(action, &QAction::triggered, this, [this, action, command] {
                if (action->isCheckable()) action->setChecked(!action->isChecked());
                (this->*command)();
            });
        return action;
    };
    const auto separator = [this](const char* name) { m_pMenu->addSeparator()->setObjectName(name); };
    item(m_pMenu, "popRunMenuStartup", "&Startup Options", &frmCountdownViewer::popRunMenuStartup_Click);
    item(m_pMenu, "popMenuPlayAlarm", "&Demo Alarm", &frmCountdownViewer::popMenuPlayAlarm_Click);
    separator("mnuDash11");
    item(m_pMenu, "popMenuChangeLayout", "&Change Layout", &frmCountdownViewer::popMenuChangeLayout_Click);
    item(m_pMenu, "popMenuChangeInterval", "&Change Interval", &frmCountdownViewer::popMenuChangeInterval_Click);
    item(m_pMenu, "popMenuShowBorder", "&Show Border", &frmCountdownViewer::popMenuShowBorder_Click, true)
        ->setChecked(!m_bBorderless);
    separator("dash3");
    QMenu* fonts = m_pMenu->addMenu("&All Fonts");
    fonts->setObjectName("popMenuFontsMenu");
    fonts->menuAction()->setObjectName("popMenuFonts");
    item(fonts, "popMenuFontsSmaller", "&Smaller", &frmCountdownViewer::popMenuFontsSmaller_Click);
    item(fonts, "popMenuFontsBigger", "&Bigger", &frmCountdownViewer::popMenuFontsBigger_Click);
    separator("dash4");
    item(m_pMenu, "mnuEventCaption", "&Event Caption", &frmCountdownViewer::mnuEventCaption_Click);
    item(m_pMenu, "mnuEventDatePopEventDate", "Even&t Date && Time ...",
         &frmCountdownViewer::mnuEventDatePopEventDate_Click);
    item(m_pMenu, "mnuEventDatePopWorkDays", "&Days are Weekdays", &frmCountdownViewer::mnuEventDatePopWorkDays_Click,
         true);
    separator("mnuDash1");
    item(m_pMenu, "mnuShowTimerToolbar", "&Show Timer Toolbar", &frmCountdownViewer::mnuShowTimerToolbar_Click, true);
    separator("dash1");
    item(m_pMenu, "mnuStayOnTop", "&Stay On Top", &frmCountdownViewer::mnuStayOnTop_Click, true);
    item(m_pMenu, "mnuFileSaveShortcutToStartup", "&Launch at Start-Up",
         &frmCountdownViewer::mnuFileSaveShortcutToStartup_Click, true);
    separator("dash2");
    item(m_pMenu, "popRunMenuClsoe", "&Close", &frmCountdownViewer::popRunMenuClsoe_Click);
}

QAction& frmCountdownViewer::MenuItem(const char* name) {
    QAction* action = m_pMenu->findChild<QAction*>(name);
    if (!action) RaiseMissingMember(name);
    return *action;
}

// ---- the host window contract ----------------------------------------------------------

void frmCountdownViewer::setCountdown(std::shared_ptr<clsCountdown> countdown) {
    DisconnectRelays();
    m_clsCountdown = std::move(countdown);
    if (!m_clsCountdown) return;
    auto& e = m_clsCountdown->events;
    CountdownHostForm& host = *this;
    Relay(e.AlarmFileNameDataChanged, "AlarmFileNameDataChanged", [&host] { ve::AlarmFileNameDataChanged(host); });
    Relay(e.LogoImageFileNameDataChanged, "LogoImageFileNameDataChanged", [&host] { ve::LogoImageFileNameDataChanged(host); });
    Relay(e.TemplateFileNameChanged, "TemplateFileNameChanged", [&host] { ve::TemplateFileNameChanged(host); });
    Relay(e.EventCaptionDataChanged, "EventCaptionDataChanged", [this] {
        mc::EventCaptionDataChanged(*this);
        if (m_bBorderless) {
            setWindowTitle(platform::ToQ(Countdown().OrvaneEvent().Caption()));
        } else {
            setCaption(Countdown().OrvaneEvent().Caption());
        }
    });
    // The window moves itself to the stored geometry; the resize that follows lays it out.
    Relay(e.FormSizeChanged, "FormSizeChanged", [this] {
        const clsForm& form = Countdown().Form();
        m_Geometry.ApplyOnScreen({form.Left(), form.Top(), form.Width(), form.Height()});
    });
    Relay(e.EventDateChange, "EventDateChange", [&host] { ve::EventDateChange(host); });
    Relay(e.EventDateDataChanged, "EventDateDataChanged", [&host] { mc::EventDateDataChanged(host); });
    Relay(e.IntervalsDataChanged, "IntervalsDataChanged", [&host] { mc::IntervalsDataChanged(host); });
    Relay(e.IntervalYearsDataChanged, "IntervalYearsDataChanged", [&host] { mc::IntervalYearsDataChanged(host); });
    Relay(e.IntervalMonthsDataChanged, "IntervalMonthsDataChanged", [&host] { mc::IntervalMonthsDataChanged(host); });
    Relay(e.IntervalDaysDataChanged, "IntervalDaysDataChanged", [&host] { mc::IntervalDaysDataChanged(host); });
    Relay(e.IntervalHoursDataChanged, "IntervalHoursDataChanged", [&host] { mc::IntervalHoursDataChanged(host); });
    Relay(e.IntervalMinutesDataChanged, "IntervalMinutesDataChanged", [&host] { mc::IntervalMinutesDataChanged(host); });
    Relay(e.IntervalSecondsDataChanged, "IntervalSecondsDataChanged", [&host] { mc::IntervalSecondsDataChanged(host); });
    Relay(e.StatusBarChanged, "StatusBarChanged", [&host] { ve::StatusBarChanged(host); });
    Relay(e.AdvertiserDataChanged, "AdvertiserDataChanged", [&host] { ve::AdvertiserDataChanged(host); });
    Relay(e.AdvertiserLogoFileNameChanged, "AdvertiserLogoFileNameChanged", [&host] { ve::AdvertiserLogoFileNameChanged(host); });
    Relay(e.EventImageDataChanged, "EventImageDataChanged", [&host] { mc::EventImageDataChanged(host); });
    Relay(e.EventImageFileNameDataChanged, "EventImageFileNameDataChanged", [&host] { ve::EventImageFileNameDataChanged(host); });
    Relay(e.CountdownFileNameChanged, "CountdownFileNameChanged", [this, &host] {
        ve::CountdownFileNameChanged(host);
        if (m_bBorderless) setWindowTitle(platform::ToQ(mc::RecordCaption(Countdown())));
    });
    Relay(e.ModeChanged, "ModeChanged", [&host] { ve::ModeChanged(host); });
    Relay(e.PauseChanged, "PauseChanged", [&host] { ve::PauseChanged(host); });
    Relay(e.TimerChanged, "TimerChanged", [&host] { ve::TimerChanged(host); });
    Relay(e.RingAlarm, "RingAlarm", [&host] { ve::RingAlarm(host); });
    Relay(e.ViewFormatChanged, "ViewFormatChanged", [&host] { mc::ArrangeLayout(host); });
}

void frmCountdownViewer::Relay(platform::Event<>& event, const char* name, std::function<void()> handler) {
    const auto id = event.connect([this, name, handler = std::move(handler)] {
        if (relayLog) relayLog(name);
        handler();
    });
    m_Disconnects.push_back([&event, id] { event.disconnect(id); });
}

void frmCountdownViewer::DisconnectRelays() {
    for (auto& disconnect : m_Disconnects) disconnect();
    m_Disconnects.clear();
}

ElasticPanel& frmCountdownViewer::C1EIntervalsLeft(std::int16_t index) {
    if (index < 1 || index > 6) RaiseNoSuchElement("C1EIntervalsLeft", index);
    return *m_pLeft[static_cast<std::size_t>(index - 1)];
}

ElasticPanel& frmCountdownViewer::C1EIntervalCaption(std::int16_t index) {
    if (index < 1 || index > 6) RaiseNoSuchElement("C1EIntervalCaption", index);
    return *m_pUnitCaption[static_cast<std::size_t>(index - 1)];
}

double frmCountdownViewer::ScaleWidth() { return WidthInTwips(*this); }
double frmCountdownViewer::ScaleHeight() { return HeightInTwips(*this); }
std::string frmCountdownViewer::Caption() { return m_bBorderless ? m_sBorderlessCaption : platform::FromQ(windowTitle()); }

void frmCountdownViewer::setCaption(const std::string& caption) {
    if (m_bBorderless) {
        m_sBorderlessCaption = caption;
    } else {
        setWindowTitle(platform::ToQ(caption));
    }
}

std::vector<ElasticPanel*> frmCountdownViewer::Panels() const {
    std::vector<ElasticPanel*> all{m_pImage, m_pCaption, m_pDate};
    for (std::size_t i = 0; i < 6; ++i) {
        all.push_back(m_pLeft[i]);
        all.push_back(m_pUnitCaption[i]);
    }
    all.push_back(m_pLogo);
    return all;
}

// ---- load -------------------------------------------------------------------------------

void frmCountdownViewer::Form_Load() {
    const ErrorLabel label = ErrorLabel::Inline("Form_Load");
    const auto step = [&](const std::function<void()>& f) { return Guarded(label, f); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step([&] { m_pTimer->stop(); });
    step([&] {
        if (gclsToken) orv::TranslateQtForm(gclsToken->LanguageCode(), *this);
    });
    step([&] { setCountdown(std::make_shared<clsCountdown>()); });
    step([&] { m_pTimer->setInterval(0); });
    // The first refresh finds no record yet: the window takes the defaults of a new countdown.
    step([&] { Countdown().Refresh(); });
    step([&] { Countdown().Template().setFileName(gsTemplateFileName); });
    clsZTFileUtilities fileUtilities;
    step([&] { fileUtilities.setKestrinFileName(gsTemplateFileName); });
    clsState state;
    if (platform::GuardedTest(label, [&] { return state.LastOpenTemplate() != gsTemplateFileName; })) {
        step([&] { state.setLastOpenTemplate(gsTemplateFileName); });
        step([&] { state.Update(); });
    }
    // The record is the one the template file holds, under the name stored in it; a template
    // renamed after it was written still opens as itself.
    step([&] {
        const auto recordName = ModJoinsSkins::TemplateRecordName(gsTemplateFileName);
        Countdown().setCountdownFileName(recordName ? *recordName : fileUtilities.FileName() + ".QCD");
    });
    step([&] { Countdown().Refresh(); });
    step([&] { Countdown().Trigger_ChangeEvent(); });
    step([&] { KeepingGeometry([&] { ve::SetFormTopMost(*this); }); });
    step([&] { KeepingGeometry([&] { ve::UnSetFormTopMost(*this); }); });
    // A desktop that cannot keep a window above the others leaves the item off, quietly at the start.
    const bool keepsAbove = platform::desktop::Current().keepsWindowsAbove;
    if (keepsAbove && platform::GuardedTest(label, [&] { return state.StayOnTop() == "y"; }))
        step([&] { mnuStayOnTop_Click(); });
    step([&] { MenuItem("mnuEventDatePopWorkDays").setChecked(Countdown().Interval().WorkDaysVisible()); });
    bool layoutItem = true;
    bool intervalItem = true;
    step([&] { layoutItem = Countdown().ChangeLayoutMenuVisible(); });
    step([&] { MenuItem("popMenuChangeLayout").setVisible(layoutItem); });
    step([&] { intervalItem = Countdown().ChangeIntervalMenuVisible(); });
    step([&] { MenuItem("popMenuChangeInterval").setVisible(intervalItem); });
    step([&] { MenuItem("dash3").setVisible(layoutItem || intervalItem); });
    step([&] { MenuItem("mnuShowTimerToolbar").setChecked(Countdown().Mode() == kTimerMode); });
    // In timer mode the count waits for Start, from before the first tick.
    step([&] { TickSteps::HoldUntilStarted(Countdown()); });
    step([&] { Timer1_Timer(); });
    step([&] { mc::UpdateIntervals(*this); });
    step([&] { IsStartupOn(); });
    giFormResized = 0;
    step([&] { Countdown().Template().setDirty(false); });
    step([&] { StartOnNextSecond(*m_pTimer); });
    QApplication::restoreOverrideCursor();
}

// ---- resize and closing -----------------------------------------------------------------

void frmCountdownViewer::KeepingGeometry(const std::function<void()>& change) {
    // Changing the window's flags re-creates it: it must come back exactly where it was, or the
    // closing would take it for a move.
    const TwipsRect before = m_Geometry.Read();
    const bool wasFrameless = windowFlags().testFlag(Qt::FramelessWindowHint);
    change();
    if (windowFlags().testFlag(Qt::FramelessWindowHint) != wasFrameless) {
        const bool shown = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, wasFrameless);
        if (shown) show();
    }
    // Always placed again: a change made through the client rectangle would leave the frame to
    // fall where the window system puts it when the window is shown.
    m_Geometry.Apply(before);
}

void frmCountdownViewer::PlaceBars() {
    // The bars lie along the bottom edge, the tool bar under the status bar.
    int bottom = height();
    if (!m_pTimerBar->isHidden()) {
        bottom -= m_pTimerBar->height();
        m_pTimerBar->setGeometry(0, bottom, width(), m_pTimerBar->height());
    }
    if (!m_pStatusBar->isHidden()) {
        bottom -= m_pStatusBar->height();
        m_pStatusBar->setGeometry(0, bottom, width(), m_pStatusBar->height());
    }
}

void frmCountdownViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_clsCountdown) m_pStatusBar->setVisible(Countdown().StatusBar().Visible());
    giFormResized = 1;
    PlaceBars();
    if (!isMinimized() && m_clsCountdown) mc::ArrangeLayout(*this);
}

void frmCountdownViewer::closeEvent(QCloseEvent* event) {
    // The window manager's close button, the menu's Close and the end of the session: the
    // program ends with its countdown window, whatever else is open.
    CloseProgram();
    event->accept();
}

void frmCountdownViewer::SaveKeepingOpen() {
    if (m_bClosed || m_bEnding) return;
    m_bKeepingOpen = true;
    SaveAsClosing();
    m_bKeepingOpen = false;
    m_bClosed = false;
    StartOnNextSecond(*m_pTimer);
}

void frmCountdownViewer::CloseProgram() {
    if (m_bEnding) return;
    m_bEnding = true;
    SaveAsClosing();
    // The alarm window refuses every close but its Ok button's: Ok stops the sound and unloads it.
    if (frmAlarm* alarm = frmAlarm::Loaded()) alarm->Command1_Click();
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != this && other->isVisible()) other->close();
    EndProgram();
}

void frmCountdownViewer::SaveAsClosing() {
    if (m_bClosed || !m_clsCountdown) return;
    m_bClosed = true;
    m_pTimer->stop();
    // No tick writes the status export from here: another program showing it may take it over.
    ve::StopExportingStatus();
    const ErrorLabel label = ErrorLabel::Inline("Form_QueryUnload");
    const auto step = [&](const std::function<void()>& f) { return Guarded(label, f); };
    if (platform::GuardedTest(label, [&] { return isMinimized(); })) step([&] { setWindowState(Qt::WindowNoState); });
    const TwipsRect rect = m_Geometry.Read();
    clsForm& form = Countdown().Form();
    step([&] { form.setTop(rect.top); });
    step([&] { form.setLeft(rect.left); });
    step([&] { form.setWidth(rect.width); });
    step([&] { form.setHeight(rect.height); });
    if (platform::GuardedTest(label, [&] { return form.FormMoved(); })) step([&] { Countdown().Template().setDirty(true); });
    if (platform::GuardedTest(label, [&] { return giFormResized == 1 && Countdown().Template().Dirty(); })) {
        step([&] {
            ClosingWindow window(*this, !m_bKeepingOpen);
            modCountdown::CountdownSave(Countdown(), window, true);
        });
    }
}

void frmCountdownViewer::EndProgram() {
    if (onEndProgram) {
        onEndProgram();
    } else {
        QApplication::quit();
    }
}

// ---- the tick ---------------------------------------------------------------------------

void frmCountdownViewer::Timer1_Timer() {
    const ErrorLabel label = ErrorLabel::Inline("In Timer");
    const auto step = [&](const std::function<void()>& f) { return Guarded(label, f); };
    step([&] { m_pTimer->stop(); });
    // A time zone file replaced since the last tick counts from this one on.
    step([&] { platform::clock().FollowZoneChange(); });
    bool frozen = false;
    const bool readState = step([&] { frozen = TickSteps::WaitsForStart(Countdown()); });
    const bool counts = readState && !frozen;
    if (counts) {
        // A running timer's end follows a step of the wall clock: it counts elapsed time.
        step([&] { Countdown().FollowClockSteps(); });
        // The alarm rings from here, before this tick's numbers are shown.
        step([&] { Countdown().Counter().setCurrentDateFromClock(platform::ReadWallClock()); });
        step([&] { Countdown().Counter().Refresh(); });
        step([&] { mc::UpdateIntervals(*this); });
    }
    // At every tick, also while a timer waits for Start (the timer bar changes what it shows
    // then): the export writes what the window shows, and a tick that writes nothing (the export
    // off) gives the file back to another program showing it.
    step([&] { ve::ExportStatus(*this); });
    if (counts && platform::GuardedTest(label, [&] { return ve::MessageTurnDue(*this); })) ve::TurnMessage(*this, label);
    step([&] { StartOnNextSecond(*m_pTimer); });
}

// ---- popup menu ---------------------------------------------------------------------------

void frmCountdownViewer::ShowPopupMenu() {
    if (m_clsCountdown && Countdown().PopUpMenuVisible()) m_pMenu->popup(QCursor::pos());
}

void frmCountdownViewer::ShowPopupMenuFromKeyboard() {
    if (!m_clsCountdown || !Countdown().PopUpMenuVisible()) return;
    QWidget* focus = focusWidget();
    if (!focus || !focus->isVisible() || !isAncestorOf(focus)) focus = this;
    m_pMenu->popup(focus->mapToGlobal(focus->rect().center()));
}

void frmCountdownViewer::contextMenuEvent(QContextMenuEvent* event) {
    // The desktop's request from the keyboard (the Menu key); a mouse button opens the menu on
    // the panels as it is pressed, and the logo, the bars and the bare background open none.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    event->accept();
    ShowPopupMenuFromKeyboard();
}

void frmCountdownViewer::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 asks for the popup menu as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        ShowPopupMenuFromKeyboard();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCountdownViewer::popRunMenuStartup_Click() { viewerdialogs::ShowStartupOptions(*this); }
void frmCountdownViewer::mnuEventCaption_Click() { viewerdialogs::ShowEventCaption(*this); }
void frmCountdownViewer::mnuEventDatePopEventDate_Click() { viewerdialogs::ShowEventDate(*this); }

void frmCountdownViewer::popMenuPlayAlarm_Click() { Countdown().RingAlarm(); }

void frmCountdownViewer::popMenuChangeLayout_Click() {
    const std::int16_t v = Countdown().ViewFormat();
    Countdown().setViewFormat(v < 10 ? static_cast<std::int16_t>(v + 1) : std::int16_t{1});
    Countdown().Template().setDirty(true);
}

void frmCountdownViewer::popMenuChangeInterval_Click() {
    const std::int16_t p = Countdown().IntervalPosition();
    Countdown().setIntervalPosition(p < 3 ? static_cast<std::int16_t>(p + 1) : std::int16_t{1});
    Countdown().Template().setDirty(true);
}

void frmCountdownViewer::popMenuShowBorder_Click() {
    const ErrorLabel label = ErrorLabel::Inline("popMenuShowBorder_Click");
    QAction& item = MenuItem("popMenuShowBorder");
    Guarded(label, [&] { item.setChecked(!item.isChecked()); });
    Guarded(label, [&] {
        clsState state;
        state.setShowBorder(item.isChecked());
        state.Update();
    });
    Guarded(label, [&] { platform::notifier().MsgBox("You will need to restart program for changes to take effect."); });
    // The program ends, saving a changed countdown as closing the window does.
    CloseProgram();
}

namespace {

// The five font sizes the font commands step, in their order.
template <typename F>
void ForEachFontsize(clsCountdown& c, F&& f) {
    f([&] { return c.OrvaneEvent().Fontsize(); }, [&](float s) { c.OrvaneEvent().setFontsize(s); });
    f([&] { return c.EventDate().Fontsize(); }, [&](float s) { c.EventDate().setFontsize(s); });
    f([&] { return c.EventImage().Fontsize(); }, [&](float s) { c.EventImage().setFontsize(s); });
    f([&] { return c.Interval().Fontsize(); }, [&](float s) { c.Interval().setFontsize(s); });
    f([&] { return c.IntervalCaption().Fontsize(); }, [&](float s) { c.IntervalCaption().setFontsize(s); });
}

}  // namespace

void frmCountdownViewer::popMenuFontsSmaller_Click() {
    const ErrorLabel label = ErrorLabel::Inline("popMenuFontsSmaller_Click");
    ForEachFontsize(Countdown(), [&](auto get, auto set) {
        Guarded(label, [&] {
            const float s = get();
            const float smaller = s - 1.0f;
            if (smaller > kSmallestFontsize) set(smaller);
        });
    });
    Guarded(label, [&] { Countdown().Template().setDirty(true); });
}

void frmCountdownViewer::popMenuFontsBigger_Click() {
    const ErrorLabel label = ErrorLabel::Inline("popMenuFontsBigger_Click");
    ForEachFontsize(Countdown(), [&](auto get, auto set) { Guarded(label, [&] { set(get() + 1.0f); }); });
    Guarded(label, [&] { Countdown().Template().setDirty(true); });
}

void frmCountdownViewer::mnuEventDatePopWorkDays_Click() {
    const ErrorLabel label = ErrorLabel::Inline("mnuEventDatePopWorkDays_Click");
    Guarded(label, [&] {
        QAction& item = MenuItem("mnuEventDatePopWorkDays");
        item.setChecked(!item.isChecked());
    });
    Guarded(label, [&] { Countdown().Interval().setWorkDaysVisible(!Countdown().Interval().WorkDaysVisible()); });
    Guarded(label, [&] { Countdown().Counter().setIntervalWorkDays(!Countdown().Counter().IntervalWorkDays()); });
    Guarded(label, [&] { Countdown().Template().setDirty(true); });
}

void frmCountdownViewer::mnuShowTimerToolbar_Click() {
    const ErrorLabel label = ErrorLabel::Inline("mnuShowTimerToolbar_Click");
    QAction& item = MenuItem("mnuShowTimerToolbar");
    Guarded(label, [&] { item.setChecked(!item.isChecked()); });
    Guarded(label, [&] { Countdown().setMode(item.isChecked() ? kTimerMode : kDateMode); });
    Guarded(label, [&] { ve::ModeChanged(*this); });
    Guarded(label, [&] {
        PlaceBars();
        mc::ArrangeLayout(*this);
    });
    Guarded(label, [&] { Countdown().Template().setDirty(true); });
}

void frmCountdownViewer::mnuStayOnTop_Click() {
    const ErrorLabel label = ErrorLabel::Inline("mnuStayOnTop_Click");
    if (!platform::desktop::Current().keepsWindowsAbove) {
        // Said once: the item stays off and unavailable from then on, and the stored setting stays
        // as it was (an X11 session still keeps the window on top).
        QAction& item = MenuItem("mnuStayOnTop");
        item.setChecked(false);
        item.setEnabled(false);
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Exclamation;
        Guarded(label, [&] { platform::notifier().MsgBox(kCannotStayOnTop, style); });
        return;
    }
    clsState state;
    Guarded(label, [&] { state.Refresh(); });
    QAction& item = MenuItem("mnuStayOnTop");
    if (platform::GuardedTest(label, [&] { return item.isChecked(); })) {
        Guarded(label, [&] { item.setChecked(false); });
        Guarded(label, [&] { KeepingGeometry([&] { ve::UnSetFormTopMost(*this); }); });
        Guarded(label, [&] { state.setStayOnTop("n"); });
    } else {
        Guarded(label, [&] { item.setChecked(true); });
        Guarded(label, [&] { KeepingGeometry([&] { ve::SetFormTopMost(*this); }); });
        Guarded(label, [&] { state.setStayOnTop("y"); });
    }
    Guarded(label, [&] { state.Update(); });
}

// ---- the autostart shortcut ---------------------------------------------------------------

void frmCountdownViewer::IsStartupOn() {
    const ErrorLabel label = ErrorLabel::Inline("IsStartupOn ");
    QAction& item = MenuItem("mnuFileSaveShortcutToStartup");
    Guarded(label, [&] { item.setChecked(false); });
    // Ticked only for the program's own entry starting this template.
    Guarded(label, [&] {
        clsZTFileUtilities fileUtilities;
        fileUtilities.setKestrinFileName(Countdown().Template().FileName());
        item.setChecked(viewershortcuts::AutostartEntryIsOn(fileUtilities.FileTitle(), Countdown().Template().FileName()));
    });
}

void frmCountdownViewer::mnuFileSaveShortcutToStartup_Click() {
    const ErrorLabel label = ErrorLabel::Inline("mnuFileSaveShortcutToStartup ");
    QAction& item = MenuItem("mnuFileSaveShortcutToStartup");
    // The check mark decides between writing and deleting, and afterwards shows whether the entry
    // is there; a missing autostart folder and a failed write or delete are reported.
    Guarded(label, [&] {
        clsZTFileUtilities fileUtilities;
        fileUtilities.setKestrinFileName(Countdown().Template().FileName());
        item.setChecked(viewershortcuts::SetAutostartEntry(!item.isChecked(), fileUtilities.FileTitle(),
                                                           Countdown().Template().FileName()));
    });
}

void frmCountdownViewer::popRunMenuClsoe_Click() {
    // Closing saves a changed countdown, as the window's own close does.
    close();
}

}  // namespace orv
