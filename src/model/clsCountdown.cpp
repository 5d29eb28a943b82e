#include "model/clsCountdown.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/ChangeRule.h"
#include "model/Storage.h"
#include "model/modTimer.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace orv {

namespace {

// The calendar unit that a date-arithmetic interval code names ("yyyy", "q", "m", "y", "d", "w",
// "ww", "h", "n", "s", in any letter case), with the number of that unit one step stands for.
struct UnitStep {
    platform::DateUnit unit;
    std::int64_t factor;
};

UnitStep UnitOfInterval(const std::string& sInterval) {
    std::string code = sInterval;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    using platform::DateUnit;
    if (code == "yyyy") return {DateUnit::Year, 1};
    if (code == "q") return {DateUnit::Month, 3};
    if (code == "m") return {DateUnit::Month, 1};
    if (code == "y" || code == "d" || code == "w") return {DateUnit::Day, 1};
    if (code == "ww") return {DateUnit::Day, 7};
    if (code == "h") return {DateUnit::Hour, 1};
    if (code == "n") return {DateUnit::Minute, 1};
    if (code == "s") return {DateUnit::Second, 1};
    platform::Raise(platform::err::InvalidArgument);
}

// A countdown always holds all twelve parts: replacing one by nothing is refused with the run
// time's "object not set" error, and the current part stays.
void RequirePart(const void* part) {
    if (part == nullptr) platform::Raise(91, "Object variable or With block variable not set");
}

}  // namespace

// ---- creation and release ------------------------------------------------------------------

clsCountdown::clsCountdown() {
    // The parts, in this order; each takes its relays as it is stored. Creating them raises
    // nothing, and a failure here reaches whoever creates the countdown.
    setForm(std::make_shared<clsForm>());
    setTemplate(std::make_shared<clsTemplate>());
    setTimer(std::make_shared<clsTimer>());
    setOrvaneEvent(std::make_shared<clsEvent>());
    setEventDate(std::make_shared<clsEventDate>());
    setInterval(std::make_shared<clsInterval>());
    setIntervalCaption(std::make_shared<clsIntervalCaption>());
    setStatusBar(std::make_shared<clsStatusBar>());
    setAdvertiserLogo(std::make_shared<clsAdvertiserLogo>());
    setEventImage(std::make_shared<clsEventImage>());
    setCounter(std::make_shared<clsCounter>());
    setResolution(std::make_shared<clsResolution>());

    // From here on a failure is reported with the standard box (no label) and creation goes on.
    platform::Guarded(platform::ErrorLabel::None(), [this] {
        if (m_sDatabaseLocation.empty()) m_sDatabaseLocation = WorkingFolder();
    });
}

clsCountdown::~clsCountdown() {
    // A part may outlive the countdown (someone else may hold it): no event of it may reach a
    // countdown that is gone. Failures while letting go are ignored.
    for (Links* links : {&m_FormLinks, &m_TemplateLinks, &m_TimerLinks, &m_EventLinks, &m_EventDateLinks,
                         &m_IntervalLinks, &m_IntervalCaptionLinks, &m_StatusBarLinks, &m_AdvertiserLogoLinks,
                         &m_EventImageLinks, &m_CounterLinks}) {
        try {
            Unlink(*links);
        } catch (...) {
        }
    }
}

void clsCountdown::Link(Links& links, platform::Event<>& source, void (clsCountdown::*relay)()) {
    const auto id = source.connect([this, relay] { (this->*relay)(); });
    links.push_back([&source, id] { source.disconnect(id); });
}

void clsCountdown::Unlink(Links& links) {
    for (auto& disconnect : links) disconnect();
    links.clear();
}

// ---- part holders: the subscription follows the holder ------------------------------------

void clsCountdown::setForm(std::shared_ptr<clsForm> part) {
    RequirePart(part.get());
    Unlink(m_FormLinks);
    m_clsForm = std::move(part);
    Link(m_FormLinks, m_clsForm->events.FormSizeChanged, &clsCountdown::m_clsForm_FormSizeChanged);
}

