/*
 * Tests two countdown display routines against the engine fixture's host: UpdateIntervals, which
 * writes a number panel and a caption panel for each unit, and ChangeTimerToolbar, which captions
 * the timer bar's amount buttons. The fixture gives each unit a distinct singular and plural
 * caption before Attach(). SetCounter then loads the remaining amounts, and each test calls the
 * routine and reads the panels back through Shown. TakeBoxes collects the message boxes raised in
 * between, so a test can check that none appeared or count them. The derived fixture reads toolbar
 * button captions by key and sets the timer amounts per unit.
 */
#include <QAction>
#include <QToolBar>

#include "EngineFixture.h"
#include "display/ToolBarButtons.h"
#include "display/modCountdown.h"

namespace mc = orv::modCountdown;
using testhost::EngineTest;

namespace {

class UpdateIntervalsTest : public EngineTest {
protected:
    // Each unit gets different singular and plural words, so a test can see which form was chosen
    // for a given number.
    void SetUp() override {
        auto& i = countdown->Interval();
        i.setYearsCaption("Years");
        i.setYearCaption("Year");
        i.setMonthsCaption("Months");
        i.setMonthCaption("Month");
        i.setDaysCaption("Days");
        i.setDayCaption("Day");
        i.setHoursCaption("Hours");
        i.setHourCaption("Hour");
        i.setMinutesCaption("Minutes");
        i.setMinuteCaption("Minute");
        i.setSecondsCaption("Seconds");
        i.setSecondCaption("Second");
        Attach();
    }
    // The arguments run years, months, days, hours, minutes and seconds, which is the order of
    // panels 1 to 6 as the tests read them.
    void SetCounter(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h, std::int64_t mi, std::int64_t s) {
        auto& c = countdown->Counter();
        c.setYearsLeft(y);
        c.setMonthsLeft(mo);
        c.setDaysLeft(d);
        c.setHoursLeft(h);
        c.setMinutesLeft(mi);
        c.setSecondsLeft(s);
    }
};

// Only a count of 1 takes the singular. Here 0 and 2 take the plural, and a full refresh raises no
// message box.
TEST_F(UpdateIntervalsTest, WritesEachNumberWithItsSingularOrPluralCaption) {
    SetCounter(1, 0, 1, 2, 0, 1);
    mc::UpdateIntervals(host);
    EXPECT_EQ(Shown(1), "1 Year");
    EXPECT_EQ(Shown(2), "0 Months");
    EXPECT_EQ(Shown(3), "1 Day");
    EXPECT_EQ(Shown(4), "2 Hours");
    EXPECT_EQ(Shown(5), "0 Minutes");
    EXPECT_EQ(Shown(6), "1 Second");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(UpdateIntervalsTest, NumbersArePlainDecimalDigits) {
    SetCounter(0, 0, 1234, 0, 0, 5);
    mc::UpdateIntervals(host);
    EXPECT_EQ(Shown(3), "1234 Days");
    EXPECT_EQ(Shown(6), "5 Seconds");
    // 3000000000 lies beyond a signed 32-bit range, so this checks that the day count is written
    // in full, without truncation or digit grouping.
    SetCounter(0, 0, 3000000000LL, 0, 0, 0);  // a long span counted in days alone
    mc::UpdateIntervals(host);
    EXPECT_EQ(host.C1EIntervalsLeft(3).Caption(), "3000000000");
}

// With years and seconds hidden, two refreshes leave panel 1 with its old number and caption,
// while the seconds panel is still rewritten.
TEST_F(UpdateIntervalsTest, AUnitThatIsNotShownKeepsWhatItShowedButSecondsAreAlwaysWritten) {
    countdown->Interval().setYearsVisible(false);  // its applier captions the panel "Years"
    countdown->Interval().setSecondsVisible(false);
    host.C1EIntervalsLeft(1).setCaption("old");
    host.C1EIntervalCaption(1).setCaption("old caption");
    host.C1EIntervalsLeft(6).setCaption("old");
    SetCounter(3, 0, 0, 0, 0, 7);
    mc::UpdateIntervals(host);
    mc::UpdateIntervals(host);
    EXPECT_EQ(Shown(1), "old old caption");
    EXPECT_EQ(Shown(6), "7 Seconds");
}

TEST_F(UpdateIntervalsTest, WritesBothCaptionsOnEveryCall) {
    SetCounter(0, 0, 1, 0, 0, 9);
    // Zeroing the write counters first means two refreshes must give exactly 2 caption writes per
    // panel for all six units, even though no value changed.
    for (auto* p : host.Panels()) p->ResetWrites();
    mc::UpdateIntervals(host);
    mc::UpdateIntervals(host);
    for (std::int16_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(host.C1EIntervalsLeft(i).Writes().Caption, 2) << i;
        EXPECT_EQ(host.C1EIntervalCaption(i).Writes().Caption, 2) << i;
    }
    // the days applier puts the plural next to a 1; the next refresh puts the singular back
    mc::IntervalDaysDataChanged(host, host.engine);
    EXPECT_EQ(Shown(3), "1 Days");
    mc::UpdateIntervals(host);
    EXPECT_EQ(Shown(3), "1 Day");
}

// With work days visible, the days panel still takes the plain Day/Days captions.
TEST_F(UpdateIntervalsTest, WorkDaysAreCaptionedAsDays) {
    countdown->Interval().setWorkDaysCaption("Work Days");
    countdown->Interval().setWorkDayCaption("Work Day");
    countdown->Interval().setWorkDaysVisible(true);
    SetCounter(0, 0, 1, 0, 0, 0);
    mc::UpdateIntervals(host);
    EXPECT_EQ(Shown(3), "1 Day");
}

// With no countdown on the host, every lookup raises its own box: 4 per unit for the five units
// other than seconds, plus 3 for seconds, giving 23. Panel captions are left as they were.
TEST_F(UpdateIntervalsTest, AHostWithoutItsCountdownGetsABoxForEachAccess) {
    host.m_clsCountdown.reset();
    host.C1EIntervalsLeft(2).setCaption("kept");
    mc::UpdateIntervals(host);
    const auto boxes = TakeBoxes();
    // per unit: the visibility test (not for seconds), the number, the singular test, the caption
    EXPECT_EQ(boxes.size(), 5u * 4u + 3u);
    for (const auto& b : boxes) EXPECT_TRUE(BeginsWith(b, "UpdateIntervals 91\r\n")) << b;
    EXPECT_EQ(host.C1EIntervalsLeft(2).Caption(), "kept");
    // The countdown is put back on the host once the boxes have been checked.
    host.setCountdown(countdown);
}

class TimerToolbarTest : public UpdateIntervalsTest {
protected:
    // The caption of the timer bar's button found by its key.
    std::string Button(const char* key) { return orv::ButtonCaption(orv::ToolBarButton(host.tbrTimerBar(), key)); }
    void SetAmounts(std::int32_t d, std::int32_t h, std::int32_t n, std::int32_t s) {
        countdown->Timer().setDays(d);
        countdown->Timer().setHours(h);
        countdown->Timer().setMinutes(n);
        countdown->Timer().setSeconds(s);
    }
};

// In mode 2 the bar is shown and each button reads "<amount> <first letter of the unit caption>
// :<sign>". The sign comes from the button's tag, so the tag "-1D" gives ":-", and the caption
// "Tage" changes the letter to T.
TEST_F(TimerToolbarTest, TimerModeShowsTheAmountsWithTheUnitLetterAndTheStepSign) {
    SetAmounts(12, 0, 5, 30);
    countdown->setMode(2);
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    EXPECT_TRUE(orv::IsShown(host.tbrTimerBar()));
    EXPECT_EQ(Button("DAmount"), "12 D :+");
    EXPECT_EQ(Button("HAmount"), "0 H :+");
    EXPECT_EQ(Button("NAmount"), "5 M :+");
    EXPECT_EQ(Button("SAmount"), "30 S :+");
    orv::setButtonTag(orv::ToolBarButton(host.tbrTimerBar(), "DAmount"), "-1D");
    countdown->Interval().setDaysCaption("Tage");
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    EXPECT_EQ(Button("DAmount"), "12 T :-");
    EXPECT_EQ(Button("Pause"), "Pause");
}

// An empty caption leaves a double space where the letter would go, and an empty tag leaves
// nothing after the colon. A non-ASCII caption contributes its whole first character.
TEST_F(TimerToolbarTest, AnEmptyCaptionOrTagLeavesItsCharacterOut) {
    countdown->Interval().setHoursCaption("");
    orv::setButtonTag(orv::ToolBarButton(host.tbrTimerBar(), "SAmount"), "");
    countdown->Interval().setMinutesCaption("Émile");  // the first character, not the first byte
    SetAmounts(0, 3, 1, 4);
    countdown->setMode(2);
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    EXPECT_EQ(Button("HAmount"), "3  :+");
    EXPECT_EQ(Button("NAmount"), "1 É :+");
    EXPECT_EQ(Button("SAmount"), "4 S :");
}

// Mode 1 hides the bar without rewriting the captions. Modes 0 and 3 neither show nor hide it, and
// they leave the captions as they were.
TEST_F(TimerToolbarTest, ModeOneHidesTheBarAndOtherModesChangeNothing) {
    SetAmounts(1, 1, 1, 1);
    countdown->setMode(2);
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    countdown->setMode(1);
    SetAmounts(9, 9, 9, 9);
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    EXPECT_FALSE(orv::IsShown(host.tbrTimerBar()));
    EXPECT_EQ(Button("DAmount"), "1 D :+");
    for (std::int16_t mode : {std::int16_t{0}, std::int16_t{3}}) {
        host.tbrTimerBar().show();
        countdown->setMode(mode);
        mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
        EXPECT_TRUE(orv::IsShown(host.tbrTimerBar())) << mode;
        EXPECT_EQ(Button("DAmount"), "1 D :+") << mode;
        host.tbrTimerBar().hide();
        mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
        EXPECT_FALSE(orv::IsShown(host.tbrTimerBar())) << mode;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// Removing one button raises exactly one "Element not found" box, and the remaining buttons are
// still captioned.
TEST_F(TimerToolbarTest, AMissingButtonIsReportedAndTheOthersAreWritten) {
    QAction& minutes = orv::ToolBarButton(host.tbrTimerBar(), "NAmount");
    host.tbrTimerBar().removeAction(&minutes);
    SetAmounts(2, 3, 4, 5);
    countdown->setMode(2);
    mc::ChangeTimerToolbar(host.tbrTimerBar(), *countdown);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(BeginsWith(boxes[0], "ChangeTimerToolbar 35601\r\nElement not found")) << boxes[0];
    EXPECT_EQ(Button("DAmount"), "2 D :+");
    EXPECT_EQ(Button("SAmount"), "5 S :+");
}

}  // namespace
