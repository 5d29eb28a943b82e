/*
 * Holds the table that ties each tag of a countdown record to how its text is converted into a
 * typed value, which clsCountdown setters that value drives, and how the countdown's value is
 * turned back into text. MakeElements builds the elements, and Tables builds them once with a
 * lookup by the bracketed tag and the list of elements in written order. When a record is read,
 * the caller finds an element with FindByLeadingTag, converts the text with Convert according to
 * the element's Kind, and runs the element's targets in order. When a record is written,
 * WrittenElements gives the elements in file order, and each element's getter value is passed to
 * Format with the element's Form.
 */
#include "stores/modRecordTags.h"

#include <cmath>
#include <unordered_map>

#include "model/clsCountdown.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/LocaleUsEnglish.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "stores/modRecordSupport.h"
#include "support/clsZTFileUtilities.h"

namespace orv::modRecordTags {

namespace {

// Each accessor uses std::get, so it throws std::bad_variant_access when the Value holds another
// alternative. An element's Kind must therefore match its setter. Convert gives int32 for Long,
// int16 for Integer, float for Single and Size, bool for Truth, Date for Date, and a string for
// Text, Font, Trimmed and FileName.
const std::string& S(const Value& v) { return std::get<std::string>(v); }
bool B(const Value& v) { return std::get<bool>(v); }
std::int16_t I(const Value& v) { return std::get<std::int16_t>(v); }
std::int32_t L(const Value& v) { return std::get<std::int32_t>(v); }
float F(const Value& v) { return std::get<float>(v); }
platform::Date D(const Value& v) { return std::get<platform::Date>(v); }

// A step that assigns the converted value, and a copy step that reads the countdown itself.
#define SET(body) Target{[](clsCountdown& c, [[maybe_unused]] const Value& v) { body; }, true}
// A COPY step is marked false where SET is marked true, and it ignores the converted value. It
// reads what an earlier step of the same element has just stored, so it must come after that step.
#define COPY(body) Target{[](clsCountdown& c, [[maybe_unused]] const Value& v) { body; }, false}
// A getter reads the countdown's current value into a Value, which Format then writes with the
// element's Form. The type that the getter returns must be one that the Form's accessor accepts.
#define GET(expr) [](const clsCountdown& c) -> Value { return Value{expr}; }
#define GET_FIXED(expr) []([[maybe_unused]] const clsCountdown& c) -> Value { return Value{expr}; }

// Each entry gives the tag name, the Kind used to convert its text, the targets run in order, and
// optionally a getter and a Form. Entries without a getter (such as "CurrentTimeVisible",
// "IntervalYears", "TimerDateFont") are older spellings that are read into the same setters but
// never written. "CreationDate" has no targets, so its text is converted and then dropped.
std::vector<Element> MakeElements() {
    using K = Kind;
    using W = Form;
    // Names must stay unique. The lookup is keyed by name, and a second element with the same name
    // would never be found, because emplace keeps the first.
    return {
        // ---- the countdown's own settings
        {"CountdownId", K::Long, {SET(c.setCountdownId(L(v)))}, GET(c.CountdownId()), W::Number},
        {"CountdownName", K::Text, {SET(c.setCountdownName(S(v)))}, GET(c.CountdownName()), W::Text},
        {"CountdownFileName", K::FileName, {SET(c.setCountdownFileName(S(v)))},
         GET(clsZTFileUtilities().StripDirectory(c.CountdownFileName())), W::Text},
        {"CountdownType", K::Long, {SET(c.setCountdownType(L(v)))}, GET(c.CountdownType()), W::Number},
        {"ViewFormat", K::Integer, {SET(c.setViewFormat(I(v)))}, GET(c.ViewFormat()), W::Number},
        {"IntervalPosition", K::Integer, {SET(c.setIntervalPosition(I(v)))}, GET(c.IntervalPosition()), W::Number},
        {"Mode", K::Integer, {SET(c.setMode(I(v)))}, GET(c.Mode()), W::Number},
        {"TimerString", K::Text, {SET(c.setTimerString(S(v)))}, GET(c.TimerString()), W::Text},
        {"BackgroundBackColor", K::Long, {SET(c.setBackgroundBackColor(L(v)))}, GET(c.BackgroundBackColor()), W::Number},
        {"BackgroundForeColor", K::Long, {SET(c.setBackgroundForeColor(L(v)))}, GET(c.BackgroundForeColor()), W::Number},
        {"PopUpMenuVisible", K::Truth, {SET(c.setPopUpMenuVisible(B(v)))}, GET(c.PopUpMenuVisible()), W::Flag},
        {"ChangeLayoutMenuVisible", K::Truth, {SET(c.setChangeLayoutMenuVisible(B(v)))},
         GET(c.ChangeLayoutMenuVisible()), W::Flag},
        {"ChangeIntervalMenuVisible", K::Truth, {SET(c.setChangeIntervalMenuVisible(B(v)))},
         GET(c.ChangeIntervalMenuVisible()), W::Flag},

        // ---- window geometry
        {"Top", K::Geometry, {SET(c.Form().setTop(L(v)))}, GET(c.Form().Top()), W::Number},
        {"Height", K::Geometry, {SET(c.Form().setHeight(L(v)))}, GET(c.Form().Height()), W::Number},
        {"Width", K::Geometry, {SET(c.Form().setWidth(L(v)))}, GET(c.Form().Width()), W::Number},
        {"Left", K::Geometry, {SET(c.Form().setLeft(L(v)))}, GET(c.Form().Left()), W::Number},
        {"State", K::Integer, {SET(c.Form().setState(I(v)))}, GET(c.Form().State()), W::Number},

        // ---- counting engine
        {"AlarmSound", K::Truth, {SET(c.Counter().setAlarmSound(B(v)))}, GET(c.Counter().AlarmSound()), W::Flag},
        {"AlarmFileName", K::FileName, {SET(c.Counter().setAlarmFileName(S(v)))},
         GET(c.Counter().AlarmFileName()), W::Text},
        {"CountDirection", K::Integer, {SET(c.Counter().setCountDirection(I(v)))},
         GET(c.Counter().CountDirection()), W::Number},
        {"EventDate", K::Date, {SET(c.setDateModeEventDate(D(v)))}, GET(c.DateModeEventDate()), W::DateTime},
        {"SaveFileName", K::Text, {SET(c.Counter().setSaveFileName(S(v)))}, GET(c.Counter().SaveFileName()), W::Text},
        {"SaveFormat", K::Trimmed, {SET(c.Counter().setSaveFormat(S(v)))}, GET(c.Counter().SaveFormat()), W::Text},
        {"SaveToFile", K::Truth, {SET(c.Counter().setSaveToFile(B(v)))}, GET(c.Counter().SaveToFile()), W::Flag},

        // ---- template metadata (copyright, creation date and version are written fresh)
        {"ContactEmail", K::Text, {SET(c.Template().setContactEmail(S(v)))}, GET(c.Template().ContactEmail()), W::Text},
        {"ContactURL", K::Text, {SET(c.Template().setContactURL(S(v)))}, GET(c.Template().ContactURL()), W::Text},
        {"Copyright", K::Text, {SET(c.Template().setCopyright(S(v)))}, GET_FIXED(std::string(kCopyrightLine)), W::Text},
        {"Credit", K::Text, {SET(c.Template().setCredit(S(v)))}, GET(c.Template().Credit()), W::Text},
        {"Description", K::Text, {SET(c.Template().setDescription(S(v)))}, GET(c.Template().Description()), W::Text},
        {"Version", K::Text, {SET(c.Template().setVersion(S(v)))}, GET_FIXED(platform::VersionText()), W::Text},
        {"CreationDate", K::Ignored, {}, GET_FIXED(platform::Now()), W::DateTime},

        // ---- status bar
        {"StatusBarVisible", K::Truth, {SET(c.StatusBar().setVisible(B(v)))}, GET(c.StatusBar().Visible()), W::Flag},
        {"StatusBarURLVisible", K::Truth, {SET(c.StatusBar().setURLVisible(B(v)))},
         GET(c.StatusBar().URLVisible()), W::Flag},
        {"StatusBarURLCaption", K::Text, {SET(c.StatusBar().setURLCaption(S(v)))},
         GET(c.StatusBar().URLCaption()), W::Text},
        {"StatusBarURL", K::Text, {SET(c.StatusBar().setURL(S(v)))}, GET(c.StatusBar().URL()), W::Text},
        {"StatusBarCurrentTimeVisible", K::Truth, {SET(c.StatusBar().setCurrentTimeVisible(B(v)))},
         GET(c.StatusBar().CurrentTimeVisible()), W::Flag},
        {"CurrentTimeVisible", K::Truth, {SET(c.StatusBar().setCurrentTimeVisible(B(v)))}},
        {"StatusBarOptionIconVisible", K::Truth, {SET(c.StatusBar().setOptionIconVisible(B(v)))},
         GET(c.StatusBar().OptionIconVisible()), W::Flag},
        {"OptionIconVisible", K::Truth, {SET(c.StatusBar().setOptionIconVisible(B(v)))}},
        {"StatusBarSoundIconVisible", K::Truth, {SET(c.StatusBar().setSoundIconVisible(B(v)))},
         GET(c.StatusBar().SoundIconVisible()), W::Flag},
        {"SoundIconVisible", K::Truth, {SET(c.StatusBar().setSoundIconVisible(B(v)))}},

        // ---- advertiser logo
        {"AdvertiserLogoBackColor", K::Long, {SET(c.AdvertiserLogo().setBackColor(L(v)))},
         GET(c.AdvertiserLogo().BackColor()), W::Number},
        {"AdvertiserLogoBorder", K::Truth, {SET(c.AdvertiserLogo().setBorder(B(v)))},
         GET(c.AdvertiserLogo().Border()), W::Flag},
        {"AdvertiserLogoFileName", K::FileName, {SET(c.AdvertiserLogo().setFileName(S(v)))},
         GET(c.AdvertiserLogo().FileName()), W::Text},
        {"AdvertiserLogoVisible", K::Truth, {SET(c.AdvertiserLogo().setVisible(B(v)))},
         GET(c.AdvertiserLogo().Visible()), W::Flag},

        // ---- event caption
        {"EventCaption", K::Text, {SET(c.OrvaneEvent().setCaption(S(v)))}, GET(c.OrvaneEvent().Caption()), W::Text},
        {"EventCaptionBackColor", K::Long, {SET(c.OrvaneEvent().setBackColor(L(v)))},
         GET(c.OrvaneEvent().BackColor()), W::Number},
        {"EventCaptionFont", K::Font, {SET(c.OrvaneEvent().setFont(S(v)))}, GET(c.OrvaneEvent().Font()), W::Text},
        {"EventCaptionFontsize", K::Size, {SET(c.OrvaneEvent().setFontsize(F(v)))},
         GET(c.OrvaneEvent().Fontsize()), W::Size},
        {"EventCaptionFontItalic", K::Integer, {SET(c.OrvaneEvent().setFontItalic(I(v)))},
         GET(c.OrvaneEvent().FontItalic()), W::StyleFlag},
        {"EventCaptionFontBold", K::Integer, {SET(c.OrvaneEvent().setFontBold(I(v)))},
         GET(c.OrvaneEvent().FontBold()), W::StyleFlag},
        {"EventCaptionForeColor", K::Long, {SET(c.OrvaneEvent().setForeColor(L(v)))},
         GET(c.OrvaneEvent().ForeColor()), W::Number},
        {"EventCaptionVisible", K::Truth, {SET(c.OrvaneEvent().setVisible(B(v)))},
         GET(c.OrvaneEvent().Visible()), W::Flag},
        {"EventCaptionBorder", K::Truth, {SET(c.OrvaneEvent().setBorder(B(v)))},
         GET(c.OrvaneEvent().Border()), W::Flag},

        // ---- event date panel
        {"EventDateBackColor", K::Long, {SET(c.EventDate().setBackColor(L(v)))}, GET(c.EventDate().BackColor()), W::Number},
        {"EventDateFont", K::Font, {SET(c.EventDate().setFont(S(v)))}, GET(c.EventDate().Font()), W::Text},
        {"EventDateFontsize", K::Size, {SET(c.EventDate().setFontsize(F(v)))}, GET(c.EventDate().Fontsize()), W::Size},
        {"EventDateFontItalic", K::Integer, {SET(c.EventDate().setFontItalic(I(v)))},
         GET(c.EventDate().FontItalic()), W::StyleFlag},
        {"EventDateFontBold", K::Integer, {SET(c.EventDate().setFontBold(I(v)))},
         GET(c.EventDate().FontBold()), W::StyleFlag},
        {"EventDateForeColor", K::Long, {SET(c.EventDate().setForeColor(L(v)))}, GET(c.EventDate().ForeColor()), W::Number},
        {"EventDateFormat", K::Text, {SET(c.EventDate().setFormat(S(v)))}, GET(c.EventDate().Format()), W::Text},
        {"EventDateVisible", K::Truth, {SET(c.EventDate().setVisible(B(v)))}, GET(c.EventDate().Visible()), W::Flag},
        {"EventDateBorder", K::Truth, {SET(c.EventDate().setBorder(B(v)))}, GET(c.EventDate().Border()), W::Flag},

        // ---- event picture
        {"EventImageFileName", K::FileName, {SET(c.EventImage().setFileName(S(v)))},
         GET(c.EventImage().FileName()), W::Text},
        {"ImageFileName", K::FileName, {SET(c.EventImage().setFileName(S(v)))}},
        {"EventImageVisible", K::Truth, {SET(c.EventImage().setVisible(B(v)))}, GET(c.EventImage().Visible()), W::Flag},
        {"ImageVisible", K::Truth, {SET(c.EventImage().setVisible(B(v)))}, GET(c.EventImage().Visible()), W::Flag},
        {"EventImageFont", K::Font, {SET(c.EventImage().setFont(S(v)))}, GET(c.EventImage().Font()), W::Text},
        {"EventImageFontsize", K::Size, {SET(c.EventImage().setFontsize(F(v)))}, GET(c.EventImage().Fontsize()), W::Size},
        {"EventImageFontItalic", K::Integer, {SET(c.EventImage().setFontItalic(I(v)))},
         GET(c.EventImage().FontItalic()), W::StyleFlag},
        {"EventImageFontBold", K::Integer, {SET(c.EventImage().setFontBold(I(v)))},
         GET(c.EventImage().FontBold()), W::StyleFlag},
        {"EventImageForeColor", K::Long, {SET(c.EventImage().setForeColor(L(v)))},
         GET(c.EventImage().ForeColor()), W::Number},
        {"EventImageBackColor", K::Long, {SET(c.EventImage().setBackColor(L(v)))},
         GET(c.EventImage().BackColor()), W::Number},
        {"EventImageBorder", K::Truth, {SET(c.EventImage().setBorder(B(v)))}, GET(c.EventImage().Border()), W::Flag},
        {"ImagePos", K::Integer, {SET(c.EventImage().setPos(I(v)))}, GET(c.EventImage().Pos()), W::Number},
        {"ImageWidth", K::Single, {SET(c.EventImage().setWidth(F(v)))}, GET(c.EventImage().Width()), W::Size},
        {"ImageHeight", K::Single, {SET(c.EventImage().setHeight(F(v)))}, GET(c.EventImage().Height()), W::Size},

        // ---- which units are counted and shown: the counter first, then the panel
        {"IntervalYearsVisible", K::Truth,
         {SET(c.Counter().setIntervalYears(B(v))), SET(c.Interval().setYearsVisible(B(v)))},
         GET(c.Interval().YearsVisible()), W::Flag},
        {"IntervalYears", K::Truth,
         {SET(c.Counter().setIntervalYears(B(v))), SET(c.Interval().setYearsVisible(B(v)))}},
        {"IntervalMonthsVisible", K::Truth,
         {SET(c.Counter().setIntervalMonths(B(v))), SET(c.Interval().setMonthsVisible(B(v)))},
         GET(c.Interval().MonthsVisible()), W::Flag},
        {"IntervalMonths", K::Truth,
         {SET(c.Counter().setIntervalMonths(B(v))), SET(c.Interval().setMonthsVisible(B(v)))}},
        // The days tags set the panel only; the countdown copies it into the counter.
        {"IntervalDaysVisible", K::Truth, {SET(c.Interval().setDaysVisible(B(v)))},
         GET(c.Interval().DaysVisible()), W::Flag},
        {"IntervalDays", K::Truth, {SET(c.Interval().setDaysVisible(B(v)))}},
        {"IntervalWorkDaysVisible", K::Truth,
         {SET(c.Counter().setIntervalWorkDays(B(v))), SET(c.Interval().setWorkDaysVisible(B(v)))},
         GET(c.Interval().WorkDaysVisible()), W::Flag},
        {"IntervalHoursVisible", K::Truth,
         {SET(c.Counter().setIntervalHours(B(v))), SET(c.Interval().setHoursVisible(B(v)))},
         GET(c.Interval().HoursVisible()), W::Flag},
        {"IntervalHours", K::Truth,
         {SET(c.Counter().setIntervalHours(B(v))), SET(c.Interval().setHoursVisible(B(v)))}},
        {"IntervalMinutesVisible", K::Truth,
         {SET(c.Counter().setIntervalMinutes(B(v))), SET(c.Interval().setMinutesVisible(B(v)))},
         GET(c.Interval().MinutesVisible()), W::Flag},
        {"IntervalMinutes", K::Truth,
         {SET(c.Counter().setIntervalMinutes(B(v))), SET(c.Interval().setMinutesVisible(B(v)))}},
        {"IntervalSecondsVisible", K::Truth,
         {SET(c.Counter().setIntervalSeconds(B(v))), SET(c.Interval().setSecondsVisible(B(v)))},
         GET(c.Interval().SecondsVisible()), W::Flag},
        {"IntervalSeconds", K::Truth,
         {SET(c.Counter().setIntervalSeconds(B(v))), SET(c.Interval().setSecondsVisible(B(v)))}},

        // ---- unit captions
        {"IntervalYearsCaption", K::Text, {SET(c.Interval().setYearsCaption(S(v)))},
         GET(c.Interval().YearsCaption()), W::Text},
        {"IntervalYearCaption", K::Text, {SET(c.Interval().setYearCaption(S(v)))},
         GET(c.Interval().YearCaption()), W::Text},
        {"IntervalMonthsCaption", K::Text, {SET(c.Interval().setMonthsCaption(S(v)))},
         GET(c.Interval().MonthsCaption()), W::Text},
        {"IntervalMonthCaption", K::Text, {SET(c.Interval().setMonthCaption(S(v)))},
         GET(c.Interval().MonthCaption()), W::Text},
        {"IntervalDaysCaption", K::Text, {SET(c.Interval().setDaysCaption(S(v)))},
         GET(c.Interval().DaysCaption()), W::Text},
        {"IntervalDayCaption", K::Text, {SET(c.Interval().setDayCaption(S(v)))},
         GET(c.Interval().DayCaption()), W::Text},
        {"IntervalWorkDaysCaption", K::Text, {SET(c.Interval().setWorkDaysCaption(S(v)))},
         GET(c.Interval().WorkDaysCaption()), W::Text},
        {"IntervalWorkDayCaption", K::Text, {SET(c.Interval().setWorkDayCaption(S(v)))},
         GET(c.Interval().WorkDayCaption()), W::Text},
        {"IntervalHoursCaption", K::Text, {SET(c.Interval().setHoursCaption(S(v)))},
         GET(c.Interval().HoursCaption()), W::Text},
        {"IntervalHourCaption", K::Text, {SET(c.Interval().setHourCaption(S(v)))},
         GET(c.Interval().HourCaption()), W::Text},
        {"IntervalMinutesCaption", K::Text, {SET(c.Interval().setMinutesCaption(S(v)))},
         GET(c.Interval().MinutesCaption()), W::Text},
        {"IntervalMinuteCaption", K::Text, {SET(c.Interval().setMinuteCaption(S(v)))},
         GET(c.Interval().MinuteCaption()), W::Text},
        {"IntervalSecondsCaption", K::Text, {SET(c.Interval().setSecondsCaption(S(v)))},
         GET(c.Interval().SecondsCaption()), W::Text},
        {"IntervalSecondCaption", K::Text, {SET(c.Interval().setSecondCaption(S(v)))},
         GET(c.Interval().SecondCaption()), W::Text},

        // ---- number panels' style; all but the border also style the caption labels, which
        //      take the value as the number panels hold it after the assignment
        {"IntervalsBackColor", K::Long,
         {SET(c.Interval().setBackColor(L(v))), COPY(c.IntervalCaption().setBackColor(c.Interval().BackColor()))},
         GET(c.Interval().BackColor()), W::Number},
        {"IntervalsFont", K::Font,
         {SET(c.Interval().setFont(S(v))), COPY(c.IntervalCaption().setFont(c.Interval().Font()))},
         GET(c.Interval().Font()), W::Text},
        {"IntervalsFontsize", K::Size,
         {SET(c.Interval().setFontsize(F(v))), COPY(c.IntervalCaption().setFontsize(c.Interval().Fontsize()))},
         GET(c.Interval().Fontsize()), W::WholeSize},
        {"IntervalsFontItalic", K::Integer,
         {SET(c.Interval().setFontItalic(I(v))), COPY(c.IntervalCaption().setFontItalic(c.Interval().FontItalic()))},
         GET(c.Interval().FontItalic()), W::StyleFlag},
        {"IntervalsFontBold", K::Integer,
         {SET(c.Interval().setFontBold(I(v))), COPY(c.IntervalCaption().setFontBold(c.Interval().FontBold()))},
         GET(c.Interval().FontBold()), W::StyleFlag},
        {"IntervalsForeColor", K::Long,
         {SET(c.Interval().setForeColor(L(v))), COPY(c.IntervalCaption().setForeColor(c.Interval().ForeColor()))},
         GET(c.Interval().ForeColor()), W::Number},
        {"IntervalsVisible", K::Truth,
         {SET(c.Interval().setVisible(B(v))), COPY(c.IntervalCaption().setVisible(c.Interval().Visible()))},
         GET(c.Interval().Visible()), W::Flag},
        {"IntervalsBorder", K::Truth, {SET(c.Interval().setBorder(B(v)))}, GET(c.Interval().Border()), W::Flag},

        // ---- older number panel tags: the number panels only
        {"TimerDateBackColor", K::Long, {SET(c.Interval().setBackColor(L(v)))}},
        {"TimerDateFont", K::Font, {SET(c.Interval().setFont(S(v)))}},
        {"TimerDateFontsize", K::Size, {SET(c.Interval().setFontsize(F(v)))}},
        {"TimerDateFontItalic", K::Integer, {SET(c.Interval().setFontItalic(I(v)))}},
        {"TimerDateFontBold", K::Integer, {SET(c.Interval().setFontBold(I(v)))}},
        {"TimerDateForeColor", K::Long, {SET(c.Interval().setForeColor(L(v)))}},
        {"TimerDateVisible", K::Truth, {SET(c.Interval().setVisible(B(v)))}},

        // ---- caption labels' style
        {"IntervalCaptionBackColor", K::Long, {SET(c.IntervalCaption().setBackColor(L(v)))},
         GET(c.IntervalCaption().BackColor()), W::Number},
        {"IntervalCaptionFont", K::Font, {SET(c.IntervalCaption().setFont(S(v)))},
         GET(c.IntervalCaption().Font()), W::Text},
        {"IntervalCaptionFontsize", K::Size, {SET(c.IntervalCaption().setFontsize(F(v)))},
         GET(c.IntervalCaption().Fontsize()), W::WholeSize},
        {"IntervalCaptionFontItalic", K::Integer, {SET(c.IntervalCaption().setFontItalic(I(v)))},
         GET(c.IntervalCaption().FontItalic()), W::StyleFlag},
        {"IntervalCaptionFontBold", K::Integer, {SET(c.IntervalCaption().setFontBold(I(v)))},
         GET(c.IntervalCaption().FontBold()), W::StyleFlag},
        {"IntervalCaptionForeColor", K::Long, {SET(c.IntervalCaption().setForeColor(L(v)))},
         GET(c.IntervalCaption().ForeColor()), W::Number},
        {"IntervalCaptionVisible", K::Truth, {SET(c.IntervalCaption().setVisible(B(v)))},
         GET(c.IntervalCaption().Visible()), W::Flag},
        {"IntervalCaptionBorder", K::Truth, {SET(c.IntervalCaption().setBorder(B(v)))},
         GET(c.IntervalCaption().Border()), W::Flag},
    };
}

#undef SET
#undef COPY
#undef GET
#undef GET_FIXED

// The element lines of a written record, in file order.
constexpr std::string_view kWrittenOrder[] = {
    "CountdownId", "CountdownName", "Top", "Height", "Width", "Left", "State",
    "AdvertiserLogoBackColor", "AdvertiserLogoBorder", "AdvertiserLogoFileName", "AdvertiserLogoVisible",
    "AlarmFileName", "AlarmSound", "BackgroundBackColor", "BackgroundForeColor", "ContactEmail", "ContactURL",
    "Copyright", "CountDirection", "CreationDate", "Credit", "StatusBarCurrentTimeVisible", "Description",
    "EventDate", "EventCaption", "EventCaptionFont", "EventCaptionFontsize", "EventCaptionFontItalic",
    "EventCaptionFontBold", "EventCaptionForeColor", "EventCaptionBackColor", "EventCaptionVisible",
    "EventCaptionBorder", "EventDateBackColor", "EventDateFont", "EventDateFontsize", "EventDateFontItalic",
    "EventDateFontBold", "EventDateForeColor", "EventDateFormat", "EventDateVisible", "EventDateBorder",
    "EventImageFileName", "EventImageVisible", "EventImageFont", "EventImageFontsize", "EventImageFontItalic",
    "EventImageFontBold", "EventImageForeColor", "EventImageBackColor", "EventImageBorder", "ImagePos",
    "ImageVisible", "ImageWidth", "ImageHeight", "IntervalDaysCaption", "IntervalDayCaption",
    "IntervalDaysVisible", "IntervalHoursCaption", "IntervalHourCaption", "IntervalHoursVisible",
    "IntervalMinutesCaption", "IntervalMinuteCaption", "IntervalMinutesVisible", "IntervalMonthsCaption",
    "IntervalMonthCaption", "IntervalMonthsVisible", "IntervalSecondsCaption", "IntervalSecondCaption",
    "IntervalSecondsVisible", "IntervalWorkDaysCaption", "IntervalWorkDayCaption", "IntervalWorkDaysVisible",
    "IntervalYearsCaption", "IntervalYearCaption", "IntervalYearsVisible", "Mode", "StatusBarOptionIconVisible",
    "SaveFileName", "SaveFormat", "SaveToFile", "StatusBarSoundIconVisible", "StatusBarVisible",
    "StatusBarURLVisible", "StatusBarURLCaption", "StatusBarURL", "IntervalsBackColor", "IntervalsFont",
    "IntervalsFontsize", "IntervalsFontItalic", "IntervalsFontBold", "IntervalsForeColor", "IntervalsVisible",
    "IntervalsBorder", "IntervalCaptionBackColor", "IntervalCaptionFont", "IntervalCaptionFontsize",
    "IntervalCaptionFontItalic", "IntervalCaptionFontBold", "IntervalCaptionForeColor", "IntervalCaptionVisible",
    "IntervalCaptionBorder", "PopUpMenuVisible", "ChangeLayoutMenuVisible", "ChangeIntervalMenuVisible",
    "TimerString", "CountdownFileName", "CountdownName", "CountdownType", "ViewFormat", "IntervalPosition",
    "Version",
};

// "<name>"
std::string Bracketed(std::string_view name) {
    // Builds the tag exactly as the record carries it: "Top" becomes "<Top>". The lookup keys and
    // the written-order check both go through this function, so they cannot drift apart.
    std::string tag;
    tag.reserve(name.size() + 2);
    tag += '<';
    tag.append(name);
    tag += '>';
    return tag;
}

// Built once, and never changed or moved afterwards. The lookup keeps string views into
// leadingTags and pointers into elements, and these stay valid only because neither vector is
// resized after the constructor.
struct Tables {
    // Declared first, so it is initialised before the constructor body walks it.
    std::vector<Element> elements = MakeElements();
    // The storage behind the lookup's string_view keys. Each entry must outlive the map, and it
    // must never be relocated.
    std::vector<std::string> leadingTags;  // "<name>" of each element, the keys of the lookup
    // Exact, case-sensitive match on the bracketed tag, pointing at the element inside the
    // elements vector.
    std::unordered_map<std::string_view, const Element*> byLeadingTag;
    // One pointer for each name in kWrittenOrder, in that order. "CountdownName" appears twice in
    // that list, so its line is written twice.
    std::vector<const Element*> written;