void clsCountdown::setTemplate(std::shared_ptr<clsTemplate> part) {
    RequirePart(part.get());
    Unlink(m_TemplateLinks);
    m_clsTemplate = std::move(part);
    Link(m_TemplateLinks, m_clsTemplate->events.FileNameChanged, &clsCountdown::m_clsTemplate_FileNameChanged);
}

void clsCountdown::setTimer(std::shared_ptr<clsTimer> part) {
    RequirePart(part.get());
    Unlink(m_TimerLinks);
    m_clsTimer = std::move(part);
    Link(m_TimerLinks, m_clsTimer->events.TimerChanged, &clsCountdown::m_clsTimer_TimerChanged);
}

void clsCountdown::setOrvaneEvent(std::shared_ptr<clsEvent> part) {
    RequirePart(part.get());
    Unlink(m_EventLinks);
    m_clsEvent = std::move(part);
    Link(m_EventLinks, m_clsEvent->events.DataChanged, &clsCountdown::m_clsEvent_DataChanged);
}

void clsCountdown::setEventDate(std::shared_ptr<clsEventDate> part) {
    RequirePart(part.get());
    Unlink(m_EventDateLinks);
    m_clsEventDate = std::move(part);
    Link(m_EventDateLinks, m_clsEventDate->events.DataChanged, &clsCountdown::m_clsEventDate_DataChanged);
    Link(m_EventDateLinks, m_clsEventDate->events.DateChanged, &clsCountdown::m_clsEventDate_DateChanged);
}

void clsCountdown::setInterval(std::shared_ptr<clsInterval> part) {
    RequirePart(part.get());
    Unlink(m_IntervalLinks);
    m_clsInterval = std::move(part);
    auto& ev = m_clsInterval->events;
    Link(m_IntervalLinks, ev.DataChanged, &clsCountdown::m_clsInterval_DataChanged);
    Link(m_IntervalLinks, ev.YearsDataChanged, &clsCountdown::m_clsInterval_YearsDataChanged);
    Link(m_IntervalLinks, ev.MonthsDataChanged, &clsCountdown::m_clsInterval_MonthsDataChanged);
    Link(m_IntervalLinks, ev.WorkDaysDataChanged, &clsCountdown::m_clsInterval_WorkDaysDataChanged);
    Link(m_IntervalLinks, ev.DaysDataChanged, &clsCountdown::m_clsInterval_DaysDataChanged);
    Link(m_IntervalLinks, ev.HoursDataChanged, &clsCountdown::m_clsInterval_HoursDataChanged);
    Link(m_IntervalLinks, ev.MinutesDataChanged, &clsCountdown::m_clsInterval_MinutesDataChanged);
    Link(m_IntervalLinks, ev.SecondsDataChanged, &clsCountdown::m_clsInterval_SecondsDataChanged);
}

// Of the caption labels only the general change matters; their unit events reach nobody.
void clsCountdown::setIntervalCaption(std::shared_ptr<clsIntervalCaption> part) {
    RequirePart(part.get());
    Unlink(m_IntervalCaptionLinks);
    m_clsIntervalCaption = std::move(part);
    Link(m_IntervalCaptionLinks, m_clsIntervalCaption->events.DataChanged,
         &clsCountdown::m_clsIntervalCaption_DataChanged);
}

void clsCountdown::setStatusBar(std::shared_ptr<clsStatusBar> part) {
    RequirePart(part.get());
    Unlink(m_StatusBarLinks);
    m_clsStatusBar = std::move(part);
    Link(m_StatusBarLinks, m_clsStatusBar->events.DataChanged, &clsCountdown::m_clsStatusBar_DataChanged);
}

void clsCountdown::setAdvertiserLogo(std::shared_ptr<clsAdvertiserLogo> part) {
    RequirePart(part.get());
    Unlink(m_AdvertiserLogoLinks);
    m_clsAdvertiserLogo = std::move(part);
    Link(m_AdvertiserLogoLinks, m_clsAdvertiserLogo->events.DataChanged,
         &clsCountdown::m_clsAdvertiserLogo_DataChanged);
    Link(m_AdvertiserLogoLinks, m_clsAdvertiserLogo->events.FileNameChanged,
         &clsCountdown::m_clsAdvertiserLogo_FileNameChanged);
}

