/*
 * These tests cover the appliers that copy a countdown's interval and interval-caption settings
 * onto the host's six number panels and six unit caption panels. Setters on the countdown raise
 * the change events whose handlers are these appliers; other tests call an applier directly with a
 * host and an engine. The host's layoutPasses counts layout runs, each panel's Writes counts
 * property writes, and an engine's m_bLayoutDirty records that a layout happened. With
 * lacksIntervalArrays set, every panel-array access posts a box instead.
 */
#include "EngineFixture.h"
#include "display/modCountdown.h"

namespace mc = orv::modCountdown;
using testhost::EngineTest;

namespace {

class IntervalAppliersTest : public EngineTest {
protected:
    // The captions are set before Attach, so the first application already writes them. Days is
    // the only unit given a singular caption, and
    // TheAppliersPutThePluralBackWhichTheRefreshCorrects relies on it.
    void SetUp() override {
        countdown->setViewFormat(1);
        countdown->setIntervalPosition(1);
        auto& i = countdown->Interval();
        i.setYearsCaption("Years");
        i.setMonthsCaption("Months");
        i.setDaysCaption("Days");
        i.setDayCaption("Day");
        i.setHoursCaption("Hours");
        i.setMinutesCaption("Minutes");
        i.setSecondsCaption("Seconds");
        Attach();
    }
    // Zeroing every panel's write counters lets a test count only the writes of the call it makes
    // next.
    void ResetAllWrites() {
        for (auto* p : host.Panels()) p->ResetWrites();
    }
};

TEST_F(IntervalAppliersTest, AHiddenUnitHidesBothPanelsLaysOutAndIsStillStyled) {
    countdown->Interval().setBackColor(0x000000FF);
    countdown->IntervalCaption().setForeColor(0x0000FF00);
    const int passes = host.layoutPasses;
    countdown->Interval().setMonthsVisible(false);  // raises IntervalMonthsDataChanged
    EXPECT_FALSE(host.C1EIntervalsLeft(2).Visible());
    EXPECT_FALSE(host.C1EIntervalCaption(2).Visible());
    // Hiding a unit costs exactly one layout pass, and the hidden panels still receive the
    // colours.
    EXPECT_EQ(host.layoutPasses, passes + 1);
    EXPECT_EQ(host.C1EIntervalsLeft(2).BackColor(), 0x000000FF);
    EXPECT_EQ(host.C1EIntervalCaption(2).ForeColor(), 0x0000FF00);
    EXPECT_EQ(host.C1EIntervalCaption(2).Caption(), "Months");
    // five units share the block now
    EXPECT_NEAR(host.C1EIntervalsLeft(1).Height(), static_cast<double>(0.6f) * 6000 / 5, 1e-9);
}

// The first call brings the panels into line, so the second has nothing to change. Visibility is
// still written once to each panel and a layout still runs, while caption and style are compared
// first and left unwritten.
TEST_F(IntervalAppliersTest, AUnitApplierWithNothingToChange) {
    mc::IntervalHoursDataChanged(host, host.engine);
    ResetAllWrites();
    host.engine.m_bLayoutDirty = false;
    const int passes = host.layoutPasses;
    mc::IntervalHoursDataChanged(host, host.engine);
    EXPECT_EQ(host.layoutPasses, passes + 1);
    EXPECT_TRUE(host.engine.m_bLayoutDirty);
    for (auto* p : {&host.C1EIntervalsLeft(4), &host.C1EIntervalCaption(4)}) {
        EXPECT_EQ(p->Writes().Visible, 1);
        EXPECT_EQ(p->Writes().Caption, 0);
        EXPECT_EQ(p->Writes().Style, 0);
    }
}

// An empty font name and a zero size leave the panel's own font as it is. A size equal to the
// panel's causes no style write. A panel changed to 10 afterwards is put back to the setting's 12.
TEST_F(IntervalAppliersTest, FontRulesOfTheNumberPanels) {
    auto& number = host.C1EIntervalsLeft(3);
    number.setFontName("Courier");
    number.setFontsize(12);
    mc::IntervalDaysDataChanged(host, host.engine);  // Font empty and Fontsize 0, as on a new countdown
    EXPECT_EQ(number.FontName(), "Courier");
    EXPECT_EQ(number.Fontsize(), 12.0f);
    countdown->Interval().setFontsize(12);
    number.ResetWrites();
    mc::IntervalDaysDataChanged(host, host.engine);
    EXPECT_EQ(number.Writes().Style, 0);
    number.setFontsize(10);
    mc::IntervalDaysDataChanged(host, host.engine);
    EXPECT_EQ(number.Fontsize(), 12.0f);
}

// The unit caption panels ignore the Interval font, even though it differs from the new caption
// font.
TEST_F(IntervalAppliersTest, CaptionPanelsTakeTheirFontFromTheCaptionSettingsAlone) {
    countdown->Interval().setFont("Verdana");
    for (std::int16_t i = 1; i <= 6; ++i) host.C1EIntervalCaption(i).setFontName("Verdana");
    countdown->IntervalCaption().setFont("Tahoma");  // raises IntervalsDataChanged
    for (std::int16_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(host.C1EIntervalCaption(i).FontName(), "Tahoma") << i;
        EXPECT_EQ(host.C1EIntervalsLeft(i).FontName(), "Verdana") << i;
    }
}

// The applier writes the plural caption as set, even with one day left. Only UpdateIntervals picks
// the singular "Day" for a count of 1.
TEST_F(IntervalAppliersTest, TheAppliersPutThePluralBackWhichTheRefreshCorrects) {
    countdown->Counter().setDaysLeft(1);
    mc::UpdateIntervals(host);
    EXPECT_EQ(host.C1EIntervalCaption(3).Caption(), "Day");
    countdown->Interval().setDaysCaption("Days!");  // raises IntervalDaysDataChanged
    EXPECT_EQ(host.C1EIntervalCaption(3).Caption(), "Days!");
    mc::UpdateIntervals(host);
    EXPECT_EQ(host.C1EIntervalCaption(3).Caption(), "Day");
}

// Only unit 1's Appearance is consulted. When it already shows a border, or holds 3, setting the
// border changes no panel, so unit 4 keeps its 0 throughout.
TEST_F(IntervalAppliersTest, BordersAreDecidedOnTheFirstElement) {
    host.C1EIntervalsLeft(1).setAppearance(1);
    host.C1EIntervalsLeft(4).setAppearance(0);
    countdown->Interval().setBorder(true);  // raises IntervalsDataChanged
    EXPECT_EQ(host.C1EIntervalsLeft(4).Appearance(), 0);
    host.C1EIntervalsLeft(1).setAppearance(3);
    countdown->Interval().setBorder(false);
    EXPECT_EQ(host.C1EIntervalsLeft(1).Appearance(), 3);
    EXPECT_EQ(host.C1EIntervalsLeft(4).Appearance(), 0);
}

// The Interval border reaches the number panels only. The caption panels go to 0, and turning the
// Interval border on does not give them a border.
TEST_F(IntervalAppliersTest, NumbersAndCaptionsTakeTheirOwnBorders) {
    for (std::int16_t i = 1; i <= 6; ++i) host.C1EIntervalCaption(i).setAppearance(1);
    countdown->Interval().setBorder(true);
    for (std::int16_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(host.C1EIntervalsLeft(i).Appearance(), 1) << i;
        EXPECT_EQ(host.C1EIntervalCaption(i).Appearance(), 0) << i;
    }
}

// One group applier gives seven layout passes. The last test counts six unit appliers run within
// it, together with seven layout passes.
TEST_F(IntervalAppliersTest, OneGroupApplierLaysOutSevenTimes) {
    const int passes = host.layoutPasses;
    mc::IntervalsDataChanged(host, host.engine);
    EXPECT_EQ(host.layoutPasses, passes + 7);
    EXPECT_TRUE(host.engine.m_bLayoutDirty);
}

TEST_F(IntervalAppliersTest, EveryPanelGetsItsBackColourFromTheUnitAppliers) {
    countdown->Interval().setBackColor(0x00ABCDEF);
    countdown->IntervalCaption().setBackColor(0x00123456);
    for (std::int16_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(host.C1EIntervalsLeft(i).BackColor(), 0x00ABCDEF) << i;
        EXPECT_EQ(host.C1EIntervalCaption(i).BackColor(), 0x00123456) << i;
    }
}

TEST_F(IntervalAppliersTest, TheLayoutFlagBelongsToItsEngine) {
    mc::DisplayEngine other;
    host.engine.m_bLayoutDirty = false;
    // The applier sets the flag on the engine it is handed, not on the host's own engine.
    mc::IntervalYearsDataChanged(host, other);
    EXPECT_TRUE(other.m_bLayoutDirty);
    EXPECT_FALSE(host.engine.m_bLayoutDirty);
}

// Each box is sorted by its opening text: the group applier's own, a unit applier's bare code, or
// the layout's. Any other box fails the test.
TEST_F(IntervalAppliersTest, AHostWithoutItsPanelArraysGetsABoxPerAccessAndGoesOn) {
    host.lacksIntervalArrays = true;
    host.engine.m_bLayoutDirty = false;
    mc::IntervalsDataChanged(host, host.engine);
    const auto boxes = TakeBoxes();
    int own = 0, units = 0, layout = 0;
    for (const auto& b : boxes) {
        if (BeginsWith(b, "IntervalsDataChanged 438\r\n")) ++own;
        else if (BeginsWith(b, "438\r\n")) ++units;
        else if (BeginsWith(b, "ArrangeLayout 438\r\n")) ++layout;
        else ADD_FAILURE() << b;
    }
    // its own: the back colour test and write, four border tests and their 24 writes
    EXPECT_EQ(own, 2 + 4 + 24);
    // each unit applier: caption test and write, two visibility writes, 12 style tests and writes
    EXPECT_EQ(units, 6 * (2 + 2 + 12 + 12));
    // each layout pass: six visibility tests, then four property writes to each of twelve panels
    EXPECT_EQ(layout, 7 * (6 + 12 * 4));
    // Even though every panel access failed, the layout still ran and marked the engine dirty.
    EXPECT_TRUE(host.engine.m_bLayoutDirty);
    // The flag is cleared, so the host reaches its panel arrays again.
    host.lacksIntervalArrays = false;
}

}  // namespace
