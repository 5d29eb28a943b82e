#include "screensaver/frmCountdownScreenSaver.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "display/ElasticPanel.h"
#include "display/frmAlarm.h"
#include "display/HostWindowParts.h"
#include "display/SecondTimer.h"
#include "display/TickSteps.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/qt/QtText.h"
#include "stores/ModJoinsSkins.h"
#include "stores/StatusExport.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"

namespace orv {

namespace {

namespace mc = modCountdown;
using platform::ErrorLabel;
using platform::Guarded;

constexpr int kDesignTickMilliseconds = 10;
constexpr std::int16_t kCountsDownOnly = 1;
constexpr std::int16_t kCountsUpOnly = 2;
// A counted panel's move handler ends the program once its counter is above the limit: the
// first 21 moves over the caption, the date or the numbers (14 over the picture) are absorbed.
constexpr std::int32_t kMoveLimit = 20;
constexpr std::int32_t kImageMoveLimit = 13;

}  // namespace

frmCountdownScreenSaver::frmCountdownScreenSaver(QWidget* parent) : QWidget(parent) {
    setObjectName("frmCountdownScreenSaver");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    // The window sees every key first, whichever of its panels has the focus.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Base));  // the system window colour
    setPalette(background);

    // The panels, and the viewer window's bars, never shown here.
    m_Parts = HostWindowParts::Make(*this, "C1EEventDate");

    // The timer runs from the window's creation, at 10 milliseconds until the load sets a second.
    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName("Timer1");
    m_pTimer->setInterval(kDesignTickMilliseconds);
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_pTimer->start();

    ConnectInput();
}

frmCountdownScreenSaver::~frmCountdownScreenSaver() {
    m_Relays.DisconnectAll();
    if (m_bPointerHidden) QApplication::restoreOverrideCursor();
}

// ---- input ------------------------------------------------------------------------------

void frmCountdownScreenSaver::ConnectInput() {
    struct Counted {
        ElasticPanel* panel;
        std::int32_t* counter;
        std::int32_t limit;
    };
    std::vector<Counted> counted{{m_Parts.c1eEventCaption, &m_lEventCaptionMouseMoves, kMoveLimit},
                                 {m_Parts.c1eEventDate, &m_lEventDateMouseMoves, kMoveLimit},
                                 {m_Parts.c1eImage, &m_lImageMouseMoves, kImageMoveLimit}};
    // The six number panels share one count.
    for (ElasticPanel* panel : m_Parts.C1EIntervalsLeft) counted.push_back({panel, &m_lIntervalsLeftMouseMoves, kMoveLimit});
    for (const Counted& c : counted) {
        auto& e = c.panel->events;
        e.MouseDown.connect([this](std::int16_t, std::int16_t, float, float) { InputEnd(); });
        e.Click.connect([this] { InputEnd(); });
        e.DblClick.connect([this] { InputEnd(); });
        e.KeyDown.connect([this](std::int16_t, std::int16_t) { InputEnd(); });
        e.KeyPress.connect([this](std::int16_t) { InputEnd(); });
        e.MouseMove.connect(
            [this, counter = c.counter, limit = c.limit](std::int16_t, std::int16_t, float, float) {
                CountMove(*counter, limit);
            });
        c.panel->installEventFilter(this);
    }
    // The unit captions and the logo handle no input: a press on them ends nothing (the panel
    // takes it, so it never reaches the window's own press handler).
}

bool frmCountdownScreenSaver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && m_bInputEnds) {
        // Only a pointer that really moved counts: Qt also sends a move when a window or panel
        // appears under a pointer that stands still.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!event->spontaneous() || at == m_LastPointer) return true;
        m_LastPointer = at;
    }
    return QWidget::eventFilter(watched, event);
}

void frmCountdownScreenSaver::CountMove(std::int32_t& counter, std::int32_t limit) {
    if (!m_bInputEnds) return;
    if (counter > limit) {
        EndScreenSaver();
    } else {
        ++counter;
    }
}

void frmCountdownScreenSaver::InputEnd() {
    if (m_bInputEnds) EndScreenSaver();
}

void frmCountdownScreenSaver::keyPressEvent(QKeyEvent* event) {
    event->accept();
    InputEnd();
}

void frmCountdownScreenSaver::mousePressEvent(QMouseEvent* event) {
    event->accept();
    InputEnd();
}

void frmCountdownScreenSaver::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    InputEnd();
}

// ---- the host window contract ----------------------------------------------------------