void clsCountdown::setEventImage(std::shared_ptr<clsEventImage> part) {
    RequirePart(part.get());
    Unlink(m_EventImageLinks);
    m_clsEventImage = std::move(part);
    Link(m_EventImageLinks, m_clsEventImage->events.DataChanged, &clsCountdown::m_clsEventImage_DataChanged);
    Link(m_EventImageLinks, m_clsEventImage->events.FileNameChanged,
         &clsCountdown::m_clsEventImage_FileNameChanged);
}

void clsCountdown::setCounter(std::shared_ptr<clsCounter> part) {
    RequirePart(part.get());
    Unlink(m_CounterLinks);
    m_clsCounter = std::move(part);
    m_TimerClockMark.reset();
    Link(m_CounterLinks, m_clsCounter->events.RingAlarm, &clsCountdown::m_clsCounter_RingAlarm);
    Link(m_CounterLinks, m_clsCounter->events.EventDateChange, &clsCountdown::m_clsCounter_EventDateChange);
    Link(m_CounterLinks, m_clsCounter->events.PauseChanged, &clsCountdown::m_clsCounter_PauseChanged);
}

// The scale factors have no events to take.
void clsCountdown::setResolution(std::shared_ptr<clsResolution> part) {
    RequirePart(part.get());
    m_clsResolution = std::move(part);
}

// ---- own settings ---------------------------------------------------------------------------

void clsCountdown::setChangeIntervalMenuVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bChangeIntervalMenuVisible, bNewValue)) events.ChangeIntervalMenuChanged.raise();
}

void clsCountdown::setChangeLayoutMenuVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bChangeLayoutMenuVisible, bNewValue)) events.ChangeLayoutMenuChanged.raise();
}

void clsCountdown::setPopUpMenuVisible(bool bNewValue) {
    if (detail::StoreIfChanged(m_bPopUpMenuVisible, bNewValue)) events.PopUpMenuChanged.raise();
}

void clsCountdown::setCountdownFileName(const std::string& sNewValue) {
    if (detail::StoreIfChanged(m_sCountdownFileName, sNewValue)) events.CountdownFileNameChanged.raise();
}

void clsCountdown::setViewFormat(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iViewFormat, iNewValue)) events.ViewFormatChanged.raise();
}

// The caption position has no event of its own: the layout is redone as for ViewFormat.
void clsCountdown::setIntervalPosition(std::int16_t iNewValue) {
    if (detail::StoreIfChanged(m_iIntervalPosition, iNewValue)) events.ViewFormatChanged.raise();
}

void clsCountdown::setBackgroundBackColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackgroundBackColor, lNewValue)) events.BackgroundDataChanged.raise();
}

void clsCountdown::setBackgroundForeColor(std::int32_t lNewValue) {
    if (detail::StoreIfChanged(m_lBackgroundForeColor, lNewValue)) events.BackgroundDataChanged.raise();
}

void clsCountdown::setLoading(bool bNewValue) {
    m_bLoading = bNewValue;
    m_clsCounter->setLoading(m_bLoading);
}

// ---- record ---------------------------------------------------------------------------------

void clsCountdown::Refresh() {
    m_dteStandInEventDate.reset();
    countdownStorage().Find(*this);
    // Whatever the reader did (also for a missing or unreadable record), every unit column is
    // painted afresh. Work days are not among them.
    events.IntervalSecondsDataChanged.raise();
    events.IntervalMinutesDataChanged.raise();
    events.IntervalHoursDataChanged.raise();
    events.IntervalDaysDataChanged.raise();
    events.IntervalMonthsDataChanged.raise();
    events.IntervalYearsDataChanged.raise();
}

std::int16_t clsCountdown::Update() {
    return countdownStorage().Write(*this);
}

void clsCountdown::Trigger_ChangeEvent() { events.DataChanged.raise(); }

