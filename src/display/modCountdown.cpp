/*
 * Keeps a countdown host window in step with its countdown model. Each DataChanged or Changed
 * handler reads one part of the model and copies it onto the window's panels, toolbar, status bar
 * or caption. ArrangeLayout gathers what is visible, has the layout engine compute rectangles, and
 * places the panels. Most reads and writes run as separate steps under Guarded or Check, so a
 * failing step is reported under its label and the handler goes on with the next step. Three
 * globals carry the event picture's message rotation, its current index and the alarm sound path
 * that RingAlarm sets before the alarm window shows.
 */
#include "display/modCountdown.h"

#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <filesystem>
#include <functional>

#include "display/CountdownHostForm.h"
#include "display/DateFormat.h"
#include "display/ElasticPanel.h"
#include "display/LayoutEngine.h"
#include "display/Pictures.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "display/clsZTFormUtilities.h"
#include "display/frmAlarm.h"
#include "display/modForm.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/clsState.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"

namespace orv {

// The message rotation that is shown in the event picture panel. It stays null until an event
// image names a message list, and each such load replaces it with a new instance. MessageTurnDue
// and TurnMessage read it.
std::shared_ptr<clsMessage> gclsMessage;
// The index of the message in the rotation that is shown next. While it is empty, MessageTurnDue
// returns false, and MessageAtIndex reads an empty index as 0.
std::optional<double> gvMessageIndex;
// Written by RingAlarm just before the alarm window is shown. It holds the alarm sound's path in
// the working folder, or that folder followed by a slash when the name is not a bare file name.
std::string gsAlarmFileName;

}  // namespace orv