void frmCountdownScreenSaver::setCountdown(std::shared_ptr<clsCountdown> countdown) {
    m_Relays.DisconnectAll();
    m_clsCountdown = std::move(countdown);
    if (!m_clsCountdown) return;
    auto& e = m_clsCountdown->events;
    CountdownHostForm& host = *this;
    Relay(e.CountdownFileNameChanged, "CountdownFileNameChanged", [&host] { mc::CountdownFileNameChanged(host); });
    Relay(e.EventDateChange, "EventDateChange", [&host] { mc::EventDateChange(host); });
    Relay(e.EventDateDataChanged, "EventDateDataChanged", [&host] { mc::EventDateDataChanged(host); });
    Relay(e.EventImageDataChanged, "EventImageDataChanged", [&host] { mc::EventImageDataChanged(host); });
    Relay(e.EventImageFileNameDataChanged, "EventImageFileNameDataChanged",
          [&host] { mc::EventImageFileNameDataChanged(host); });
    Relay(e.LogoImageFileNameDataChanged, "LogoImageFileNameDataChanged",
          [&host] { mc::LogoImageFileNameDataChanged(host); });
    Relay(e.RingAlarm, "RingAlarm", [this] { RingAlarm(); });
    Relay(e.AlarmFileNameDataChanged, "AlarmFileNameDataChanged", [&host] { mc::AlarmFileNameDataChanged(host); });
    Relay(e.EventCaptionDataChanged, "EventCaptionDataChanged", [&host] { mc::EventCaptionDataChanged(host); });
    Relay(e.AdvertiserDataChanged, "AdvertiserDataChanged", [&host] { mc::AdvertiserDataChanged(host); });
    Relay(e.IntervalYearsDataChanged, "IntervalYearsDataChanged", [&host] { mc::IntervalYearsDataChanged(host); });
    Relay(e.IntervalMonthsDataChanged, "IntervalMonthsDataChanged", [&host] { mc::IntervalMonthsDataChanged(host); });
    Relay(e.IntervalDaysDataChanged, "IntervalDaysDataChanged", [&host] { mc::IntervalDaysDataChanged(host); });
    Relay(e.IntervalHoursDataChanged, "IntervalHoursDataChanged", [&host] { mc::IntervalHoursDataChanged(host); });
    Relay(e.IntervalMinutesDataChanged, "IntervalMinutesDataChanged", [&host] { mc::IntervalMinutesDataChanged(host); });
    Relay(e.IntervalSecondsDataChanged, "IntervalSecondsDataChanged", [&host] { mc::IntervalSecondsDataChanged(host); });
    Relay(e.IntervalsDataChanged, "IntervalsDataChanged", [&host] { mc::IntervalsDataChanged(host); });
    Relay(e.ViewFormatChanged, "ViewFormatChanged", [&host] { mc::ArrangeLayout(host); });
    Relay(e.AdvertiserLogoFileNameChanged, "AdvertiserLogoFileNameChanged",
          [&host] { mc::AdvertiserLogoFileNameChanged(host); });
    // The status bar is never filled or shown here.
    Relay(e.StatusBarChanged, "StatusBarChanged", [] {});
}

void frmCountdownScreenSaver::RingAlarm() {
    if (m_bInsideHost) {
        Guarded(ErrorLabel::Inline("RingAlarm "), [&] {
            if (!Countdown().Counter().IsPaused()) Countdown().Counter().Pause();
        });
        return;
    }
    mc::RingAlarm(*this);
    if (isVisible()) KeepAlarmAbove();
}

// The alarm window belongs to this window (a window manager stacks it above, in the full-screen
// window's own layer) and stands on top of it. The owner only reaches the window system when a
// window is mapped, so an alarm that is open already is shown once more.
void frmCountdownScreenSaver::KeepAlarmAbove() {
    frmAlarm* alarm = frmAlarm::Loaded();
    QWindow* own = windowHandle();
    if (!alarm || !own) return;
    QWindow* handle = alarm->windowHandle();
    if (!handle || handle->transientParent() != own) {
        const bool shown = alarm->isVisible();
        if (shown) alarm->hide();
        alarm->winId();
        alarm->windowHandle()->setTransientParent(own);
        if (shown) alarm->show();
    }
    alarm->raise();
}

void frmCountdownScreenSaver::Relay(platform::Event<>& event, const char* name, std::function<void()> handler) {
    m_Relays.Connect(event, [this, name, handler = std::move(handler)] {
        if (relayLog) relayLog(name);
        handler();
    });
}

ElasticPanel& frmCountdownScreenSaver::C1EIntervalsLeft(std::int16_t index) {
    if (index < 1 || index > 6) RaiseNoSuchElement("C1EIntervalsLeft", index);
    return *m_Parts.C1EIntervalsLeft[static_cast<std::size_t>(index - 1)];
}

ElasticPanel& frmCountdownScreenSaver::C1EIntervalCaption(std::int16_t index) {
    if (index < 1 || index > 6) RaiseNoSuchElement("C1EIntervalCaption", index);
    return *m_Parts.C1EIntervalCaption[static_cast<std::size_t>(index - 1)];
}

double frmCountdownScreenSaver::ScaleWidth() { return WidthInTwips(*this); }
double frmCountdownScreenSaver::ScaleHeight() { return HeightInTwips(*this); }
std::string frmCountdownScreenSaver::Caption() { return platform::FromQ(windowTitle()); }
void frmCountdownScreenSaver::setCaption(const std::string& caption) { setWindowTitle(platform::ToQ(caption)); }