void clsCountdown::RemoveCountdown(const std::string& sCountdownName) {
    countdownStorage().Remove(*this, sCountdownName);
    events.DataChanged.raise();
}

// ---- timer mode -----------------------------------------------------------------------------

void clsCountdown::setMode(std::int16_t iNewValue) {
    if (iNewValue == m_iMode) return;
    const bool wasTimer = m_iMode == kTimerMode;
    m_iMode = iNewValue;
    // The end of a timer rings even when the countdown's alarm sound is off. Leaving timer mode
    // does not switch this back.
    if (m_iMode == kTimerMode) {
        m_clsCounter->setAlarmSet(true);
        m_clsCounter->KeepEventDate();
    } else if (wasTimer) {
        // The date the countdown counted to before timer mode comes back.
        m_clsCounter->RestoreEventDate(platform::ReadWallClock());
    }
    events.ModeChanged.raise();
}

platform::Date clsCountdown::DateModeEventDate() const {
    return m_clsCounter->KeptEventDate().value_or(m_clsCounter->EventDate());
}

void clsCountdown::setDateModeEventDate(platform::Date d) {
    m_clsCounter->setEventDate(d);
    // A new date event, counted until a timer replaces it.
    if (m_iMode == kTimerMode) m_clsCounter->KeepEventDate();
}

void clsCountdown::SetTimer() {
    if (m_iMode != kTimerMode) return;
    // Now is whole seconds already: the timer starts at the current whole second.
    const platform::Date now = platform::Now();
    m_clsCounter->RestartPause(now);
    m_clsCounter->setEventDate(now);
    AutoSet(*m_clsTimer);
}

bool clsCountdown::TimerHeld() const { return m_iMode == kTimerMode && m_clsCounter->IsPaused(); }

void clsCountdown::FollowClockSteps() {
    // Only a timer's end: before a timer starts, timer mode counts to the date event, which keeps
    // its calendar moment.
    if (m_iMode != kTimerMode || m_clsCounter->IsPaused() || !m_clsCounter->EventDatePutAside()) {
        m_TimerClockMark.reset();
        return;
    }
    MoveTimerEndByClockStep();
}

void clsCountdown::MoveTimerEndByClockStep() {
    platform::Clock& clock = platform::clock();
    int millisecond = 0;
    const platform::Date wall = clock.Now(millisecond);
    const ClockMark now{wall.Seconds() * 1000 + millisecond, clock.ElapsedMilliseconds()};
    if (m_TimerClockMark) {
        // What the wall clock moved beyond the time that passed, to the nearest second: between
        // two ticks that is a few milliseconds of reading apart unless the clock was stepped.
        const std::int64_t stepMs = (now.wallMs - m_TimerClockMark->wallMs) - (now.elapsedMs - m_TimerClockMark->elapsedMs);
        const std::int64_t seconds = (stepMs + (stepMs < 0 ? -500 : 500)) / 1000;
        if (seconds != 0) {
            m_bFollowingClockStep = true;
            m_clsCounter->MoveEventDate(seconds);
            m_bFollowingClockStep = false;
        }
    }
    m_TimerClockMark = now;
}

void clsCountdown::AutoSet(const clsTimer& lclsTimer) {
    const struct {
        std::int32_t amount;
        const char* interval;
    } steps[] = {{lclsTimer.Days(), "d"}, {lclsTimer.Hours(), "h"}, {lclsTimer.Minutes(), "n"}, {lclsTimer.Seconds(), "s"}};
    for (const auto& step : steps) {
        if (step.amount <= 0) continue;
        setTimerInterval(step.interval);
        setTimerAmount(step.amount);
        ApplyTimerAmount();
    }
    events.EventDateChange.raise();
}

void clsCountdown::ApplyTimerAmount() {
    const UnitStep step = UnitOfInterval(m_sTimerInterval);
    const platform::Date moved =
        platform::DateAdd(step.unit, static_cast<std::int64_t>(m_lTimerAmount) * step.factor, m_clsCounter->EventDate());
    m_clsCounter->setEventDate(moved);
    events.EventDateChange.raise();
}