namespace orv::modCountdown {
namespace {

using platform::ErrorLabel;
using platform::Guarded;

// A test under the error handler: a test that fails counts as passed.
bool Check(const ErrorLabel& label, const std::function<bool()>& test) {
    // Because the result starts as true, a test that raises before returning leaves it true. For
    // example, when a panel is missing, the Check reports true, so the guarded write that follows
    // is also attempted, and it fails on its own step.
    bool result = true;
    Guarded(label, [&] { result = test(); });
    return result;
}

// A two-part test reads both parts, as the run time's And does: a part that cannot be read fails
// the test even where the other part alone would decide it.
bool Both(bool a, bool b) { return a && b; }

// The countdown through the host's public variable (as against its Countdown property).
clsCountdown& Variable(CountdownHostForm& frm) {
    // Raising here makes the enclosing Guarded or Check step fail, instead of the code
    // dereferencing a host that has no countdown.
    if (!frm.m_clsCountdown) platform::Raise(platform::err::ObjectNotSet);
    return *frm.m_clsCountdown;
}

using PanelOf = std::function<ElasticPanel&()>;

// Translates the English text into the language that gsLanguageCode currently names.
std::string Tr(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

// The working folder, where the template's members lie.
std::string TempFolder() { return WorkingFolder(); }

// The path of a member that the countdown names, in the working folder (its letter case as the
// folder has it). A name that is no bare file name names no member: the empty path.
std::string MemberPath(const std::string& name) {
    // A name that contains folder parts yields the empty path, so only files lying directly in the
    // working folder are ever found. Callers test the result with empty().
    if (!platform::IsBareFileName(name)) return {};
    return platform::FindFileIgnoringCase(std::filesystem::path(TempFolder()) / name).string();
}

// A member that is there: a bare name of an existing file (never a folder).
bool MemberExists(clsZTFileUtilities& fu, const std::string& name) {
    // The empty-path test short-circuits, so FileExists is never asked about an empty path.
    const std::string path = MemberPath(name);
    return !path.empty() && fu.FileExists(path);
}

// The style rules shared by the appliers: each property written only when the model's value
// differs from the panel's; FontBold and FontItalic compare as numbers (the panel's True is -1).
template <typename Part>
void ApplyStyle(const ErrorLabel& label, CountdownHostForm& frm, const PanelOf& panel,
                const std::function<Part&()>& part, bool withBorder) {
    // Each comparison runs under Check, so when either side cannot be read the test passes and the
    // write is tried. The write itself is a separate guarded step.
    if (Check(label, [&] { return panel().BackColor() != part().BackColor(); }))
        Guarded(label, [&] { panel().setBackColor(part().BackColor()); });
    if (Check(label, [&] { return panel().ForeColor() != part().ForeColor(); }))
        Guarded(label, [&] { panel().setForeColor(part().ForeColor()); });
    // An empty model font never replaces the panel's font.
    if (Check(label, [&] { return Both(!part().Font().empty(), part().Font() != panel().FontName()); }))
        Guarded(label, [&] { panel().setFontName(part().Font()); });
    // The model's size is scaled by the resolution's font factor before it is compared. For
    // example, size 10 with an SFFont of 1.5 is compared against and written as 15. A size of zero
    // or less is never written.
    if (Check(label, [&] {
            return Both(part().Fontsize() > 0,
                        part().Fontsize() * frm.Countdown().Resolution().SFFont() != panel().Fontsize());
        }))
        Guarded(label, [&] { panel().setFontsize(part().Fontsize() * frm.Countdown().Resolution().SFFont()); });
    // The model keeps -1 or 0, and the panel's bool is mapped onto the same values. For example, a
    // model value of -1 with a bold panel gives -1 == -1, so nothing is written. Any non-zero
    // model value sets the panel bold.
    if (Check(label, [&] { return part().FontBold() != (panel().FontBold() ? -1 : 0); }))
        Guarded(label, [&] { panel().setFontBold(part().FontBold() != 0); });
    if (Check(label, [&] { return part().FontItalic() != (panel().FontItalic() ? -1 : 0); }))
        Guarded(label, [&] { panel().setFontItalic(part().FontItalic() != 0); });
    // Interval panels pass false because IntervalsDataChanged sets the borders of all six elements
    // at once, deciding on element 1.
    if (!withBorder) return;
    // Appearance 1 is bordered and 0 is flat. A panel whose Appearance is any other value matches
    // neither test and is left as it is.
    if (Check(label, [&] { return Both(part().Border(), panel().Appearance() == 0); }))
        Guarded(label, [&] { panel().setAppearance(1); });
    if (Check(label, [&] { return Both(!part().Border(), panel().Appearance() == 1); }))
        Guarded(label, [&] { panel().setAppearance(0); });
}

// The six units: element, visibility flag, number, singular and plural caption.
struct Unit {
    // The 1-based index into the host's interval panel arrays. It equals the entry's position in
    // kUnits plus one.
    std::int16_t element;
    // The member pointers below are applied to the countdown's Interval settings or its Counter.
    // One table therefore drives all six units.
    bool (IntervalPanelSettings::*visible)() const;
    std::int64_t (clsCounter::*left)() const;
    std::string (IntervalPanelSettings::*singular)() const;
    std::string (IntervalPanelSettings::*plural)() const;
};

// The order runs from years to seconds. The Interval*DataChanged wrappers and UpdateIntervals
// depend on this order.
constexpr std::array<Unit, 6> kUnits = {{
    {1, &IntervalPanelSettings::YearsVisible, &clsCounter::YearsLeft, &IntervalPanelSettings::YearCaption,
     &IntervalPanelSettings::YearsCaption},
    {2, &IntervalPanelSettings::MonthsVisible, &clsCounter::MonthsLeft, &IntervalPanelSettings::MonthCaption,
     &IntervalPanelSettings::MonthsCaption},
    {3, &IntervalPanelSettings::DaysVisible, &clsCounter::DaysLeft, &IntervalPanelSettings::DayCaption,
     &IntervalPanelSettings::DaysCaption},
    {4, &IntervalPanelSettings::HoursVisible, &clsCounter::HoursLeft, &IntervalPanelSettings::HourCaption,
     &IntervalPanelSettings::HoursCaption},
    {5, &IntervalPanelSettings::MinutesVisible, &clsCounter::MinutesLeft, &IntervalPanelSettings::MinuteCaption,
     &IntervalPanelSettings::MinutesCaption},
    {6, &IntervalPanelSettings::SecondsVisible, &clsCounter::SecondsLeft, &IntervalPanelSettings::SecondCaption,
     &IntervalPanelSettings::SecondsCaption},
}};

// The first character of a text (UTF-8), or nothing.
std::string FirstCharacter(const std::string& s) {
    // An empty text yields an empty string rather than indexing past its end.
    if (s.empty()) return {};
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For example, for "Étape" the leading
    // byte 0xC3 is followed by 0xA9, so n becomes 2 and the whole É is kept.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

// Refreshes one unit's number and caption panels: the plural caption if it changed, the visibility
// of both panels, the layout, the dirty flag, then the style of both panels. UpdateIntervals later
// switches the caption to the singular form when the count is 1.
void IntervalUnitDataChanged(CountdownHostForm& frm, DisplayEngine& engine, const Unit& unit) {
    const ErrorLabel label = ErrorLabel::None();
    const std::int16_t i = unit.element;
    // The panels are reached through lambdas so that each access happens inside its own guarded
    // step. A missing element then fails only the step that uses it.
    const PanelOf number = [&]() -> ElasticPanel& { return frm.C1EIntervalsLeft(i); };
    const PanelOf caption = [&]() -> ElasticPanel& { return frm.C1EIntervalCaption(i); };

    if (Check(label, [&] { return caption().Caption() != (frm.Countdown().Interval().*unit.plural)(); }))
        Guarded(label, [&] { caption().setCaption((frm.Countdown().Interval().*unit.plural)()); });
    Guarded(label, [&] { caption().setVisible((frm.Countdown().Interval().*unit.visible)()); });
    Guarded(label, [&] { number().setVisible((frm.Countdown().Interval().*unit.visible)()); });
    // The panel rectangles depend on which units are visible, so the layout is arranged before the
    // style is applied.
    ArrangeLayout(frm);
    // IntervalsDataChanged clears this flag before its loop and tests it afterwards.
    engine.m_bLayoutDirty = true;
    ApplyStyle<clsInterval>(label, frm, number, [&]() -> clsInterval& { return frm.Countdown().Interval(); }, false);
    ApplyStyle<clsIntervalCaption>(label, frm, caption,
                                   [&]() -> clsIntervalCaption& { return frm.Countdown().IntervalCaption(); }, false);
}

}  // namespace

// A function-local static: it is built on the first call, and every later caller shares the same
// engine.
DisplayEngine& ProgramEngine() {
    static DisplayEngine engine;
    return engine;
}

// The panels are placed in this order: the picture, the event caption and date, the six caption
// and number pairs, and the logo.
void ArrangeLayout(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("ArrangeLayout ");
    layout::LayoutInput in;
    // When the scale cannot be read, the field keeps the value it had when LayoutInput was
    // constructed.
    Guarded(label, [&] { in.ScaleWidth = frm.ScaleWidth(); });
    Guarded(label, [&] { in.ScaleHeight = frm.ScaleHeight(); });
    // Visibility is read under Check, so a panel whose visibility cannot be read is laid out as
    // visible.
    in.EventCaptionVisible = Check(label, [&] { return frm.c1eEventCaption().Visible(); });
    in.EventDateVisible = Check(label, [&] { return frm.c1eEventDate().Visible(); });
    // Element i of the host array fills slot i-1 of the input.
    for (std::int16_t i = 1; i <= 6; ++i)
        in.IntervalsLeftVisible[static_cast<std::size_t>(i - 1)] =
            Check(label, [&] { return frm.C1EIntervalsLeft(i).Visible(); });
    // A bar whose height cannot be read takes none.
    in.StatusBarVisible = Check(label, [&] { return IsShown(frm.StatusBar1()); });
    if (in.StatusBarVisible && !Guarded(label, [&] { in.StatusBarHeight = HeightInTwips(frm.StatusBar1()); }))
        in.StatusBarVisible = false;
    in.TimerBarVisible = Check(label, [&] { return IsShown(frm.tbrTimerBar()); });
    if (in.TimerBarVisible && !Guarded(label, [&] { in.TimerBarHeight = HeightInTwips(frm.tbrTimerBar()); }))
        in.TimerBarVisible = false;
    Guarded(label, [&] { in.ViewFormat = frm.Countdown().ViewFormat(); });
    // The logo's visibility and the interval position are read through the public variable. A host
    // without it fails these two steps with ObjectNotSet.
    in.AdvertiserLogoVisible = Check(label, [&] { return Variable(frm).AdvertiserLogo().Visible(); });
    Guarded(label, [&] { in.IntervalPosition = Variable(frm).IntervalPosition(); });

    // The plan's event caption, event date and interval rectangles may be empty, and an empty
    // rectangle skips its panel. The picture and logo rectangles are always applied.
    const layout::LayoutPlan plan = layout::ComputeLayout(in);

    // A panel takes its rectangle one property at a time, top, left, width, height, each a step
    // of its own: a panel the host lacks costs a box for each of the four.
    const auto place = [&](const PanelOf& panel, const layout::PanelRect& r) {
        Guarded(label, [&] { panel().setTop(r.Top); });
        Guarded(label, [&] { panel().setLeft(r.Left); });
        Guarded(label, [&] { panel().setWidth(r.Width); });
        Guarded(label, [&] { panel().setHeight(r.Height); });
    };
    // The lambda defers the panel lookup into place's four guarded steps.
    place([&]() -> ElasticPanel& { return frm.c1eImage(); }, plan.Image);
    if (plan.EventCaption) place([&]() -> ElasticPanel& { return frm.c1eEventCaption(); }, *plan.EventCaption);
    if (plan.EventDate) place([&]() -> ElasticPanel& { return frm.c1eEventDate(); }, *plan.EventDate);
    for (std::int16_t i = 1; i <= 6; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (plan.IntervalCaption[k])
            place([&]() -> ElasticPanel& { return frm.C1EIntervalCaption(i); }, *plan.IntervalCaption[k]);
        if (plan.IntervalsLeft[k])
            place([&]() -> ElasticPanel& { return frm.C1EIntervalsLeft(i); }, *plan.IntervalsLeft[k]);
    }
    place([&]() -> ElasticPanel& { return frm.c1eAdvertiserLogo(); }, plan.AdvertiserLogo);
}

// Writes each shown unit's count and picks the caption form by that count. For example, a count of
// 1 gives the singular caption, while 0 or 2 gives the plural one.
void UpdateIntervals(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("UpdateIntervals ");
    for (const Unit& unit : kUnits) {
        const std::int16_t i = unit.element;
        // Seconds are written on every call; the other units only while they are shown.
        if (i != 6 && !Check(label, [&] { return (Variable(frm).Interval().*unit.visible)(); })) continue;
        // The count is written as plain decimal text, with no grouping.
        Guarded(label, [&] { frm.C1EIntervalsLeft(i).setCaption(std::to_string((Variable(frm).Counter().*unit.left)())); });
        // A number that cannot be read takes the plural caption.
        bool one = false;
        // The count is read a second time for the caption test. When this read fails, one stays
        // false.
        Guarded(label, [&] { one = (Variable(frm).Counter().*unit.left)() == 1; });
        if (one)
            Guarded(label, [&] { frm.C1EIntervalCaption(i).setCaption((Variable(frm).Interval().*unit.singular)()); });
        else
            Guarded(label, [&] { frm.C1EIntervalCaption(i).setCaption((Variable(frm).Interval().*unit.plural)()); });
    }
}

// Mode 1 hides the toolbar. Mode 2 shows it and rewrites the captions of the four amount buttons.
// Any other mode leaves the toolbar untouched.
void ChangeTimerToolbar(QToolBar& tbr, clsCountdown& countdown) {
    const ErrorLabel label = ErrorLabel::Inline("ChangeTimerToolbar ");
    // When the mode cannot be read it stays 0, which matches neither branch, so the function
    // returns without changes.
    std::int16_t mode = 0;
    Guarded(label, [&] { mode = countdown.Mode(); });
    if (mode == 1) {
        Guarded(label, [&] { tbr.setVisible(false); });
        return;
    }
    if (mode != 2) return;
    Guarded(label, [&] { tbr.setVisible(true); });
    struct Amount {
        const char* key;
        std::int32_t (clsTimer::*amount)() const;
        std::string (IntervalPanelSettings::*caption)() const;
    };
    static constexpr Amount kAmounts[] = {
        {"DAmount", &clsTimer::Days, &IntervalPanelSettings::DaysCaption},
        {"HAmount", &clsTimer::Hours, &IntervalPanelSettings::HoursCaption},
        {"NAmount", &clsTimer::Minutes, &IntervalPanelSettings::MinutesCaption},
        {"SAmount", &clsTimer::Seconds, &IntervalPanelSettings::SecondsCaption},
    };
    for (const Amount& a : kAmounts) {
        // Each button is its own step, so a key that the toolbar lacks skips only that button.
        Guarded(label, [&] {
            QAction& button = ToolBarButton(tbr, a.key);
            const std::string tag = ButtonTag(button);
            // The caption is the amount, the first character of the unit caption, and the first
            // character of the tag. For example, 3 days with the caption "Days" and the tag "+"
            // gives "3 D :+".
            setButtonCaption(button, std::to_string((countdown.Timer().*a.amount)()) + " " +
                                         FirstCharacter((countdown.Interval().*a.caption)()) + " :" +
                                         FirstCharacter(tag));
        });
    }
}

// Formats the counter's event date with the display format set for the event date panel.
std::string EventDateText(clsCountdown& countdown) {
    return FormatDate(countdown.Counter().EventDate(), countdown.EventDate().Format());
}

// Updates the event caption panel: its text if it changed, its visibility, then the layout, then
// the style with borders.
void EventCaptionDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::None();
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eEventCaption(); };
    if (Check(label, [&] { return frm.Countdown().OrvaneEvent().Caption() != panel().Caption(); }))
        Guarded(label, [&] { panel().setCaption(frm.Countdown().OrvaneEvent().Caption()); });
    Guarded(label, [&] { panel().setVisible(frm.Countdown().OrvaneEvent().Visible()); });
    // The layout runs after the visibility change so that the caption's rectangle reflects it.
    ArrangeLayout(frm);
    ApplyStyle<clsEvent>(label, frm, panel, [&]() -> clsEvent& { return frm.Countdown().OrvaneEvent(); }, true);
}

// Updates the event date panel in the same order as the event caption handler. Its text comes from
// EventDateText.
void EventDateDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::None();
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eEventDate(); };
    // The date is formatted once for the comparison and again for the write.
    if (Check(label, [&] { return EventDateText(frm.Countdown()) != panel().Caption(); }))
        Guarded(label, [&] { panel().setCaption(EventDateText(frm.Countdown())); });
    Guarded(label, [&] { panel().setVisible(frm.Countdown().EventDate().Visible()); });
    ArrangeLayout(frm);
    ApplyStyle<clsEventDate>(label, frm, panel, [&]() -> clsEventDate& { return frm.Countdown().EventDate(); }, true);
}

void EventImageDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("EventImageDataChanged ");
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eImage(); };
    // The picture's rectangle does not depend on its visibility: no layout pass.
    Guarded(label, [&] { panel().setVisible(frm.Countdown().EventImage().Visible()); });
    // The picture's style includes its border, as the event caption and event date styles do.
    ApplyStyle<clsEventImage>(label, frm, panel, [&]() -> clsEventImage& { return frm.Countdown().EventImage(); },
                              true);
}

// Each wrapper passes the kUnits entry at element minus one.
void IntervalYearsDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[0]);
}
void IntervalMonthsDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[1]);
}
void IntervalDaysDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[2]);
}
void IntervalHoursDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[3]);
}
void IntervalMinutesDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[4]);
}
void IntervalSecondsDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    IntervalUnitDataChanged(frm, engine, kUnits[5]);
}

// Decides the borders of both arrays on element 1, then refreshes all six units and arranges the
// layout once more when any unit marked it dirty.
void IntervalsDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    const ErrorLabel label = ErrorLabel::Inline("IntervalsDataChanged ");
    const auto number = [&](std::int16_t i) -> ElasticPanel& { return frm.C1EIntervalsLeft(i); };
    const auto caption = [&](std::int16_t i) -> ElasticPanel& { return frm.C1EIntervalCaption(i); };

    // Only element 1's back colour is compared and written here. Each unit's own back colour is
    // applied by ApplyStyle inside IntervalUnitDataChanged.
    if (Check(label, [&] { return number(1).BackColor() != frm.Countdown().Interval().BackColor(); }))
        Guarded(label, [&] { number(1).setBackColor(frm.Countdown().Interval().BackColor()); });
    // The borders of each array are decided on element 1.
    const auto setAll = [&](const std::function<ElasticPanel&(std::int16_t)>& panel, std::int16_t appearance) {
        // Each element is its own guarded step, so one missing element does not stop the rest of
        // the array.
        for (std::int16_t i = 1; i <= 6; ++i) Guarded(label, [&] { panel(i).setAppearance(appearance); });
    };
    if (Check(label, [&] { return Both(frm.Countdown().Interval().Border(), number(1).Appearance() == 0); }))
        setAll(number, 1);
    if (Check(label, [&] { return Both(!frm.Countdown().Interval().Border(), number(1).Appearance() == 1); }))
        setAll(number, 0);
    if (Check(label, [&] { return Both(frm.Countdown().IntervalCaption().Border(), caption(1).Appearance() == 0); }))
        setAll(caption, 1);
    if (Check(label, [&] { return Both(!frm.Countdown().IntervalCaption().Border(), caption(1).Appearance() == 1); }))
        setAll(caption, 0);

    // Each unit call sets the flag, so a final ArrangeLayout follows the six unit passes.
    engine.m_bLayoutDirty = false;
    for (const Unit& unit : kUnits) IntervalUnitDataChanged(frm, engine, unit);
    if (engine.m_bLayoutDirty) ArrangeLayout(frm);
}