// ---- load, tick, resize -------------------------------------------------------------------

void frmCountdownScreenSaver::Form_Load() {
    const ErrorLabel label = ErrorLabel::None();
    const auto step = [&](const std::function<void()>& f) { return Guarded(label, f); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step([&] { setCountdown(std::make_shared<clsCountdown>()); });
    step([&] { Countdown().Template().setFileName(gsTemplateFileName); });
    // The record is the one the template file holds, under the name stored in it (a template
    // renamed after it was written still opens as itself); else the template's title.
    step([&] {
        const auto recordName = ModJoinsSkins::TemplateRecordName(gsTemplateFileName);
        clsZTFileUtilities fileUtilities;
        fileUtilities.setKestrinFileName(gsTemplateFileName);
        Countdown().setCountdownFileName(recordName ? *recordName : fileUtilities.FileName() + ".QCD");
    });
    step([&] { Countdown().Refresh(); });
    step([&] { Countdown().Trigger_ChangeEvent(); });
    // A timer is counted only once it was started, as in the viewer; nobody can start it here.
    step([&] { TickSteps::HoldUntilStarted(Countdown()); });
    step([&] { Timer1_Timer(); });
    step([&] { mc::UpdateIntervals(*this); });
    // A counter that the alarm paused during the first tick runs on; a timer waiting for Start
    // goes on waiting.
    step([&] {
        if (Countdown().Counter().IsPaused() && !TickSteps::WaitsForStart(Countdown())) Countdown().Counter().Pause();
    });
    step([&] { m_Parts.tbrTimerBar->hide(); });
    QApplication::restoreOverrideCursor();
}

void frmCountdownScreenSaver::Timer1_Timer() {
    const ErrorLabel label = ErrorLabel::Inline("In Timer");
    const auto step = [&](const std::function<void()>& f) { return Guarded(label, f); };
    step([&] { m_pTimer->stop(); });
    // A time zone file replaced since the last tick counts from this one on.
    step([&] { platform::clock().FollowZoneChange(); });
    bool paused = false;
    const bool readState = step([&] { paused = TickSteps::WaitsForStart(Countdown()); });
    if (readState && !paused) {
        // A running timer's end follows a step of the wall clock: it counts elapsed time.
        step([&] { Countdown().FollowClockSteps(); });
        // The counter is brought up to now first, however late this tick comes (the machine
        // asleep, the process stopped, a busy machine): an event passed since the last tick rings
        // here, and the numbers show it passed as the count direction has it.
        TickSteps::CountAndShow(*this, label, ExportQuestion::NeverAsk);
        // A countdown past the end of its count direction shows the present moment as its event
        // date, and the timer stays off: the window freezes until the program ends. The date is
        // moved as a pause moves it, so the alarm keeps its state: a tick that ran all the same
        // never rings the moment.
        bool past = false;
        platform::Date now;
        step([&] {
            const clsCounter& counter = Countdown().Counter();
            const std::int16_t direction = counter.CountDirection();
            now = counter.CurrentDate();
            past = (direction == kCountsDownOnly && counter.EventDate() < now) ||
                   (direction == kCountsUpOnly && counter.EventDate() > now);
        });
        if (past) {
            step([&] {
                clsCounter& counter = Countdown().Counter();
                counter.MoveEventDate(now.Seconds() - counter.EventDate().Seconds());
            });
            // No tick writes the status export from here: another program showing it may.
            step([&] { ReleaseExportFile(ExportQuestion::NeverAsk); });
            return;
        }
    } else {
        // A timer waiting for Start shows the timer as it stands, and so does the export.
        TickSteps::ExportShown(*this, label, ExportQuestion::NeverAsk);
    }
    step([&] { StartOnNextSecond(*m_pTimer); });
}

void frmCountdownScreenSaver::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_Parts.StatusBar1->hide();
    if (!isMinimized() && m_clsCountdown) mc::ArrangeLayout(*this);
}

// ---- full screen and the end ----------------------------------------------------------------

void frmCountdownScreenSaver::ShowFullScreen() {
    if (!m_bPointerHidden) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        m_bPointerHidden = true;
    }
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    m_bInputEnds = true;
    m_LastPointer = QCursor::pos();
    showFullScreen();
    raise();
    activateWindow();
    // An alarm that rang in the first tick opened before this window was shown.
    KeepAlarmAbove();
}

void frmCountdownScreenSaver::EndScreenSaver() {
    if (m_bEnded) return;
    m_bEnded = true;
    if (m_bPointerHidden) {
        QApplication::restoreOverrideCursor();
        m_bPointerHidden = false;
    }
    if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, false);
    Form_Unload();
}

void frmCountdownScreenSaver::Form_Unload() {
    m_pTimer->stop();
    ReleaseExportFile(ExportQuestion::NeverAsk);
    hide();
    setCountdown(nullptr);
    gclsToken.reset();
    if (onEndProgram) {
        onEndProgram();
    } else {
        QApplication::exit(0);
    }
}

}  // namespace orv