std::string clsCountdown::TimerString() const { return m_clsTimer->SetString(); }

void clsCountdown::setTimerString(const std::string& sNewValue) {
    m_sTimerString = sNewValue;
    if (m_sTimerString.empty()) return;
    m_clsTimer->ApplyString(m_sTimerString);
    // The four numbers written in the text win over what the command made of them (no clamp).
    m_clsTimer->setDays(modTimer::GetTimerPart(m_sTimerString, "d"));
    m_clsTimer->setHours(modTimer::GetTimerPart(m_sTimerString, "h"));
    m_clsTimer->setMinutes(modTimer::GetTimerPart(m_sTimerString, "n"));
    m_clsTimer->setSeconds(modTimer::GetTimerPart(m_sTimerString, "s"));
}

void clsCountdown::RingAlarm() { events.RingAlarm.raise(); }

void clsCountdown::DisclaimEvent() { m_dteStandInEventDate = m_clsCounter->EventDate(); }

// ---- relays -----------------------------------------------------------------------------------

void clsCountdown::m_clsForm_FormSizeChanged() { events.FormSizeChanged.raise(); }

void clsCountdown::m_clsTemplate_FileNameChanged() { events.TemplateFileNameChanged.raise(); }

void clsCountdown::m_clsTimer_TimerChanged() { events.TimerChanged.raise(); }

void clsCountdown::m_clsEvent_DataChanged() { events.EventCaptionDataChanged.raise(); }

// A change of the date panel shows the date again (EventDateChange goes out first).
void clsCountdown::m_clsEventDate_DataChanged() {
    ShowEventDateAgain();
    events.EventDateDataChanged.raise();
}

void clsCountdown::m_clsEventDate_DateChanged() { events.EventDateDataChanged.raise(); }

// The counter counts the units the panel shows. The work-day flag is set on both sides by
// whoever changes it, so it is not copied here.
void clsCountdown::m_clsInterval_DataChanged() {
    clsCounter& counter = *m_clsCounter;
    const clsInterval& interval = *m_clsInterval;
    counter.setIntervalYears(interval.YearsVisible());
    counter.setIntervalMonths(interval.MonthsVisible());
    counter.setIntervalDays(interval.DaysVisible());
    counter.setIntervalHours(interval.HoursVisible());
    counter.setIntervalMinutes(interval.MinutesVisible());
    counter.setIntervalSeconds(interval.SecondsVisible());
    // Recount, then bring the count up to now as a tick does (the alarm test included), unless
    // a paused timer holds it.
    ShowEventDateAgain();
    if (!TimerHeld()) counter.setCurrentDateFromClock(platform::ReadWallClock());
    counter.Refresh();
    events.IntervalsDataChanged.raise();
}

void clsCountdown::m_clsInterval_YearsDataChanged() { events.IntervalYearsDataChanged.raise(); }
void clsCountdown::m_clsInterval_MonthsDataChanged() { events.IntervalMonthsDataChanged.raise(); }
void clsCountdown::m_clsInterval_WorkDaysDataChanged() { events.IntervalWorkDaysDataChanged.raise(); }
void clsCountdown::m_clsInterval_DaysDataChanged() { events.IntervalDaysDataChanged.raise(); }
void clsCountdown::m_clsInterval_HoursDataChanged() { events.IntervalHoursDataChanged.raise(); }
void clsCountdown::m_clsInterval_MinutesDataChanged() { events.IntervalMinutesDataChanged.raise(); }
void clsCountdown::m_clsInterval_SecondsDataChanged() { events.IntervalSecondsDataChanged.raise(); }

void clsCountdown::m_clsIntervalCaption_DataChanged() { events.IntervalsDataChanged.raise(); }

void clsCountdown::m_clsStatusBar_DataChanged() { events.StatusBarChanged.raise(); }

void clsCountdown::m_clsAdvertiserLogo_DataChanged() { events.AdvertiserDataChanged.raise(); }

