#pragma once
// The counting engine of one countdown. Given the current date and the event date it yields,
// for each enabled calendar unit, the whole years, months, days (or work days), hours, minutes
// and seconds between the two, rings the alarm once when the event is reached, keeps the pause
// state and carries the settings of the status export.
//
// The six results are 64-bit: a small unit over a long span (seconds alone over more than 68
// years, or a recount from the zero date while a record loads) gives its true count rather than
// an overflow error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/CountdownMode.h"
#include "platform/Clock.h"
#include "platform/Date.h"
#include "platform/Event.h"

namespace orv {

class clsTimer;

class clsCounter {
public:
    clsCounter() = default;

    // ---- unit flags and results (results are written by Refresh; their setters only store)
    bool IntervalYears() const { return m_bIntervalYears; }
    void setIntervalYears(bool v) { m_bIntervalYears = v; }
    std::int64_t YearsLeft() const { return m_lYearsLeft; }
    void setYearsLeft(std::int64_t v) { m_lYearsLeft = v; }
    bool IntervalMonths() const { return m_bIntervalMonths; }
    void setIntervalMonths(bool v) { m_bIntervalMonths = v; }
    std::int64_t MonthsLeft() const { return m_lMonthsLeft; }
    void setMonthsLeft(std::int64_t v) { m_lMonthsLeft = v; }
    bool IntervalDays() const { return m_bIntervalDays; }
    void setIntervalDays(bool v) { m_bIntervalDays = v; }
    bool IntervalWorkDays() const { return m_bIntervalWorkDays; }
    void setIntervalWorkDays(bool v) { m_bIntervalWorkDays = v; }
    std::int64_t DaysLeft() const { return m_lDaysLeft; }
    void setDaysLeft(std::int64_t v) { m_lDaysLeft = v; }
    bool IntervalHours() const { return m_bIntervalHours; }
    void setIntervalHours(bool v) { m_bIntervalHours = v; }
    std::int64_t HoursLeft() const { return m_lHoursLeft; }
    void setHoursLeft(std::int64_t v) { m_lHoursLeft = v; }
    bool IntervalMinutes() const { return m_bIntervalMinutes; }
    void setIntervalMinutes(bool v) { m_bIntervalMinutes = v; }
    std::int64_t MinutesLeft() const { return m_lMinutesLeft; }
    void setMinutesLeft(std::int64_t v) { m_lMinutesLeft = v; }
    bool IntervalSeconds() const { return m_bIntervalSeconds; }
    void setIntervalSeconds(bool v) { m_bIntervalSeconds = v; }
    std::int64_t SecondsLeft() const { return m_lSecondsLeft; }
    void setSecondsLeft(std::int64_t v) { m_lSecondsLeft = v; }

    // ---- dates
    platform::Date CurrentDate() const { return m_dteCurrentDate; }
    // Stores the date, then rings the alarm (RingAlarm) when it is due. Does not recount. The
    // alarm rings once for an event: a date that goes back before it never arms it again. A date
    // given as such carries no offset from UTC, so going back from it, or to it, counts as a clock
    // that was set: the one exception, which setCurrentDateFromClock makes, never applies to it.
    void setCurrentDate(platform::Date d);
    // The same for a reading of the clock (what the hosts' ticks give), which carries the offset
    // of its local time from UTC. A local time that went back before the event only because that
    // offset fell (daylight saving time ended, or the zone moved west) while the same moment in
    // UTC went on, arms an alarm again that was taken as rung without ringing (passed while the
    // countdown loaded, or while timer mode counted something else): the event lies ahead again
    // and rings when reached. An alarm that rang, and any clock that was set back, never ring the
    // event again.
    void setCurrentDateFromClock(const platform::Clock::WallTime& now);
    platform::Date EventDate() const { return m_dteEventDate; }
    // Stores the date, re-arms the alarm, recounts and raises EventDateChange, on every
    // assignment (also of the value it already holds).
    void setEventDate(platform::Date d);

    // Moves the event date by `seconds` as a pause does: written directly, the alarm keeps its
    // state and nothing is recounted; then EventDateChange is raised.
    void MoveEventDate(std::int64_t seconds);

