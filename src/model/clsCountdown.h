#pragma once
// The in-memory countdown and the hub through which every change of it reaches the windows.
// It owns twelve parts, holds the countdown's own settings, loads itself from and saves itself to
// its countdown record (through the installed CountdownStorage, model/Storage.h), runs timer
// mode, and re-raises the change events of its parts as named events of its own (thirty-two
// declared, twenty-nine raised).
//
// Parts are held by shared pointer; each getter returns the part, each setter replaces it and
// moves the countdown's subscription from the old part to the new one. Events are raised only
// after the new value is stored, so a handler may read or change the countdown again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CountdownMode.h"
#include "model/clsAdvertiserLogo.h"
#include "model/clsCounter.h"
#include "model/clsEvent.h"
#include "model/clsEventDate.h"
#include "model/clsEventImage.h"
#include "model/clsForm.h"
#include "model/clsInterval.h"
#include "model/clsIntervalCaption.h"
#include "model/clsResolution.h"
#include "model/clsStatusBar.h"
#include "model/clsTemplate.h"
#include "model/clsTimer.h"
#include "platform/Event.h"

namespace orv {

class clsCountdown {
public:
    // Creates the twelve parts (raising nothing) and sets DatabaseLocation to
    // <gsAppDataPath>/Temp.
    clsCountdown();
    ~clsCountdown();
    clsCountdown(const clsCountdown&) = delete;
    clsCountdown& operator=(const clsCountdown&) = delete;

    // ---- own settings -----------------------------------------------------------------
    // The popup menu offers the command that cycles IntervalPosition.
    bool ChangeIntervalMenuVisible() const { return m_bChangeIntervalMenuVisible; }
    void setChangeIntervalMenuVisible(bool bNewValue);  // raises ChangeIntervalMenuChanged on change
    // The popup menu offers the command that cycles ViewFormat.
    bool ChangeLayoutMenuVisible() const { return m_bChangeLayoutMenuVisible; }
    void setChangeLayoutMenuVisible(bool bNewValue);  // raises ChangeLayoutMenuChanged on change
    // The host window shows its popup menu on a mouse button.
    bool PopUpMenuVisible() const { return m_bPopUpMenuVisible; }
    void setPopUpMenuVisible(bool bNewValue);  // raises PopUpMenuChanged on change

    // ---- parts (getter returns the part; setter replaces it and moves the subscription) --
    clsTimer& Timer() { return *m_clsTimer; }
    const clsTimer& Timer() const { return *m_clsTimer; }
    void setTimer(std::shared_ptr<clsTimer> part);
    clsEvent& OrvaneEvent() { return *m_clsEvent; }
    const clsEvent& OrvaneEvent() const { return *m_clsEvent; }
    void setOrvaneEvent(std::shared_ptr<clsEvent> part);
    clsEventDate& EventDate() { return *m_clsEventDate; }
    const clsEventDate& EventDate() const { return *m_clsEventDate; }
    void setEventDate(std::shared_ptr<clsEventDate> part);
    clsInterval& Interval() { return *m_clsInterval; }
    const clsInterval& Interval() const { return *m_clsInterval; }
    void setInterval(std::shared_ptr<clsInterval> part);
    clsIntervalCaption& IntervalCaption() { return *m_clsIntervalCaption; }
    const clsIntervalCaption& IntervalCaption() const { return *m_clsIntervalCaption; }
    void setIntervalCaption(std::shared_ptr<clsIntervalCaption> part);
    clsStatusBar& StatusBar() { return *m_clsStatusBar; }
    const clsStatusBar& StatusBar() const { return *m_clsStatusBar; }
    void setStatusBar(std::shared_ptr<clsStatusBar> part);
    clsResolution& Resolution() { return *m_clsResolution; }
    const clsResolution& Resolution() const { return *m_clsResolution; }
    void setResolution(std::shared_ptr<clsResolution> part);
    clsForm& Form() { return *m_clsForm; }
    const clsForm& Form() const { return *m_clsForm; }
    void setForm(std::shared_ptr<clsForm> part);
    clsAdvertiserLogo& AdvertiserLogo() { return *m_clsAdvertiserLogo; }
    const clsAdvertiserLogo& AdvertiserLogo() const { return *m_clsAdvertiserLogo; }
    void setAdvertiserLogo(std::shared_ptr<clsAdvertiserLogo> part);
    clsEventImage& EventImage() { return *m_clsEventImage; }
    const clsEventImage& EventImage() const { return *m_clsEventImage; }
    void setEventImage(std::shared_ptr<clsEventImage> part);
    clsTemplate& Template() { return *m_clsTemplate; }
    const clsTemplate& Template() const { return *m_clsTemplate; }
    void setTemplate(std::shared_ptr<clsTemplate> part);
    clsCounter& Counter() { return *m_clsCounter; }
    const clsCounter& Counter() const { return *m_clsCounter; }
    void setCounter(std::shared_ptr<clsCounter> part);