void clsCountdown::m_clsAdvertiserLogo_FileNameChanged() { events.AdvertiserLogoFileNameChanged.raise(); }

void clsCountdown::m_clsEventImage_DataChanged() { events.EventImageDataChanged.raise(); }

void clsCountdown::m_clsEventImage_FileNameChanged() { events.EventImageFileNameDataChanged.raise(); }

// An alarm while a record is read, or for a countdown that claims no event, is dropped, not
// deferred (the counter counts it as rung).
void clsCountdown::m_clsCounter_RingAlarm() {
    if (!m_bLoading && ClaimsEvent()) events.RingAlarm.raise();
}

void clsCountdown::m_clsCounter_EventDateChange() {
    // The same date assigned again (a panel's change re-arms the alarm) keeps the stand-in.
    if (m_dteStandInEventDate && m_clsCounter->EventDate() != *m_dteStandInEventDate) m_dteStandInEventDate.reset();
    if (!m_bFollowingClockStep) m_TimerClockMark.reset();
    events.EventDateChange.raise();
}

void clsCountdown::ShowEventDateAgain() {
    // Raised here, not through the counter: the end did not move, so a running timer's measure
    // of the clock goes on.
    m_clsCounter->Refresh();
    events.EventDateChange.raise();
}

void clsCountdown::m_clsCounter_PauseChanged() {
    // A timer that pauses still takes a step the clock made since the last tick (the pause
    // began after it); the pause itself keeps the time left across any later step.
    if (m_TimerClockMark && m_clsCounter->IsPaused()) MoveTimerEndByClockStep();
    m_TimerClockMark.reset();
    events.PauseChanged.raise();
}

// ---- events by name ---------------------------------------------------------------------------

void clsCountdown::Events::forEachEvent(const std::function<void(std::string_view, platform::Event<>&)>& visit) {
    visit("AlarmFileNameDataChanged", AlarmFileNameDataChanged);
    visit("LogoImageFileNameDataChanged", LogoImageFileNameDataChanged);
    visit("TemplateFileNameChanged", TemplateFileNameChanged);
    visit("DataChanged", DataChanged);
    visit("EventCaptionDataChanged", EventCaptionDataChanged);
    visit("FormSizeChanged", FormSizeChanged);
    visit("EventDateChange", EventDateChange);
    visit("EventDateDataChanged", EventDateDataChanged);
    visit("IntervalsDataChanged", IntervalsDataChanged);
    visit("IntervalYearsDataChanged", IntervalYearsDataChanged);
    visit("IntervalMonthsDataChanged", IntervalMonthsDataChanged);
    visit("IntervalWorkDaysDataChanged", IntervalWorkDaysDataChanged);
    visit("IntervalDaysDataChanged", IntervalDaysDataChanged);
    visit("IntervalHoursDataChanged", IntervalHoursDataChanged);
    visit("IntervalMinutesDataChanged", IntervalMinutesDataChanged);
    visit("IntervalSecondsDataChanged", IntervalSecondsDataChanged);
    visit("StatusBarChanged", StatusBarChanged);
    visit("AdvertiserDataChanged", AdvertiserDataChanged);
    visit("AdvertiserLogoFileNameChanged", AdvertiserLogoFileNameChanged);
    visit("EventImageDataChanged", EventImageDataChanged);
    visit("EventImageFileNameDataChanged", EventImageFileNameDataChanged);
    visit("BackgroundDataChanged", BackgroundDataChanged);
    visit("CountdownFileNameChanged", CountdownFileNameChanged);
    visit("ModeChanged", ModeChanged);
    visit("PauseChanged", PauseChanged);
    visit("TimerChanged", TimerChanged);
    visit("RingAlarm", RingAlarm);
    visit("SaveToChanged", SaveToChanged);
    visit("ViewFormatChanged", ViewFormatChanged);
    visit("PopUpMenuChanged", PopUpMenuChanged);
    visit("ChangeLayoutMenuChanged", ChangeLayoutMenuChanged);
    visit("ChangeIntervalMenuChanged", ChangeIntervalMenuChanged);
}

}  // namespace orv