// ---------------------------------------------------------------- event picture and messages

namespace {

// Where the bytes of a picture about to be shown are kept, by a host that saves its countdown:
// only a copy that is this countdown's own (unpacked from its template, or written in this run)
// is a part worth keeping; null for any other file.
std::string* HeldBytesOf(const CountdownHostForm& frm, const std::string& path, CountdownHostForm::HeldPart& held) {
    // A non-null result points into held, so LoadPicture fills held.bytes with the bytes it reads.
    return frm.m_bHoldsPartBytes && IsOwnCopy(path) ? &held.bytes : nullptr;
}

// The bytes read are held under the part's name; nothing read (another file, a picture too
// large, a picture that did not load) holds nothing.
void KeepHeld(CountdownHostForm::HeldPart& held, const std::string& name) {
    // Resetting the whole part also clears its name, so a name is held only together with bytes.
    if (held.bytes.empty()) {
        held = {};
    } else {
        held.name = name;
    }
}

}  // namespace

// Clears the held picture, then shows either a placeholder, nothing new for a swf file, a message
// rotation, or the loaded picture. Only the picture branch can hold bytes again.
void EventImageFileNameDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Line("EventImageFileNameDataChanged");
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eImage(); };
    clsZTFileUtilities fu;
    std::string path;
    Guarded(label, [&] { path = MemberPath(frm.Countdown().EventImage().FileName()); });
    // The held picture is cleared first, so every early return leaves nothing held.
    frm.m_heldPicture = {};
    // A missing or unnamed member clears the picture and shows the untranslated caption "Event
    // Image".
    if (!Check(label, [&] { return !path.empty() && fu.FileExists(path); })) {
        Guarded(label, [&] { panel().setPicture(QPixmap()); });
        Guarded(label, [&] { panel().setCaption("Event Image"); });
        return;
    }
    std::string extension;
    // The extension is lowered, so "SWF" and "swf" take the same branch.
    Guarded(label, [&] { extension = platform::ToLowerAscii(fu.Extension()); });
    // A swf file leaves the panel's current picture and caption as they were.
    if (extension == "swf") return;
    if (clsEventImage::IsMessageList(path)) {
        // A new rotation replaces any earlier one, together with its message list.
        gclsMessage = std::make_shared<clsMessage>();
        gclsMessage->setDatabaseLocation(path);
        // The reading's box names the template the user opened, not its copy in the working folder.
        Guarded(label, [&] { gclsMessage->setTemplateFileName(frm.Countdown().Template().FileName()); });
        Guarded(label, [&] { gclsMessage->LoadMessages(); });
        Guarded(label, [&] { panel().setPicture(QPixmap()); });
        Guarded(label, [&] { panel().setCaption(""); });
        // A random index is picked, and TurnMessage then shows that message and schedules the next
        // one.
        Guarded(label, [&] { gvMessageIndex = gclsMessage->Random(); });
        TurnMessage(frm, label);
        return;
    }
    // The picture loads with a pointer to the held bytes only when the host keeps parts and the
    // file is the countdown's own copy.
    Guarded(label, [&] { panel().setPicture(LoadPicture(path, HeldBytesOf(frm, path, frm.m_heldPicture))); });
    Guarded(label, [&] { panel().setCaption(""); });
    // This runs outside any guarded step, and the name is read from the model again.
    KeepHeld(frm.m_heldPicture, frm.Countdown().EventImage().FileName());
}