    // ---- own settings, continued --------------------------------------------------------
    // Record number, kept in the countdown record.
    std::int32_t CountdownId() const { return m_lCountdownId; }
    void setCountdownId(std::int32_t lNewValue) { m_lCountdownId = lNewValue; }
    // Bare file name of the countdown record inside DatabaseLocation (template title + ".QCD").
    std::string CountdownFileName() const { return m_sCountdownFileName; }
    void setCountdownFileName(const std::string& sNewValue);  // raises CountdownFileNameChanged on change
    std::string CountdownName() const { return m_sCountdownName; }
    void setCountdownName(const std::string& sNewValue) { m_sCountdownName = sNewValue; }
    // Folder of the countdown record, without a trailing separator.
    std::string DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& sNewValue) { m_sDatabaseLocation = sNewValue; }
    // Layout number of the display (1 to 10; 0 until set).
    std::int16_t ViewFormat() const { return m_iViewFormat; }
    void setViewFormat(std::int16_t iNewValue);  // raises ViewFormatChanged on change
    // Arrangement of the unit numbers and captions (1 to 3; 0 until set).
    std::int16_t IntervalPosition() const { return m_iIntervalPosition; }
    void setIntervalPosition(std::int16_t iNewValue);  // raises ViewFormatChanged on change

    // ---- operations ---------------------------------------------------------------------
    // Writes the countdown to its record through the installed CountdownStorage and returns
    // its result: 0 when written, -1 when the write failed (already reported). No event.
    std::int16_t Update();
    // Raises DataChanged once.
    void Trigger_ChangeEvent();

    std::int32_t CountdownType() const { return m_lCountdownType; }
    void setCountdownType(std::int32_t lNewValue) { m_lCountdownType = lNewValue; }

    // Loads the countdown from its record (the installed CountdownStorage), then raises
    // IntervalSecondsDataChanged, IntervalMinutesDataChanged, IntervalHoursDataChanged,
    // IntervalDaysDataChanged, IntervalMonthsDataChanged and IntervalYearsDataChanged.
    void Refresh();

    std::int32_t BackgroundBackColor() const { return m_lBackgroundBackColor; }
    void setBackgroundBackColor(std::int32_t lNewValue);  // raises BackgroundDataChanged on change
    std::int32_t BackgroundForeColor() const { return m_lBackgroundForeColor; }
    void setBackgroundForeColor(std::int32_t lNewValue);  // raises BackgroundDataChanged on change

    // Deletes <gsAppPath>/Countdowns/<sCountdownName>.QCD when it exists, then raises DataChanged.
    void RemoveCountdown(const std::string& sCountdownName);

    // Amount and unit code ("d", "h", "n", "s") for ApplyTimerAmount.
    std::int32_t TimerAmount() const { return m_lTimerAmount; }
    void setTimerAmount(std::int32_t lNewValue) { m_lTimerAmount = lNewValue; }
    // Moves Counter.EventDate by TimerAmount units of TimerInterval (through the counter's
    // setter), then raises EventDateChange. RunTimeError 5 for a unit code that names no
    // calendar unit, 6 when the date leaves the supported range.
    void ApplyTimerAmount();
    std::string TimerInterval() const { return m_sTimerInterval; }
    void setTimerInterval(const std::string& sNewValue) { m_sTimerInterval = sNewValue; }

    // The timer duration in its command form: the getter returns Timer().SetString(); the
    // setter stores the text and, when it is not empty, applies it to Timer() and then sets the
    // timer's days, hours, minutes and seconds to the numbers written in the text.
    std::string TimerString() const;
    void setTimerString(const std::string& sNewValue);

    // Adds the timer's days, hours, minutes and seconds (each when above 0) to the counter's
    // event date, then raises EventDateChange. Years and months are not used.
    void AutoSet(const clsTimer& lclsTimer);

    // kTimerMode is timer mode; any other value counts to the event date. A change raises
    // ModeChanged; entering timer mode first sets Counter.AlarmSet. Timer mode keeps the event
    // date the countdown counted to before (Counter.KeepEventDate): the count goes to it, and it
    // rings when reached, until a timer replaces it; leaving timer mode gives that date back to
    // the counter as it was (Counter.RestoreEventDate): no new event, so an event whose alarm rang
    // never rings again, and one reached while a timer was counted is taken as passed.
    std::int16_t Mode() const { return m_iMode; }
    void setMode(std::int16_t iNewValue);