    // Reserving the full size before the loop is what keeps the views valid. Without it, a
    // reallocation during push_back would move the short strings held in their inline buffers, and
    // the views already stored in the map would then point at freed memory.
    Tables() {
        leadingTags.reserve(elements.size());
        for (const Element& e : elements) {
            leadingTags.push_back(Bracketed(e.name));
            byLeadingTag.emplace(leadingTags.back(), &e);
        }
        // at() throws std::out_of_range when a written name has no element. Every name in
        // kWrittenOrder must therefore be an element name, or the first call to TheTables fails.
        for (std::string_view name : kWrittenOrder) written.push_back(byLeadingTag.at(Bracketed(name)));
    }
};

// A function-local static, built on first use. The language makes that first construction happen
// once even when threads race, and every later call returns the same tables.
const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// The smallest window geometry value that an older writer's scaling (one twip times a million)
// can give.
constexpr double kScaledGeometryFloor = 1000000.0;

}  // namespace

// Expects the tag with its brackets, as "<Mode>", not the bare name. It returns null for any tag
// that no element carries, and the caller decides what an unknown tag means.
const Element* FindByLeadingTag(std::string_view leadingTag) {
    const auto& map = TheTables().byLeadingTag;
    const auto it = map.find(leadingTag);
    return it == map.end() ? nullptr : it->second;
}

// Elements in the order their lines go into a written record. Every element listed here has a
// getter and a Form.
const std::vector<const Element*>& WrittenElements() { return TheTables().written; }

// Every element, written or not, in the order MakeElements lists them.
const std::vector<Element>& AllElements() { return TheTables().elements; }

// Tries the record's own '.' first, so "12.5" reads as 12.5 under any locale. "12,5" is read only
// when the current locale's separator is ','; under a '.' locale it throws TypeMismatch.
double ReadNumber(const std::string& text) {
    // The record writes "."; a record saved under another locale may carry its separator.
    if (platform::IsNumeric(text, '.')) return platform::TextToDouble(text, '.');
    const char sep = platform::locale().DecimalSeparator();
    // The second try is skipped when the locale already uses '.', since it would repeat the first
    // attempt.
    if (sep != '.' && platform::IsNumeric(text, sep)) return platform::TextToDouble(text, sep);
    throw platform::RunTimeError(platform::err::TypeMismatch);
}

// Gets its result from TextToBool. Only when that fails does it accept a number written with the
// locale's separator, taking any non-zero value as true: under a ',' locale, "0,0" gives false and
// "1,0" gives true.
bool ReadTruth(const std::string& text) {
    try {
        return platform::TextToBool(text);
    } catch (const platform::RunTimeError&) {
        const char sep = platform::locale().DecimalSeparator();
        if (sep != '.' && platform::IsNumeric(text, sep)) return platform::TextToDouble(text, sep) != 0.0;
        // Rethrows the error from TextToBool, so the caller sees that error, not a new one.
        throw;
    }
}

// Trims blanks, then tries three readings in a fixed order: ISO text (the form Format writes),
// then the current locale, then US English. The first reading that parses wins, so an ambiguous
// date is taken in the current locale before the US one.
platform::Date ReadDate(const std::string& text) {
    const std::string trimmed(platform::TrimBlanks(text));
    if (auto d = platform::FromIsoText(trimmed)) return *d;
    if (auto d = platform::locale().ParseDate(trimmed)) return *d;
    platform::UsEnglishLocale us;
    if (auto d = us.ParseDate(trimmed)) return *d;
    // Reached only when none of the three readings parses.
    throw platform::RunTimeError(platform::err::TypeMismatch);
}

// Keeps what follows the last '/', '\\' or ':'. "C:\\pics\\logo.png" and "pics/logo.png" both give
// "logo.png", and "C:logo.png" gives "logo.png". Text ending in a separator gives an empty name,
// which is returned as it is.
std::string BareFileName(const std::string& text) {
    const std::size_t cut = text.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    // An empty name is no file at all; any other must be bare once its folder part is gone.
    if (!name.empty() && !platform::IsBareFileName(name)) throw platform::RunTimeError(platform::err::BadFileName);
    // The name returned is bare, or empty.
    return name;
}

// Gives text that fits on one record line. Each control character below 0x20 becomes one space,
// except that a CR followed by LF becomes a single space. "a\r\nb" gives "a b", while "a\n\rb"
// gives "a  b", since LF then CR are two breaks. Bytes at 0x80 and above are kept, because the
// comparison is made on the unsigned value.
std::string OneLine(const std::string& text) {
    // Every control character goes, not only the line breaks: the scrambler turns code 7 into LF
    // and code 10 into CR, and any of them would at best be lost in the file.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one break
        out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    }
    return out;
}