    // ---- the date event through timer mode
    // Timer mode counts to a timer's end in place of the countdown's date event, and gives the
    // date back when it ends. The counter keeps the one record of whether that event's alarm rang:
    // - KeepEventDate: the event date counted now is the date event. Counted, it rings as any
    //   event does. Once another event date replaces it (setEventDate, ApplyTimerAmount, AutoSet),
    //   it is put aside with its alarm's state and is no longer counted: reached, it is taken as
    //   passed without ringing. A pause moves what is counted, not the date event. Drops a date
    //   event kept before.
    // - RestoreEventDate: the date event is counted again, where it was, with its alarm's state:
    //   one that rang never rings again (whatever the clock did meanwhile), and one that was not
    //   counted up to `now` (put aside, or moved by a pause) and is reached by then is taken as
    //   passed. It recounts and raises EventDateChange when what is counted changes. Ends the
    //   keeping.
    void KeepEventDate();
    void RestoreEventDate(const platform::Clock::WallTime& now);
    // While kept: the date event, counted or aside.
    std::optional<platform::Date> KeptEventDate() const;
    // While kept: another event date replaced the date event (a timer's end is counted).
    bool EventDatePutAside() const { return m_KeptAside.has_value(); }

    // Recounts the six results from the stored dates, direction and unit flags. Raises nothing.
    void Refresh();

    // ---- alarm
    bool AlarmSet() const { return m_bAlarmSet; }
    // The alarm of the current event date rang (RingAlarm was raised outside Loading).
    bool AlarmRang() const { return m_eAlarm == AlarmState::Rang; }
    void setAlarmSet(bool v) { m_bAlarmSet = v; }
    const std::string& AlarmFileName() const { return m_sAlarmFileName; }
    void setAlarmFileName(const std::string& v) { m_sAlarmFileName = v; }

    // ---- pause
    // Toggles the pause. Ending a pause (unless Loading) moves the event date later by the
    // paused seconds and raises EventDateChange; PauseChanged is raised last in every case.
    void Pause();
    bool IsPaused() const { return m_bIsPaused; }
    // While paused: the pause counts from `d` and the count stands at `d` (the current date is
    // stored without the alarm test, which the next CurrentDate assignment makes). What is counted
    // from then on is what ending the pause runs. Does nothing unless paused.
    void RestartPause(platform::Date d);
    platform::Date PausedDateTime() const { return m_dtePausedDateTime; }
    void setPausedDateTime(platform::Date d) { m_dtePausedDateTime = d; }

    // ---- status export settings
    bool SaveToFile() const { return m_bSaveToFile; }
    void setSaveToFile(bool v) { m_bSaveToFile = v; }
    const std::string& SaveFileName() const { return m_sSaveFileName; }
    void setSaveFileName(const std::string& v) { m_sSaveFileName = v; }
    const std::string& SaveFormat() const { return m_sSaveFormat; }
    void setSaveFormat(const std::string& v) { m_sSaveFormat = v; }

    // 0 both ways, 1 down only, 2 up only; any other value counts nothing and never rings.
    std::int16_t CountDirection() const { return m_iCountDirection; }
    void setCountDirection(std::int16_t v) { m_iCountDirection = v; }
    bool AlarmSound() const { return m_bAlarmSound; }
    void setAlarmSound(bool v) { m_bAlarmSound = v; }
    // While true, ending a pause leaves the event date alone, and an alarm that comes due is
    // taken as rung without ringing (the countdown drops it).
    bool Loading() const { return m_bLoading; }
    void setLoading(bool v) { m_bLoading = v; }

    // ---- members kept for the record's sake; nothing in the program calls them
    const std::string& AdvertiserLogoFileName() const { return m_sAdvertiserLogoFileName; }
    void setAdvertiserLogoFileName(const std::string& v) { m_sAdvertiserLogoFileName = v; }
    // 16-bit amount: the setter raises RunTimeError 6 outside -32768..32767.
    std::int32_t TimerAmount() const { return m_iTimerAmount; }
    void setTimerAmount(std::int32_t v);
    // Moves the event date by TimerAmount units of TimerInterval ("d", "h", "n", "s") without
    // re-arming the alarm, recounts and raises EventDateChange.
    void ApplyTimerAmount();
    const std::string& TimerInterval() const { return m_sTimerInterval; }
    void setTimerInterval(const std::string& v) { m_sTimerInterval = v; }
    const std::string& StoreTimerString() const { return m_sStoreTimerString; }
    void setStoreTimerString(const std::string& v) { m_sStoreTimerString = v; }
    // The event date becomes now, then moves by the timer's days, hours, minutes and seconds.
    void AutoSet(const orv::clsTimer& lclsTimer);
    void ForceRaiseEvent() {}
    platform::Date EventStartDate() const { return m_dteEventStartDate; }
    void setEventStartDate(platform::Date d) { m_dteEventStartDate = d; }
    // The timer reference; the getter raises RunTimeError 91 when none is set.
    orv::clsTimer& clsTimer() const;
    void setclsTimer(std::shared_ptr<orv::clsTimer> t) { m_clsTimer = std::move(t); }
    bool LeftOpen() const { return m_bLeftOpen; }
    void setLeftOpen(bool v) { m_bLeftOpen = v; }