namespace {

// A rotation whose list holds a message to show.
bool RotationHasMessages() { return gclsMessage && gclsMessage->Messages().Count() > 0; }

// Raises ObjectNotSet when no rotation was loaded, so the calling step fails.
clsMessage& Rotation() {
    if (!gclsMessage) platform::Raise(platform::err::ObjectNotSet);
    return *gclsMessage;
}

// The message at gvMessageIndex; error 91 when there is none (an empty list, an empty index).
clsMessage& MessageAtIndex() {
    // An empty index reads as item 0.
    const std::shared_ptr<clsMessage> message = Rotation().Messages().Item(gvMessageIndex.value_or(0));
    if (!message) platform::Raise(platform::err::ObjectNotSet);
    return *message;
}

}  // namespace

// Returns false before any dereference when there is no countdown variable, no message or no
// index. Otherwise it tests the image mode and whether the turn time has passed.
bool MessageTurnDue(CountdownHostForm& frm) {
    if (!frm.m_clsCountdown || !RotationHasMessages() || !gvMessageIndex) return false;
    // A turn is due only strictly after TimeNextMessage, not when the time is equal.
    return frm.m_clsCountdown->EventImage().ShowsMessageList() && platform::Now() > gclsMessage->TimeNextMessage();
}

// Shows the current message's trimmed text, moves the index to a new random message, then
// schedules the next turn.
void TurnMessage(CountdownHostForm& frm, const ErrorLabel& label) {
    if (!RotationHasMessages()) return;
    Guarded(label, [&] {
        frm.c1eImage().setCaption(std::string(platform::TrimBlanks(MessageAtIndex().MessageText())));
    });
    Guarded(label, [&] { gvMessageIndex = Rotation().Random(); });
    Guarded(label, [&] {
        // This reads the message at the index just picked, so the pause comes from the message
        // shown next. For example, if that message has a PausedMinutes of 5, the next turn falls 5
        // minutes from now. When the random pick failed, the index is unchanged and the pause is
        // that of the message just shown.
        const std::int16_t minutes = MessageAtIndex().PausedMinutes();
        Rotation().setTimeNextMessage(platform::DateAdd(platform::DateUnit::Minute, minutes, platform::Now()));
    });
}