// The element's Kind alone decides how the text is read. Any failure (a number that does not
// parse, a value out of range, a file name with a folder) is thrown to the caller, and no setter
// runs.
Value Convert(Kind kind, const std::string& text) {
    switch (kind) {
        case Kind::Text:
        case Kind::Font:
        // Ignored text is still returned, but the only element of this kind has no targets, so the
        // value goes nowhere.
        case Kind::Ignored:
            return Value{text};
        case Kind::Trimmed:
            // Only SaveFormat is read this way, so surrounding blanks never reach its setter.
            return Value{std::string(platform::TrimBlanks(text))};
        case Kind::Truth:
            return Value{ReadTruth(text)};
        case Kind::Long:
            // The range check and rounding into 32 bits are left to platform::ToInt32.
            return Value{platform::ToInt32(ReadNumber(text))};
        case Kind::Integer:
            // Integer values (window state, styles, modes) must fit in 16 bits, or ToInt16 raises
            // its error.
            return Value{platform::ToInt16(ReadNumber(text))};
        case Kind::Single:
            return Value{platform::ToSingle(ReadNumber(text))};
        case Kind::Size:
            // Sizes above 100000 are taken as an older writer's millionfold values: 12000000 gives
            // 12 and 11.25 gives 11.25.
            return Value{modRecordSupport::NormaliseStoredSize(ReadNumber(text))};
        // Worked cases: 150000 and 999999 are kept as twips. 100000 and below pass through
        // NormaliseStoredSize unchanged. 2000000 gives 2, and 5000000000 gives 5000.
        case Kind::Geometry: {
            // Window geometry is held in 32 bits, so a window on a wide desktop may lie beyond
            // 100000 twips. An older writer's scaled values are whole twips times a million, so a
            // value below a million is taken as twips as it stands and only larger ones are
            // scaled down.
            const double d = ReadNumber(text);
            if (d > 100000.0 && d < kScaledGeometryFloor) return Value{platform::ToInt32(d)};
            // The result passes through a single and back. Whole values up to 100000 are exact in
            // a single, and so are the scaled results.
            return Value{platform::ToInt32(static_cast<double>(modRecordSupport::NormaliseStoredSize(d)))};
        }
        case Kind::Date:
            return Value{ReadDate(text)};
        // Stores only the bare name, so a path from another machine becomes a file name looked up
        // beside the record.
        case Kind::FileName:
            return Value{BareFileName(text)};
    }
    // Reached only for a Kind value outside the enumerators, such as one made by a cast.
    throw platform::RunTimeError(platform::err::InvalidArgument);
}