    // ---- display settings that are only stored (the display reads its own property classes)
    const std::string& EventCaption() const { return m_sEventCaption; }
    void setEventCaption(const std::string& v) { m_sEventCaption = v; }
    const std::string& ImageFileName() const { return m_sImageFileName; }
    void setImageFileName(const std::string& v) { m_sImageFileName = v; }
    std::int16_t Mode() const { return m_iMode; }
    // Timer mode also switches AlarmSet on.
    void setMode(std::int16_t v) {
        m_iMode = v;
        if (v == kTimerMode) m_bAlarmSet = true;
    }
    std::int16_t ImagePos() const { return m_iImagePos; }
    void setImagePos(std::int16_t v) { m_iImagePos = v; }
    const std::string& EventDateFormat() const { return m_sEventDateFormat; }
    void setEventDateFormat(const std::string& v) { m_sEventDateFormat = v; }
    const std::string& EventDateFont() const { return m_sEventDateFont; }
    void setEventDateFont(const std::string& v) { m_sEventDateFont = v; }
    std::int16_t EventDateFontsize() const { return m_iEventDateFontsize; }
    void setEventDateFontsize(std::int16_t v) { m_iEventDateFontsize = v; }
    std::int16_t EventDateFontItalic() const { return m_iEventDateFontItalic; }
    void setEventDateFontItalic(std::int16_t v) { m_iEventDateFontItalic = v; }
    std::int16_t EventDateFontBold() const { return m_iEventDateFontBold; }
    void setEventDateFontBold(std::int16_t v) { m_iEventDateFontBold = v; }
    std::int32_t EventDateBackColor() const { return m_lEventDateBackColor; }
    void setEventDateBackColor(std::int32_t v) { m_lEventDateBackColor = v; }
    std::int32_t EventDateForeColor() const { return m_lEventDateForeColor; }
    void setEventDateForeColor(std::int32_t v) { m_lEventDateForeColor = v; }
    std::int32_t BackgroundBackColor() const { return m_lBackgroundBackColor; }
    void setBackgroundBackColor(std::int32_t v) { m_lBackgroundBackColor = v; }
    std::int32_t BackgroundForeColor() const { return m_lBackgroundForeColor; }
    void setBackgroundForeColor(std::int32_t v) { m_lBackgroundForeColor = v; }
    const std::string& TimerDateFont() const { return m_sTimerDateFont; }
    void setTimerDateFont(const std::string& v) { m_sTimerDateFont = v; }
    std::int16_t TimerDateFontsize() const { return m_iTimerDateFontsize; }
    void setTimerDateFontsize(std::int16_t v) { m_iTimerDateFontsize = v; }
    std::int16_t TimerDateFontItalic() const { return m_iTimerDateFontItalic; }
    void setTimerDateFontItalic(std::int16_t v) { m_iTimerDateFontItalic = v; }
    std::int16_t TimerDateFontBold() const { return m_iTimerDateFontBold; }
    void setTimerDateFontBold(std::int16_t v) { m_iTimerDateFontBold = v; }
    std::int32_t TimerDateBackColor() const { return m_lTimerDateBackColor; }
    void setTimerDateBackColor(std::int32_t v) { m_lTimerDateBackColor = v; }
    std::int32_t TimerDateForeColor() const { return m_lTimerDateForeColor; }
    void setTimerDateForeColor(std::int32_t v) { m_lTimerDateForeColor = v; }
    std::int16_t ViewFormat() const { return m_iViewFormat; }
    void setViewFormat(std::int16_t v) { m_iViewFormat = v; }
    std::int16_t ViewPlacement() const { return m_iViewPlacement; }
    void setViewPlacement(std::int16_t v) { m_iViewPlacement = v; }
    const std::string& EventCaptionFont() const { return m_sEventCaptionFont; }
    void setEventCaptionFont(const std::string& v) { m_sEventCaptionFont = v; }
    std::int16_t EventCaptionFontsize() const { return m_iEventCaptionFontsize; }
    void setEventCaptionFontsize(std::int16_t v) { m_iEventCaptionFontsize = v; }
    std::int16_t EventCaptionFontItalic() const { return m_iEventCaptionFontItalic; }
    void setEventCaptionFontItalic(std::int16_t v) { m_iEventCaptionFontItalic = v; }
    std::int16_t EventCaptionFontBold() const { return m_iEventCaptionFontBold; }
    void setEventCaptionFontBold(std::int16_t v) { m_iEventCaptionFontBold = v; }
    std::int32_t EventCaptionBackColor() const { return m_lEventCaptionBackColor; }
    void setEventCaptionBackColor(std::int32_t v) { m_lEventCaptionBackColor = v; }
    std::int32_t EventCaptionForeColor() const { return m_lEventCaptionForeColor; }
    void setEventCaptionForeColor(std::int32_t v) { m_lEventCaptionForeColor = v; }
    bool ImageVisible() const { return m_bImageVisible; }
    void setImageVisible(bool v) { m_bImageVisible = v; }
    bool EventCaptionVisible() const { return m_bEventCaptionVisible; }
    void setEventCaptionVisible(bool v) { m_bEventCaptionVisible = v; }
    bool EventDateVisible() const { return m_bEventDateVisible; }
    void setEventDateVisible(bool v) { m_bEventDateVisible = v; }
    bool TimerDateVisible() const { return m_bTimerDateVisible; }
    void setTimerDateVisible(bool v) { m_bTimerDateVisible = v; }