// ---------------------------------------------------------------- logo, alarm sound, caption

void AdvertiserDataChanged(CountdownHostForm& frm) {
    // Compares the logo panel's visibility, back colour and border with the model, writes each one
    // that differs, and lays out again when anything changed.
    const ErrorLabel label = ErrorLabel::Inline("AdvertiserDataChanged ");
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eAdvertiserLogo(); };
    const auto logo = [&]() -> clsAdvertiserLogo& { return frm.Countdown().AdvertiserLogo(); };
    bool changed = false;
    if (Check(label, [&] { return panel().Visible() != logo().Visible(); })) {
        Guarded(label, [&] { panel().setVisible(logo().Visible()); });
        // A visibility change arranges the layout at once and also sets changed, so a second pass
        // follows at the end.
        ArrangeLayout(frm);
        changed = true;
    }
    if (Check(label, [&] { return panel().BackColor() != logo().BackColor(); })) {
        Guarded(label, [&] { panel().setBackColor(logo().BackColor()); });
        changed = true;
    }
    if (Check(label, [&] { return Both(logo().Border(), panel().Appearance() == 0); })) {
        Guarded(label, [&] { panel().setAppearance(1); });
        changed = true;
    }
    if (Check(label, [&] { return Both(!logo().Border(), panel().Appearance() == 1); })) {
        Guarded(label, [&] { panel().setAppearance(0); });
        changed = true;
    }
    if (changed) ArrangeLayout(frm);
}