    // The event date of counting to a date: the counter's event date, or in timer mode the one
    // the counter keeps (which is what the countdown record stores). The setter (the record
    // reader's) sets the counter's event date, in timer mode as the date event it keeps.
    platform::Date DateModeEventDate() const;
    void setDateModeEventDate(platform::Date d);

    // In timer mode starts the timer: the event date becomes now (whole seconds) plus the
    // timer's days, hours, minutes and seconds, and the alarm is armed. Otherwise does nothing.
    // A paused timer shows what it will run: its pause starts again now, so the numbers are the
    // amounts set and ending the pause runs exactly them.
    void SetTimer();
    // Timer mode, paused: the count stands still (the hosts' ticks leave it alone) until the
    // pause ends.
    bool TimerHeld() const;
    // A timer measures elapsed time. Called by the host's tick before the counter is brought up
    // to now: a running timer's end moves by any step the local wall clock made since the last
    // call beyond the time that passed (a correction of the clock, a change of time zone or of
    // daylight saving time), so the time left runs down at the pace of real time. A pause or a
    // new end starts the measure afresh (a pause is measured on the wall clock and keeps the
    // time left as it is). A countdown to a date, also timer mode before a timer replaced the
    // date, keeps counting to its calendar moment.
    void FollowClockSteps();

    // Raises the RingAlarm event whatever Loading holds.
    void RingAlarm();

    // Whether the countdown has an event to ring for. A countdown whose record gave no event
    // date (it could not be read, or held no date that reads) counts to a stand-in, the moment
    // it was read, and claims no event: reaching it rings no alarm. Another event date (the date
    // dialog, a timer start) is an event again. Refresh begins with an event claimed.
    bool ClaimsEvent() const { return !m_dteStandInEventDate; }
    // Makes the counter's present event date a stand-in (the record reader's call).
    void DisclaimEvent();

    // A record is being read: while true the counter's alarm is not passed on. The setter also
    // copies the value to Counter.Loading.
    bool Loading() const { return m_bLoading; }
    void setLoading(bool bNewValue);

    // ---- events, in declaration order ---------------------------------------------------
    struct Events {
        platform::Event<> AlarmFileNameDataChanged;       // 1  declared, never raised
        platform::Event<> LogoImageFileNameDataChanged;   // 2  declared, never raised
        platform::Event<> TemplateFileNameChanged;        // 3  Template.FileNameChanged
        platform::Event<> DataChanged;                    // 4  Trigger_ChangeEvent, RemoveCountdown
        platform::Event<> EventCaptionDataChanged;        // 5  OrvaneEvent.DataChanged
        platform::Event<> FormSizeChanged;                // 6  Form.FormSizeChanged
        platform::Event<> EventDateChange;                // 7  Counter.EventDateChange, ApplyTimerAmount, AutoSet
        platform::Event<> EventDateDataChanged;           // 8  EventDate.DataChanged / DateChanged
        platform::Event<> IntervalsDataChanged;           // 9  Interval / IntervalCaption DataChanged
        platform::Event<> IntervalYearsDataChanged;       // 10
        platform::Event<> IntervalMonthsDataChanged;      // 11
        platform::Event<> IntervalWorkDaysDataChanged;    // 12
        platform::Event<> IntervalDaysDataChanged;        // 13
        platform::Event<> IntervalHoursDataChanged;       // 14
        platform::Event<> IntervalMinutesDataChanged;     // 15
        platform::Event<> IntervalSecondsDataChanged;     // 16
        platform::Event<> StatusBarChanged;               // 17 StatusBar.DataChanged
        platform::Event<> AdvertiserDataChanged;          // 18 AdvertiserLogo.DataChanged
        platform::Event<> AdvertiserLogoFileNameChanged;  // 19 AdvertiserLogo.FileNameChanged
        platform::Event<> EventImageDataChanged;          // 20 EventImage.DataChanged
        platform::Event<> EventImageFileNameDataChanged;  // 21 EventImage.FileNameChanged
        platform::Event<> BackgroundDataChanged;          // 22 background colour setters
        platform::Event<> CountdownFileNameChanged;       // 23 CountdownFileName setter
        platform::Event<> ModeChanged;                    // 24 Mode setter
        platform::Event<> PauseChanged;                   // 25 Counter.PauseChanged
        platform::Event<> TimerChanged;                   // 26 Timer.TimerChanged
        platform::Event<> RingAlarm;                      // 27 Counter.RingAlarm (not while Loading); RingAlarm()
        platform::Event<> SaveToChanged;                  // 28 declared, never raised
        platform::Event<> ViewFormatChanged;              // 29 ViewFormat / IntervalPosition setters
        platform::Event<> PopUpMenuChanged;               // 30 PopUpMenuVisible setter
        platform::Event<> ChangeLayoutMenuChanged;        // 31 ChangeLayoutMenuVisible setter
        platform::Event<> ChangeIntervalMenuChanged;      // 32 ChangeIntervalMenuVisible setter