    struct Events {
        platform::Event<> RingAlarm;        // the event has been reached and the alarm is due
        platform::Event<> EventDateChange;  // the event date was assigned or moved
        platform::Event<> PauseChanged;     // the pause was toggled
    } events;

private:
    // Where the alarm of the current event date stands.
    enum class AlarmState : std::uint8_t {
        Armed,   // rings when the event is reached
        Rang,    // RingAlarm was raised for it
        Passed,  // taken as rung without ringing: reached while loading, or given back reached
    };
    // A moment in true time: seconds of UTC from the zero date, and the zone's offset then.
    struct Moment {
        std::int64_t utcSeconds;
        std::int32_t utcOffset;
    };
    // The last reading of the clock and the one taken now, each where its offset is known: what
    // passed in true time between the two, asked of the zone.
    struct Readings {
        std::optional<Moment> from;
        std::optional<Moment> to;
        static std::optional<std::int64_t> Comes(platform::Date e, std::int32_t offset);
        // True time went on and the zone's offset fell between the readings.
        bool Fell() const;
        bool Within(std::int64_t at) const;
        // Local time `e` came between the readings at the offset of the first (before the fall).
        bool CameBeforeTheFall(platform::Date e) const;
        // Local time `e` came before the fall, and again between the readings after it.
        bool CameAgain(platform::Date e) const;
        // The moment local time `e` came, at the offset of either reading, by the second one.
        std::optional<Moment> ReachedAt(platform::Date e) const;
    };
    Readings SpanTo(platform::Date d, std::optional<std::int32_t> utcOffset) const;
    void TakeCurrentDate(platform::Date d, std::optional<std::int32_t> utcOffset);
    bool FellBackWithTheZone(platform::Date d, std::optional<std::int32_t> utcOffset) const;
    // The current date the count counts from: the local time, or past an event that rang while
    // the clock fell back before it, that moment as the event's own offset shows it.
    platform::Date CountedDate() const;
    // The event date was replaced: where it came in true time is not known yet.
    void ForgetReached();
    void CountFromTheMomentReached();
    // The date event is about to be replaced by another event date: it goes aside while kept.
    void PutEventDateAside();

    // The cascade: each step counts its unit (when its flag is on) and hands on to the next.
    void CountYears();
    void CountMonths();
    void CountDays();
    void CountHours();
    void CountMinutes();
    void CountSeconds();