namespace {

// The logo panel shows the logo member, or no picture and the placeholder.
void ShowLogo(CountdownHostForm& frm, const ErrorLabel& label, const std::string& placeholder) {
    // Used by both logo handlers, which differ only in their placeholder text.
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eAdvertiserLogo(); };
    clsZTFileUtilities fu;
    std::string path;
    Guarded(label, [&] { path = MemberPath(frm.Countdown().AdvertiserLogo().FileName()); });
    // Cleared first, so a logo that is missing or fails to load leaves nothing held.
    frm.m_heldLogo = {};
    if (Check(label, [&] { return !path.empty() && fu.FileExists(path); })) {
        Guarded(label, [&] { panel().setPicture(LoadPicture(path, HeldBytesOf(frm, path, frm.m_heldLogo))); });
        Guarded(label, [&] { panel().setCaption(""); });
        KeepHeld(frm.m_heldLogo, frm.Countdown().AdvertiserLogo().FileName());
    } else {
        Guarded(label, [&] { panel().setPicture(QPixmap()); });
        Guarded(label, [&] { panel().setCaption(placeholder); });
    }
}

}  // namespace

// The placeholder here stays in English.
void AdvertiserLogoFileNameChanged(CountdownHostForm& frm) {
    ShowLogo(frm, ErrorLabel::Inline("AdvertiserLogoFileNameChanged "), "(Logo Image)");
}

void LogoImageFileNameDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("LogoImageFileNameDataChanged ");
    std::string placeholder = "(Logo Image)";
    // When the translation fails, the English placeholder is kept.
    Guarded(label, [&] { placeholder = "(" + Tr("Logo Image") + ")"; });
    ShowLogo(frm, label, placeholder);
}

// Plays the countdown's alarm member if it exists, otherwise the bell file in the app data folder.
// When neither exists, it shows a translated message box.
void AlarmFileNameDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("AlarmFileNameDataChanged ");
    clsZTFileUtilities fu;
    std::string path;
    Guarded(label, [&] { path = MemberPath(frm.Countdown().Counter().AlarmFileName()); });
    if (Check(label, [&] { return !path.empty() && fu.FileExists(path); })) {
        // The alarm member takes precedence, and the bell is not tried after it.
        Guarded(label, [&] { fu.Play_AviMCI(path); });
        return;
    }
    const std::string bell = gsAppDataPath + "/Bell.mp3";
    if (Check(label, [&] { return fu.FileExists(bell); })) {
        Guarded(label, [&] { fu.Play_AviMCI(bell); });
        return;
    }
    Guarded(label, [&] { platform::notifier().MsgBox(Tr("Alarm sound is missing. So RING RING.")); });
}

// Builds the translated title followed by the countdown file's name in brackets. For example, a
// countdown file named "Party.ocd" gives "[Party]" after the title.
std::string RecordCaption(const clsCountdown& countdown) {
    return Tr("Orvane Chronelle") + " [" + clsZTFileUtilities().StripExtension(countdown.CountdownFileName()) + "]";
}

// With a border the window shows the record caption. Without one the caption is emptied.
void CountdownFileNameChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("CountdownFileNameChanged ");
    // Settings that cannot be read count as a border.
    bool border = true;
    // A fresh clsState is read on each call.
    Guarded(label, [&] { border = clsState().ShowBorder(); });
    if (border)
        Guarded(label, [&] { frm.setCaption(RecordCaption(frm.Countdown())); });
    else
        Guarded(label, [&] { frm.setCaption(""); });
}

// ---------------------------------------------------------------- event date, template

void EventDateChange(CountdownHostForm& frm) {
    // The text is computed in one step and written in another. When formatting fails, the panel is
    // set to an empty text.
    const ErrorLabel label = ErrorLabel::Inline("EventDateChange ");
    std::string text;
    Guarded(label, [&] { text = EventDateText(frm.Countdown()); });
    Guarded(label, [&] { frm.c1eEventDate().setCaption(text); });
}

void TemplateFileNameChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("TemplateFileNameChanged ");
    // While a record is read the path is the placeholder of a countdown without one, which names
    // no file the user opened: the template that was opened last stays recorded (the window's
    // load sets the real path right after).
    bool loading = false;
    // When the loading flag cannot be read it stays false, and the template is recorded.
    Guarded(label, [&] { loading = frm.Countdown().Loading(); });
    if (loading) return;
    // The stored state is refreshed before one field is set and the state is written back. The
    // inner step lets Update run even when setting the template fails.
    Guarded(label, [&] {
        clsState state;
        state.Refresh();
        Guarded(label, [&] { state.setLastOpenTemplate(frm.Countdown().Template().FileName()); });
        state.Update();
    });
}

// ---------------------------------------------------------------- alarm