        // Visits the thirty-two events with their names, in declaration order.
        void forEachEvent(const std::function<void(std::string_view, platform::Event<>&)>& visit);
    } events;

private:
    using Links = std::vector<std::function<void()>>;  // each entry disconnects one relay
    void Link(Links& links, platform::Event<>& source, void (clsCountdown::*relay)());
    static void Unlink(Links& links);

    // Relays: the countdown's handlers of its parts' events.
    void m_clsForm_FormSizeChanged();
    void m_clsTemplate_FileNameChanged();
    void m_clsTimer_TimerChanged();
    void m_clsEvent_DataChanged();
    void m_clsEventDate_DataChanged();
    void m_clsEventDate_DateChanged();
    void m_clsInterval_DataChanged();
    void m_clsInterval_YearsDataChanged();
    void m_clsInterval_MonthsDataChanged();
    void m_clsInterval_WorkDaysDataChanged();
    void m_clsInterval_DaysDataChanged();
    void m_clsInterval_HoursDataChanged();
    void m_clsInterval_MinutesDataChanged();
    void m_clsInterval_SecondsDataChanged();
    void m_clsIntervalCaption_DataChanged();
    void m_clsStatusBar_DataChanged();
    void m_clsAdvertiserLogo_DataChanged();
    void m_clsAdvertiserLogo_FileNameChanged();
    void m_clsEventImage_DataChanged();
    void m_clsEventImage_FileNameChanged();
    void m_clsCounter_RingAlarm();
    void m_clsCounter_EventDateChange();
    void m_clsCounter_PauseChanged();
    // The event date as it stands, counted and shown again after a change of how the date or the
    // units are shown: the event is the one it was, so its alarm keeps its state.
    void ShowEventDateAgain();
    // Moves a running timer's end by the wall clock's step since the last mark; marks now.
    void MoveTimerEndByClockStep();

    // Parts, in the order creation makes them, each with the links of its relays.
    std::shared_ptr<clsForm> m_clsForm;
    std::shared_ptr<clsTemplate> m_clsTemplate;
    std::shared_ptr<clsTimer> m_clsTimer;
    std::shared_ptr<clsEvent> m_clsEvent;
    std::shared_ptr<clsEventDate> m_clsEventDate;
    std::shared_ptr<clsInterval> m_clsInterval;
    std::shared_ptr<clsIntervalCaption> m_clsIntervalCaption;
    std::shared_ptr<clsStatusBar> m_clsStatusBar;
    std::shared_ptr<clsAdvertiserLogo> m_clsAdvertiserLogo;
    std::shared_ptr<clsEventImage> m_clsEventImage;
    std::shared_ptr<clsCounter> m_clsCounter;
    std::shared_ptr<clsResolution> m_clsResolution;
    Links m_FormLinks, m_TemplateLinks, m_TimerLinks, m_EventLinks, m_EventDateLinks, m_IntervalLinks,
        m_IntervalCaptionLinks, m_StatusBarLinks, m_AdvertiserLogoLinks, m_EventImageLinks, m_CounterLinks;

    bool m_bChangeIntervalMenuVisible = false;
    bool m_bChangeLayoutMenuVisible = false;
    bool m_bPopUpMenuVisible = false;
    std::int32_t m_lCountdownId = 0;
    std::string m_sCountdownFileName;
    std::string m_sCountdownName;
    std::string m_sDatabaseLocation;
    std::int16_t m_iViewFormat = 0;
    std::int16_t m_iIntervalPosition = 0;
    std::int32_t m_lCountdownType = 0;
    std::int32_t m_lBackgroundBackColor = 0;
    std::int32_t m_lBackgroundForeColor = 0;
    std::int32_t m_lTimerAmount = 0;
    std::string m_sTimerInterval;
    std::string m_sTimerString;  // the last text given; the getter reports the timer itself
    std::int16_t m_iMode = 0;
    std::optional<platform::Date> m_dteStandInEventDate;   // set while no event is claimed
    // The wall clock (milliseconds of local time) and the elapsed time at the last look of a
    // running timer; none after a pause, a new end or outside timer mode.
    struct ClockMark {
        std::int64_t wallMs;
        std::int64_t elapsedMs;
    };
    std::optional<ClockMark> m_TimerClockMark;
    bool m_bFollowingClockStep = false;  // the end is being moved by FollowClockSteps
    bool m_bLoading = false;
};

}  // namespace orv