    bool m_bIntervalYears = true;
    bool m_bIntervalMonths = true;
    bool m_bIntervalDays = true;
    bool m_bIntervalWorkDays = false;
    bool m_bIntervalHours = true;
    bool m_bIntervalMinutes = true;
    bool m_bIntervalSeconds = true;
    std::int64_t m_lYearsLeft = 0;
    std::int64_t m_lMonthsLeft = 0;
    std::int64_t m_lDaysLeft = 0;
    std::int64_t m_lHoursLeft = 0;
    std::int64_t m_lMinutesLeft = 0;
    std::int64_t m_lSecondsLeft = 0;

    platform::Date m_dteCurrentDate;
    platform::Date m_dteEventDate;
    platform::Date m_dtePausedDateTime;
    platform::Date m_dteEventStartDate;
    bool m_bAlarmSet = false;
    bool m_bAlarmSound = false;
    AlarmState m_eAlarm = AlarmState::Armed;
    // The date event through timer mode (KeepEventDate): kept at all; put aside, with its alarm's
    // state, while another event date is counted; moved by pauses while it is counted (the
    // seconds the counted date lies after the date event).
    struct KeptEvent {
        platform::Date date;
        AlarmState alarm;
        std::optional<Moment> reached;
    };
    bool m_bKeepsEventDate = false;
    std::optional<KeptEvent> m_KeptAside;
    std::int64_t m_lKeptEventMoved = 0;
    // The offset from UTC of the clock reading that gave the current date (none: a date set as such)
    std::optional<std::int32_t> m_iCurrentUtcOffset;
    // Where the event that rang came in true time, when a reading told; and the seconds the
    // count's current date lies after the local one (the clock fell back behind that moment).
    std::optional<Moment> m_Reached;
    std::int64_t m_lCountShift = 0;
    bool m_bIsPaused = false;
    bool m_bLoading = false;
    bool m_bSaveToFile = false;
    bool m_bLeftOpen = false;
    std::int16_t m_iCountDirection = 0;
    std::int16_t m_iTimerAmount = 0;
    std::string m_sAlarmFileName;
    std::string m_sSaveFileName;
    std::string m_sSaveFormat;
    std::string m_sAdvertiserLogoFileName;
    std::string m_sTimerInterval;
    std::string m_sStoreTimerString;
    std::shared_ptr<orv::clsTimer> m_clsTimer;

    // Working dates of the cascade: m_dteFrom (the earlier) moves forward unit by unit towards
    // m_dteTo. Their values between two refreshes mean nothing.
    platform::Date m_dteFrom;
    platform::Date m_dteTo;
    // Where the years and months steps began counting (m_dteFrom after the work-day rule).
    platform::Date m_dteMonthsStart;

    std::string m_sEventCaption;
    std::string m_sImageFileName;
    std::int16_t m_iMode = 1;
    std::int16_t m_iImagePos = 0;
    std::string m_sEventDateFormat;
    std::string m_sEventDateFont;
    std::int16_t m_iEventDateFontsize = 0;
    std::int16_t m_iEventDateFontItalic = 0;
    std::int16_t m_iEventDateFontBold = 0;
    std::int32_t m_lEventDateBackColor = 0;
    std::int32_t m_lEventDateForeColor = 0;
    std::int32_t m_lBackgroundBackColor = 0;
    std::int32_t m_lBackgroundForeColor = 0;
    std::string m_sTimerDateFont;
    std::int16_t m_iTimerDateFontsize = 0;
    std::int16_t m_iTimerDateFontItalic = 0;
    std::int16_t m_iTimerDateFontBold = 0;
    std::int32_t m_lTimerDateBackColor = 0;
    std::int32_t m_lTimerDateForeColor = 0;
    std::int16_t m_iViewFormat = 1;
    std::int16_t m_iViewPlacement = 0;
    std::string m_sEventCaptionFont;
    std::int16_t m_iEventCaptionFontsize = 0;
    std::int16_t m_iEventCaptionFontItalic = 0;
    std::int16_t m_iEventCaptionFontBold = 0;
    std::int32_t m_lEventCaptionBackColor = 0;
    std::int32_t m_lEventCaptionForeColor = 0;
    bool m_bImageVisible = false;
    bool m_bEventCaptionVisible = false;
    bool m_bEventDateVisible = false;
    bool m_bTimerDateVisible = false;
};

}  // namespace orv
