#include "model/clsCounter.h"

#include "model/clsTimer.h"
#include "platform/Clock.h"
#include "platform/RunTimeError.h"

namespace orv {

using platform::Date;
using platform::DateAdd;
using platform::DateDiff;
using platform::DateUnit;

namespace {

// One step of the cascade for days, hours, minutes or seconds: the whole units from `from` to
// `to`. `from` moves on by that many units; when that overshoots `to` (a later time of day) the
// count is one less and `from` steps back one unit from where it landed. These units have a
// fixed length, so stepping back is exact.
std::int64_t CountUnit(DateUnit unit, Date& from, Date to) {
    std::int64_t n = DateDiff(unit, from, to);
    from = DateAdd(unit, n, from);
    if (from > to && n > 0) {
        --n;
        from = DateAdd(unit, -1, from);
    }
    return n;
}

// The years or months step: the whole units (of `unitMonths` months each) from `from` to `to`.
// Years and months are counted together from `start`, the date where they began, of which
// `monthsDone` months are counted already; `from` becomes `start` moved by all the months
// counted, its day cut to the end of a shorter month once. Stepping back one unit from a date
// already cut would lose the day it had (31 March plus one month is 30 April, and a month
// before that is 30 March), and the next units would count a day too many. So the units shown,
// added in order to the earlier date, land on the later one.
std::int64_t CountMonthUnit(std::int64_t unitMonths, Date start, std::int64_t monthsDone, Date& from, Date to) {
    std::int64_t n = DateDiff(unitMonths == 12 ? DateUnit::Year : DateUnit::Month, from, to);
    Date reached = DateAdd(DateUnit::Month, monthsDone + n * unitMonths, start);
    if (reached > to && n > 0) {
        --n;
        reached = DateAdd(DateUnit::Month, monthsDone + n * unitMonths, start);
    }
    from = reached;
    return n;
}

// The earlier date of a work-day count: two days later for every Sunday the span reaches after
// its first day (weeks begin on Sunday). Where that would pass the later date (a span that begins
// or ends inside a weekend), it is held at the later date, so the count is nothing: it never
// shows less than nothing, and counting down it never rises again before the event but at the
// midnight that begins a Sunday, when that Sunday is no longer ahead.
Date WorkDaysFrom(Date from, Date to) {
    const std::int64_t weeks = DateDiff(DateUnit::Week, from, to);
    if (to.Seconds() - from.Seconds() < 2 * weeks * 86400) return to;
    return DateAdd(DateUnit::Day, 2 * weeks, from);
}

}  // namespace

void clsCounter::setCurrentDate(Date d) { TakeCurrentDate(d, std::nullopt); }

void clsCounter::setCurrentDateFromClock(const platform::Clock::WallTime& now) {
    TakeCurrentDate(now.date, now.utcOffsetSeconds);
}

void clsCounter::TakeCurrentDate(Date d, std::optional<std::int32_t> utcOffset) {
    const Readings span = SpanTo(d, utcOffset);
    // An event taken as past without its alarm ringing lies ahead again after the zone's offset
    // fell: it is still to come, and rings when reached (the date event put aside once it is
    // counted again). Reached again already (the fall and its second coming both passed while
    // no tick ran), it rings at this reading.
    if (FellBackWithTheZone(d, utcOffset)) {
        if (m_eAlarm == AlarmState::Passed && d <= m_dteEventDate) m_eAlarm = AlarmState::Armed;
        if (m_KeptAside && m_KeptAside->alarm == AlarmState::Passed && d <= m_KeptAside->date)
            m_KeptAside->alarm = AlarmState::Armed;
    }
    if (m_eAlarm == AlarmState::Passed && span.CameAgain(m_dteEventDate)) m_eAlarm = AlarmState::Armed;
    m_dteCurrentDate = d;
    m_iCurrentUtcOffset = utcOffset;
    // The date event put aside is not counted: reached, it is taken as passed without ringing.
    if (m_KeptAside && m_KeptAside->alarm == AlarmState::Armed &&
        (d >= m_KeptAside->date || span.CameBeforeTheFall(m_KeptAside->date)))
        m_KeptAside->alarm = AlarmState::Passed;
    // The alarm is due once the event is reached, when it counts down at all (direction 0 or 1)
    // and the sound or timer mode asks for it; it rings once until the event date is set again.
    // Reached is the local time at or after the event, or the event's moment in true time passed
    // since the last reading although the local time lies before it: the clock fell back (the
    // end of daylight saving time) after the event came in the hour it repeats, and no tick ran
    // in between (the machine asleep, the program stopped or late). While the countdown loads,
    // nobody hears it: the event was passed before it was opened.
    if ((m_iCountDirection == 0 || m_iCountDirection == 1) &&
        (m_dteCurrentDate >= m_dteEventDate || span.CameBeforeTheFall(m_dteEventDate)) &&
        (m_bAlarmSound || m_bAlarmSet) && m_eAlarm == AlarmState::Armed) {
        m_eAlarm = m_bLoading ? AlarmState::Passed : AlarmState::Rang;
        if (m_eAlarm == AlarmState::Rang) m_Reached = span.ReachedAt(m_dteEventDate);
        events.RingAlarm.raise();
    }
    CountFromTheMomentReached();
}

// An event that rang counts as passed for as long as its moment in true time lies behind, also
// where the clock fell back before it again (until the local time reaches it a second time):
// counted from the moment it came, the current moment at the offset the event came with.
void clsCounter::CountFromTheMomentReached() {
    m_lCountShift = 0;
    const std::optional<std::int32_t> offset = m_iCurrentUtcOffset;
    if (m_eAlarm == AlarmState::Rang && m_Reached && offset && m_dteCurrentDate < m_dteEventDate &&
        m_dteCurrentDate.Seconds() - *offset >= m_Reached->utcSeconds)
        m_lCountShift = m_Reached->utcOffset - *offset;
}

// The local time went back from the current date to `d` while UTC did not: only the offset fell.
// A date without a reading's offset tells nothing, and counts as a clock that was set.
bool clsCounter::FellBackWithTheZone(Date d, std::optional<std::int32_t> utcOffset) const {
    if (d >= m_dteCurrentDate || !utcOffset || !m_iCurrentUtcOffset) return false;
    return d.Seconds() - *utcOffset >= m_dteCurrentDate.Seconds() - *m_iCurrentUtcOffset;
}

clsCounter::Readings clsCounter::SpanTo(Date d, std::optional<std::int32_t> utcOffset) const {
    Readings span;
    if (utcOffset) span.to = Moment{d.Seconds() - *utcOffset, *utcOffset};
    if (m_iCurrentUtcOffset) span.from = Moment{m_dteCurrentDate.Seconds() - *m_iCurrentUtcOffset, *m_iCurrentUtcOffset};
    return span;
}

// The moment of UTC at which the zone shows local time `e` with offset `offset`, if it does.
std::optional<std::int64_t> clsCounter::Readings::Comes(Date e, std::int32_t offset) {
    const std::int64_t at = e.Seconds() - offset;
    if (platform::clock().UtcOffsetAt(at) != offset) return std::nullopt;
    return at;
}

bool clsCounter::Readings::Fell() const { return from && to && to->utcSeconds > from->utcSeconds && to->utcOffset < from->utcOffset; }

bool clsCounter::Readings::Within(std::int64_t at) const { return at > from->utcSeconds && at <= to->utcSeconds; }

bool clsCounter::Readings::CameBeforeTheFall(Date e) const {
    if (!Fell()) return false;
    const auto at = Comes(e, from->utcOffset);
    return at && Within(*at);
}

bool clsCounter::Readings::CameAgain(Date e) const {
    if (!Fell() || !Comes(e, from->utcOffset)) return false;
    const auto again = Comes(e, to->utcOffset);
    return again && Within(*again);
}

std::optional<clsCounter::Moment> clsCounter::Readings::ReachedAt(Date e) const {
    if (!to) return std::nullopt;
    // The coming between the readings first (the one that rang), else the last one before.
    std::optional<Moment> before;
    for (const auto& reading : {from, to}) {
        if (!reading) continue;
        const auto at = Comes(e, reading->utcOffset);
        if (!at || *at > to->utcSeconds) continue;
        if (!from || Within(*at)) return Moment{*at, reading->utcOffset};
        if (!before || *at > before->utcSeconds) before = Moment{*at, reading->utcOffset};
    }
    return before;
}

void clsCounter::setEventDate(Date d) {
    PutEventDateAside();
    m_dteEventDate = d;
    m_eAlarm = AlarmState::Armed;
    ForgetReached();
    Refresh();
    events.EventDateChange.raise();
}

void clsCounter::Refresh() {
    m_lYearsLeft = 0;
    m_lMonthsLeft = 0;
    m_lDaysLeft = 0;
    m_lHoursLeft = 0;
    m_lMinutesLeft = 0;
    m_lSecondsLeft = 0;
    const Date now = CountedDate();
    switch (m_iCountDirection) {
        case 0: CountYears(); break;                          // both ways
        case 1: if (m_dteEventDate >= now) CountYears(); break;    // down only
        case 2: if (m_dteEventDate <= now) CountYears(); break;    // up only
        default: break;
    }
}

Date clsCounter::CountedDate() const { return Date::FromSeconds(m_dteCurrentDate.Seconds() + m_lCountShift); }

void clsCounter::ForgetReached() {
    m_Reached.reset();
    m_lCountShift = 0;
}

void clsCounter::CountYears() {
    // Dates hold whole seconds already, so the current date needs no further reduction.
    const Date current = CountedDate();
    m_dteFrom = current;
    m_dteTo = m_dteEventDate;
    if (current > m_dteEventDate) {
        m_dteFrom = m_dteEventDate;
        m_dteTo = current;
    }
    // Work days: two days off for each Sunday in the span, never past the later date.
    if (m_bIntervalWorkDays) m_dteFrom = WorkDaysFrom(m_dteFrom, m_dteTo);
    m_dteMonthsStart = m_dteFrom;
    if (m_bIntervalYears) m_lYearsLeft = CountMonthUnit(12, m_dteMonthsStart, 0, m_dteFrom, m_dteTo);
    CountMonths();
}

void clsCounter::CountMonths() {
    if (m_bIntervalMonths)
        m_lMonthsLeft = CountMonthUnit(1, m_dteMonthsStart, 12 * m_lYearsLeft, m_dteFrom, m_dteTo);
    CountDays();
}

void clsCounter::CountDays() {
    if (m_bIntervalDays) m_lDaysLeft = CountUnit(DateUnit::Day, m_dteFrom, m_dteTo);
    CountHours();
}

void clsCounter::CountHours() {
    if (m_bIntervalHours) m_lHoursLeft = CountUnit(DateUnit::Hour, m_dteFrom, m_dteTo);
    CountMinutes();
}

void clsCounter::CountMinutes() {
    if (m_bIntervalMinutes) m_lMinutesLeft = CountUnit(DateUnit::Minute, m_dteFrom, m_dteTo);
    CountSeconds();
}

void clsCounter::CountSeconds() {
    if (m_bIntervalSeconds) m_lSecondsLeft = CountUnit(DateUnit::Second, m_dteFrom, m_dteTo);
}

void clsCounter::Pause() {
    m_bIsPaused = !m_bIsPaused;
    if (m_bIsPaused) {
        m_dtePausedDateTime = platform::Now();
    } else if (!m_bLoading) {
        // The event moves later by the whole seconds the pause lasted. Written directly: the
        // alarm keeps its state and nothing is recounted.
        MoveEventDate(DateDiff(DateUnit::Second, m_dtePausedDateTime, platform::Now()));
    }
    events.PauseChanged.raise();
}

void clsCounter::MoveEventDate(std::int64_t seconds) {
    m_dteEventDate = DateAdd(DateUnit::Second, seconds, m_dteEventDate);
    if (m_Reached) m_Reached->utcSeconds += seconds;
    if (m_bKeepsEventDate && !m_KeptAside) m_lKeptEventMoved += seconds;
    events.EventDateChange.raise();
}

void clsCounter::KeepEventDate() {
    m_bKeepsEventDate = true;
    m_KeptAside.reset();
    m_lKeptEventMoved = 0;
}

std::optional<Date> clsCounter::KeptEventDate() const {
    if (!m_bKeepsEventDate) return std::nullopt;
    if (m_KeptAside) return m_KeptAside->date;
    return DateAdd(DateUnit::Second, -m_lKeptEventMoved, m_dteEventDate);
}

void clsCounter::PutEventDateAside() {
    if (!m_bKeepsEventDate || m_KeptAside) return;
    std::optional<Moment> reached = m_Reached;
    if (reached) reached->utcSeconds -= m_lKeptEventMoved;
    m_KeptAside = KeptEvent{DateAdd(DateUnit::Second, -m_lKeptEventMoved, m_dteEventDate), m_eAlarm, reached};
    m_lKeptEventMoved = 0;
}

void clsCounter::RestoreEventDate(const platform::Clock::WallTime& now) {
    const std::optional<Date> kept = KeptEventDate();
    const bool counted = !m_KeptAside && m_lKeptEventMoved == 0;
    const AlarmState alarm = m_KeptAside ? m_KeptAside->alarm : m_eAlarm;
    std::optional<Moment> reached = m_KeptAside ? m_KeptAside->reached : m_Reached;
    if (reached && !m_KeptAside) reached->utcSeconds -= m_lKeptEventMoved;
    m_bKeepsEventDate = false;
    m_KeptAside.reset();
    m_lKeptEventMoved = 0;
    // The date event counted all along stays as it is: its alarm rings when it is reached.
    if (!kept || counted) return;
    m_dteEventDate = *kept;
    m_eAlarm = alarm;
    m_Reached = reached;
    // Not counted up to now: reached by then, it is taken as passed (the zone's fall-back first
    // puts one that was passed ahead again, as a reading does).
    if (m_eAlarm == AlarmState::Passed && now.date <= m_dteEventDate &&
        FellBackWithTheZone(now.date, now.utcOffsetSeconds))
        m_eAlarm = AlarmState::Armed;
    if (m_eAlarm == AlarmState::Armed && now.date >= m_dteEventDate) m_eAlarm = AlarmState::Passed;
    m_dteCurrentDate = now.date;
    m_iCurrentUtcOffset = now.utcOffsetSeconds;
    CountFromTheMomentReached();
    Refresh();
    events.EventDateChange.raise();
}

void clsCounter::RestartPause(Date d) {
    if (!m_bIsPaused) return;
    m_dtePausedDateTime = d;
    m_dteCurrentDate = d;
    m_iCurrentUtcOffset.reset();
    m_lCountShift = 0;
}

void clsCounter::setTimerAmount(std::int32_t v) {
    if (v < -32768 || v > 32767) platform::Raise(platform::err::Overflow);
    m_iTimerAmount = static_cast<std::int16_t>(v);
}

void clsCounter::ApplyTimerAmount() {
    // The interval codes of the run time's date arithmetic, letter case ignored.
    DateUnit unit;
    if (m_sTimerInterval == "d" || m_sTimerInterval == "D") {
        unit = DateUnit::Day;
    } else if (m_sTimerInterval == "h" || m_sTimerInterval == "H") {
        unit = DateUnit::Hour;
    } else if (m_sTimerInterval == "n" || m_sTimerInterval == "N") {
        unit = DateUnit::Minute;
    } else if (m_sTimerInterval == "s" || m_sTimerInterval == "S") {
        unit = DateUnit::Second;
    } else {
        platform::Raise(platform::err::InvalidArgument);
    }
    // Written directly: the alarm is not re-armed.
    const Date moved = DateAdd(unit, m_iTimerAmount, m_dteEventDate);
    PutEventDateAside();
    m_dteEventDate = moved;
    ForgetReached();
    Refresh();
    events.EventDateChange.raise();
}

void clsCounter::AutoSet(const orv::clsTimer& lclsTimer) {
    PutEventDateAside();
    m_dteEventDate = platform::Now();
    ForgetReached();
    const struct {
        std::int32_t amount;
        const char* interval;
    } parts[] = {{lclsTimer.Days(), "d"}, {lclsTimer.Hours(), "h"}, {lclsTimer.Minutes(), "n"}, {lclsTimer.Seconds(), "s"}};
    for (const auto& part : parts) {
        if (part.amount > 0) {
            setTimerInterval(part.interval);
            setTimerAmount(part.amount);
            ApplyTimerAmount();
        }
    }
}

orv::clsTimer& clsCounter::clsTimer() const {
    if (!m_clsTimer) platform::Raise(91, "Object variable or With block variable not set");
    return *m_clsTimer;
}

}  // namespace orv
