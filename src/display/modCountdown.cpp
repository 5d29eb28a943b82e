#include "display/modCountdown.h"

#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <functional>

#include "display/CountdownHostForm.h"
#include "display/DateFormat.h"
#include "display/ElasticPanel.h"
#include "display/LayoutEngine.h"
#include "display/ToolBarButtons.h"
#include "model/clsCountdown.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"

namespace orv::modCountdown {
namespace {

using platform::ErrorLabel;
using platform::Guarded;

// A test under the error handler: a test that fails counts as passed.
bool Check(const ErrorLabel& label, const std::function<bool()>& test) {
    bool result = true;
    Guarded(label, [&] { result = test(); });
    return result;
}

// A two-part test reads both parts, as the run time's And does: a part that cannot be read fails
// the test even where the other part alone would decide it.
bool Both(bool a, bool b) { return a && b; }

// The countdown through the host's public variable (as against its Countdown property).
clsCountdown& Variable(CountdownHostForm& frm) {
    if (!frm.m_clsCountdown) platform::Raise(platform::err::ObjectNotSet);
    return *frm.m_clsCountdown;
}

using PanelOf = std::function<ElasticPanel&()>;

// The style rules shared by the appliers: each property written only when the model's value
// differs from the panel's; FontBold and FontItalic compare as numbers (the panel's True is -1).
template <typename Part>
void ApplyStyle(const ErrorLabel& label, CountdownHostForm& frm, const PanelOf& panel,
                const std::function<Part&()>& part, bool withBorder) {
    if (Check(label, [&] { return panel().BackColor() != part().BackColor(); }))
        Guarded(label, [&] { panel().setBackColor(part().BackColor()); });
    if (Check(label, [&] { return panel().ForeColor() != part().ForeColor(); }))
        Guarded(label, [&] { panel().setForeColor(part().ForeColor()); });
    if (Check(label, [&] { return Both(!part().Font().empty(), part().Font() != panel().FontName()); }))
        Guarded(label, [&] { panel().setFontName(part().Font()); });
    if (Check(label, [&] {
            return Both(part().Fontsize() > 0,
                        part().Fontsize() * frm.Countdown().Resolution().SFFont() != panel().Fontsize());
        }))
        Guarded(label, [&] { panel().setFontsize(part().Fontsize() * frm.Countdown().Resolution().SFFont()); });
    if (Check(label, [&] { return part().FontBold() != (panel().FontBold() ? -1 : 0); }))
        Guarded(label, [&] { panel().setFontBold(part().FontBold() != 0); });
    if (Check(label, [&] { return part().FontItalic() != (panel().FontItalic() ? -1 : 0); }))
        Guarded(label, [&] { panel().setFontItalic(part().FontItalic() != 0); });
    if (!withBorder) return;
    if (Check(label, [&] { return Both(part().Border(), panel().Appearance() == 0); }))
        Guarded(label, [&] { panel().setAppearance(1); });
    if (Check(label, [&] { return Both(!part().Border(), panel().Appearance() == 1); }))
        Guarded(label, [&] { panel().setAppearance(0); });
}

// The six units: element, visibility flag, number, singular and plural caption.
struct Unit {
    std::int16_t element;
    bool (IntervalPanelSettings::*visible)() const;
    std::int64_t (clsCounter::*left)() const;
    std::string (IntervalPanelSettings::*singular)() const;
    std::string (IntervalPanelSettings::*plural)() const;
};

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
    if (s.empty()) return {};
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

void IntervalUnitDataChanged(CountdownHostForm& frm, DisplayEngine& engine, const Unit& unit) {
    const ErrorLabel label = ErrorLabel::None();
    const std::int16_t i = unit.element;
    const PanelOf number = [&]() -> ElasticPanel& { return frm.C1EIntervalsLeft(i); };
    const PanelOf caption = [&]() -> ElasticPanel& { return frm.C1EIntervalCaption(i); };

    if (Check(label, [&] { return caption().Caption() != (frm.Countdown().Interval().*unit.plural)(); }))
        Guarded(label, [&] { caption().setCaption((frm.Countdown().Interval().*unit.plural)()); });
    Guarded(label, [&] { caption().setVisible((frm.Countdown().Interval().*unit.visible)()); });
    Guarded(label, [&] { number().setVisible((frm.Countdown().Interval().*unit.visible)()); });
    ArrangeLayout(frm);
    engine.m_bLayoutDirty = true;
    ApplyStyle<clsInterval>(label, frm, number, [&]() -> clsInterval& { return frm.Countdown().Interval(); }, false);
    ApplyStyle<clsIntervalCaption>(label, frm, caption,
                                   [&]() -> clsIntervalCaption& { return frm.Countdown().IntervalCaption(); }, false);
}

}  // namespace

DisplayEngine& ProgramEngine() {
    static DisplayEngine engine;
    return engine;
}

void ArrangeLayout(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("ArrangeLayout ");
    layout::LayoutInput in;
    Guarded(label, [&] { in.ScaleWidth = frm.ScaleWidth(); });
    Guarded(label, [&] { in.ScaleHeight = frm.ScaleHeight(); });
    in.EventCaptionVisible = Check(label, [&] { return frm.c1eEventCaption().Visible(); });
    in.EventDateVisible = Check(label, [&] { return frm.c1eEventDate().Visible(); });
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
    in.AdvertiserLogoVisible = Check(label, [&] { return Variable(frm).AdvertiserLogo().Visible(); });
    Guarded(label, [&] { in.IntervalPosition = Variable(frm).IntervalPosition(); });

    const layout::LayoutPlan plan = layout::ComputeLayout(in);

    // A panel takes its rectangle one property at a time, top, left, width, height, each a step
    // of its own: a panel the host lacks costs a box for each of the four.
    const auto place = [&](const PanelOf& panel, const layout::PanelRect& r) {
        Guarded(label, [&] { panel().setTop(r.Top); });
        Guarded(label, [&] { panel().setLeft(r.Left); });
        Guarded(label, [&] { panel().setWidth(r.Width); });
        Guarded(label, [&] { panel().setHeight(r.Height); });
    };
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

void UpdateIntervals(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::Inline("UpdateIntervals ");
    for (const Unit& unit : kUnits) {
        const std::int16_t i = unit.element;
        // Seconds are written on every call; the other units only while they are shown.
        if (i != 6 && !Check(label, [&] { return (Variable(frm).Interval().*unit.visible)(); })) continue;
        Guarded(label, [&] { frm.C1EIntervalsLeft(i).setCaption(std::to_string((Variable(frm).Counter().*unit.left)())); });
        // A number that cannot be read takes the plural caption.
        bool one = false;
        Guarded(label, [&] { one = (Variable(frm).Counter().*unit.left)() == 1; });
        if (one)
            Guarded(label, [&] { frm.C1EIntervalCaption(i).setCaption((Variable(frm).Interval().*unit.singular)()); });
        else
            Guarded(label, [&] { frm.C1EIntervalCaption(i).setCaption((Variable(frm).Interval().*unit.plural)()); });
    }
}

void ChangeTimerToolbar(QToolBar& tbr, clsCountdown& countdown) {
    const ErrorLabel label = ErrorLabel::Inline("ChangeTimerToolbar ");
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
        Guarded(label, [&] {
            QAction& button = ToolBarButton(tbr, a.key);
            const std::string tag = ButtonTag(button);
            setButtonCaption(button, std::to_string((countdown.Timer().*a.amount)()) + " " +
                                         FirstCharacter((countdown.Interval().*a.caption)()) + " :" +
                                         FirstCharacter(tag));
        });
    }
}

std::string EventDateText(clsCountdown& countdown) {
    return FormatDate(countdown.Counter().EventDate(), countdown.EventDate().Format());
}

void EventCaptionDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::None();
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eEventCaption(); };
    if (Check(label, [&] { return frm.Countdown().OrvaneEvent().Caption() != panel().Caption(); }))
        Guarded(label, [&] { panel().setCaption(frm.Countdown().OrvaneEvent().Caption()); });
    Guarded(label, [&] { panel().setVisible(frm.Countdown().OrvaneEvent().Visible()); });
    ArrangeLayout(frm);
    ApplyStyle<clsEvent>(label, frm, panel, [&]() -> clsEvent& { return frm.Countdown().OrvaneEvent(); }, true);
}