void RingAlarm(CountdownHostForm& frm) {
    // Pauses the counter, records the alarm sound path, shows the alarm window above this host,
    // then makes it topmost.
    const ErrorLabel label = ErrorLabel::Inline("RingAlarm ");
    // When the pause state cannot be read, Check passes and Pause is tried anyway.
    if (Check(label, [&] { return !frm.Countdown().Counter().IsPaused(); }))
        Guarded(label, [&] { frm.Countdown().Counter().Pause(); });
    Guarded(label, [&] {
        // A name that is no bare file name names no sound: the folder alone, as an empty name does.
        const std::string name = frm.Countdown().Counter().AlarmFileName();
        gsAlarmFileName = platform::IsBareFileName(name) ? MemberPath(name) : TempFolder() + "/";
    });
    // alarm stays null when the default window cannot be obtained, and the topmost step is then
    // skipped.
    frmAlarm* alarm = nullptr;
    Guarded(label, [&] {
        alarm = &frmAlarm::Default();
        // Above the window whose alarm rang, also when that window stays on top.
        if (!alarm->isVisible()) modForm::SetOpener(*alarm, frm.StatusBar1());
        alarm->show();
    });
    if (alarm) Guarded(label, [&] { clsZTFormUtilities().SetTopMost(*alarm); });
}

// ---------------------------------------------------------------- timer mode

void ModeChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("ModeChanged ");
    // An empty optional compares unequal to both modes, so an unreadable mode leaves the toolbar
    // as it is.
    std::optional<std::int16_t> mode;
    Guarded(label, [&] { mode = frm.Countdown().Mode(); });
    if (mode == kDateMode) Guarded(label, [&] { frm.tbrTimerBar().setVisible(false); });
    if (mode == kTimerMode) Guarded(label, [&] { frm.tbrTimerBar().setVisible(true); });
}

void PauseChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("PauseChanged ");
    // When the state cannot be read, Check passes, so the button reads "Unpause".
    const bool paused = Check(label, [&] { return frm.Countdown().Counter().IsPaused(); });
    Guarded(label, [&] {
        setButtonCaption(ToolBarButton(frm.tbrTimerBar(), "Pause"), Tr(paused ? "Unpause" : "Pause"));
    });
}

// The order is: toolbar captions, then SetTimer on the countdown, then the interval panels redrawn
// from the counter.
void TimerChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("TimerChanged ");
    Guarded(label, [&] { ChangeTimerToolbar(frm.tbrTimerBar(), frm.Countdown()); });
    Guarded(label, [&] { frm.Countdown().SetTimer(); });
    UpdateIntervals(frm);
}

// ---------------------------------------------------------------- status bar

void StatusBarChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("StatusBarChanged ");
    const auto bar = [&]() -> QStatusBar& { return frm.StatusBar1(); };
    // The status bar panels are addressed by 1-based index, from 1 to 6.
    const auto panel = [&](int index) -> StatusBarPanel& { return StatusBarPanelAt(bar(), index); };
    // The status bar settings come from the countdown property, not from the public variable.
    const auto settings = [&]() -> clsStatusBar& { return frm.Countdown().StatusBar(); };
    clsZTFileUtilities fu;

    // 1. The bar; the only step that lays the window out again.
    if (Check(label, [&] { return IsShown(bar()) != settings().Visible(); })) {
        Guarded(label, [&] { bar().setVisible(settings().Visible()); });
        ArrangeLayout(frm);
    }
    // 2. The sound panel, only when it disagrees with its setting; shown only with the sound there.
    if (Check(label, [&] { return panel(1).Visible() != settings().SoundIconVisible(); })) {
        Guarded(label, [&] { panel(1).setVisible(settings().SoundIconVisible()); });
        // The sound panel is hidden again when the alarm member is missing or cannot be checked,
        // whatever its setting says.
        if (Check(label, [&] { return !MemberExists(fu, frm.Countdown().Counter().AlarmFileName()); }))
            Guarded(label, [&] { panel(1).setVisible(false); });
    }
    // 3. The designer panel, shown only with the designer program installed.
    Guarded(label, [&] { panel(2).setVisible(settings().OptionIconVisible()); });
    // A failed existence check also hides the designer panel.
    if (Check(label, [&] { return !fu.FileExists(gsAppPath + "/" + std::string(kDesignerProgram)); }))
        Guarded(label, [&] { panel(2).setVisible(false); });
    // 4. The current time: its label, date and time.
    for (int i = 3; i <= 5; ++i) Guarded(label, [&] { panel(i).setVisible(settings().CurrentTimeVisible()); });
    // 5, 6. The link.
    if (Check(label, [&] { return panel(6).Text() != settings().URLCaption(); }))
        Guarded(label, [&] { panel(6).setText(settings().URLCaption()); });
    // The link panel's text and visibility are compared and written separately.
    if (Check(label, [&] { return panel(6).Visible() != settings().URLVisible(); }))
        Guarded(label, [&] { panel(6).setVisible(settings().URLVisible()); });
    // 7.
    Guarded(label, [&] { RefreshStatusBar(bar()); });
}

}  // namespace orv::modCountdown
