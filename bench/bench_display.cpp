// The display engine's share of the host window's work: the per-second refresh of a laid-out
// host (UpdateIntervals and the repaint it causes) and one layout pass (ArrangeLayout).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Needs the display
// library (and through it Qt Widgets).
#include "BenchApp.h"
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/display/TestHostForm.h"
#include "display/modCountdown.h"
#include "model/clsCountdown.h"

namespace {

namespace mc = orv::modCountdown;

using bench::App;

// A host of 600 x 400 pixels showing a countdown in layout 1 with every unit, styled as a
// template would style it, laid out and painted once. The engine reaches the countdown through the
// host's variable; the countdown's events reach no one.
struct LaidOutHost {
    testhost::TestHostForm host;
    std::shared_ptr<orv::clsCountdown> countdown = std::make_shared<orv::clsCountdown>();

    LaidOutHost() {
        auto& c = *countdown;
        c.setViewFormat(1);
        c.setIntervalPosition(1);
        c.AdvertiserLogo().setVisible(true);
        c.OrvaneEvent().setCaption("Grand Opening");
        c.OrvaneEvent().setVisible(true);
        c.OrvaneEvent().setFont("DejaVu Sans");
        c.OrvaneEvent().setFontsize(20);
        c.EventDate().setVisible(true);
        c.EventDate().setFormat("MMM dd, yyyy");
        c.EventImage().setVisible(true);
        auto& i = c.Interval();
        for (auto [plural, singular] : {std::pair{&orv::clsInterval::setYearsCaption, &orv::clsInterval::setYearCaption},
                                        {&orv::clsInterval::setMonthsCaption, &orv::clsInterval::setMonthCaption},
                                        {&orv::clsInterval::setDaysCaption, &orv::clsInterval::setDayCaption},
                                        {&orv::clsInterval::setHoursCaption, &orv::clsInterval::setHourCaption},
                                        {&orv::clsInterval::setMinutesCaption, &orv::clsInterval::setMinuteCaption},
                                        {&orv::clsInterval::setSecondsCaption, &orv::clsInterval::setSecondCaption}}) {
            (i.*plural)("Units");
            (i.*singular)("Unit");
        }
        i.setFont("DejaVu Sans");
        i.setFontsize(24);
        i.setBackColor(0x0000FFFF);
        i.setBorder(true);
        c.IntervalCaption().setFont("DejaVu Serif");
        c.IntervalCaption().setFontsize(10);
        host.m_clsCountdown = countdown;
        mc::EventCaptionDataChanged(host);
        mc::EventDateDataChanged(host);
        mc::EventImageDataChanged(host);
        mc::IntervalsDataChanged(host, host.engine);
        host.resize(600, 400);
        host.show();
        mc::ArrangeLayout(host);
        mc::UpdateIntervals(host);
        QApplication::processEvents();
    }
};

// One tick: the seconds (and every minute the minutes) move on, UpdateIntervals writes the
// twelve captions, and the panels whose text changed are painted.
void BM_TickRefresh(benchmark::State& state) {
    App();
    LaidOutHost h;
    auto& counter = h.countdown->Counter();
    counter.setYearsLeft(1);
    counter.setDaysLeft(12);
    counter.setHoursLeft(5);
    std::int64_t tick = 0;
    for (auto _ : state) {
        ++tick;
        counter.setSecondsLeft(59 - tick % 60);
        counter.setMinutesLeft(59 - (tick / 60) % 60);
        mc::UpdateIntervals(h.host);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickRefresh)->Unit(benchmark::kMicrosecond);

// UpdateIntervals alone, without the painting.
void BM_UpdateIntervalsOnly(benchmark::State& state) {
    App();
    LaidOutHost h;
    auto& counter = h.countdown->Counter();
    std::int64_t tick = 0;
    for (auto _ : state) {
        counter.setSecondsLeft(59 - ++tick % 60);
        mc::UpdateIntervals(h.host);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_UpdateIntervalsOnly)->Unit(benchmark::kMicrosecond);

// Layout passes that move every panel: the layout alternates between 1 and 3; with repaint, the
// repaint each new layout causes is timed too.
void AlternateLayouts(benchmark::State& state, bool repaint) {
    App();
    LaidOutHost h;
    std::int16_t layout = 1;
    for (auto _ : state) {
        layout = layout == 1 ? 3 : 1;
        h.countdown->setViewFormat(layout);
        mc::ArrangeLayout(h.host);
        if (repaint) QApplication::processEvents();
    }
    QApplication::processEvents();
}

void BM_ArrangeLayout(benchmark::State& state) { AlternateLayouts(state, false); }
BENCHMARK(BM_ArrangeLayout)->Unit(benchmark::kMicrosecond);

void BM_ArrangeLayoutAndRepaint(benchmark::State& state) { AlternateLayouts(state, true); }
BENCHMARK(BM_ArrangeLayoutAndRepaint)->Unit(benchmark::kMicrosecond);

// A layout pass when nothing moves (a resize handler run with the same size).
void BM_ArrangeLayoutUnchanged(benchmark::State& state) {
    App();
    LaidOutHost h;
    for (auto _ : state) mc::ArrangeLayout(h.host);
}
BENCHMARK(BM_ArrangeLayoutUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