void EventDateDataChanged(CountdownHostForm& frm) {
    const ErrorLabel label = ErrorLabel::None();
    const PanelOf panel = [&]() -> ElasticPanel& { return frm.c1eEventDate(); };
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
    ApplyStyle<clsEventImage>(label, frm, panel, [&]() -> clsEventImage& { return frm.Countdown().EventImage(); },
                              true);
}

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

void IntervalsDataChanged(CountdownHostForm& frm, DisplayEngine& engine) {
    const ErrorLabel label = ErrorLabel::Inline("IntervalsDataChanged ");
    const auto number = [&](std::int16_t i) -> ElasticPanel& { return frm.C1EIntervalsLeft(i); };
    const auto caption = [&](std::int16_t i) -> ElasticPanel& { return frm.C1EIntervalCaption(i); };

    if (Check(label, [&] { return number(1).BackColor() != frm.Countdown().Interval().BackColor(); }))
        Guarded(label, [&] { number(1).setBackColor(frm.Countdown().Interval().BackColor()); });
    // The borders of each array are decided on element 1.
    const auto setAll = [&](const std::function<ElasticPanel&(std::int16_t)>& panel, std::int16_t appearance) {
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

    engine.m_bLayoutDirty = false;
    for (const Unit& unit : kUnits) IntervalUnitDataChanged(frm, engine, unit);
    if (engine.m_bLayoutDirty) ArrangeLayout(frm);
}

}  // namespace orv::modCountdown