// The element's Form alone decides the text. The accessors throw bad_variant_access when the
// getter's value is of another type than the Form expects.
std::string Format(Form form, const Value& value) {
    switch (form) {
        case Form::None:
            // Form::None gives an empty string.
            return {};
        case Form::Text:
            // Text values are flattened to one line so that a caption or file name cannot break
            // the record's line structure.
            return OneLine(S(value));
        case Form::Number:
            // Number is the one form that accepts two types: int16 from fields such as ViewFormat
            // or State, and otherwise int32 from fields such as colours and geometry.
            if (const auto* i = std::get_if<std::int16_t>(&value)) return platform::IntToText(*i);
            return platform::IntToText(L(value));
        case Form::Flag:
            return platform::BoolToText(B(value));
        case Form::StyleFlag:
            // Style flags come from 16-bit fields only. A 32-bit value here would throw.
            return platform::IntToText(I(value));
        case Form::Size:
            return platform::SingleToText(F(value));
        case Form::WholeSize:
            // Rounds down before writing, so a font size of 12.75 is written as "12" and is read
            // back as 12.
            return platform::SingleToText(std::floor(F(value)));
        case Form::DateTime:
            // Written as ISO text, which is the first form ReadDate tries, so a date written here
            // reads back without relying on the locale.
            return platform::ToIsoText(D(value));
    }
    // Reached only for a Form value outside the enumerators, which then writes as empty text.
    return {};
}

}  // namespace orv::modRecordTags
