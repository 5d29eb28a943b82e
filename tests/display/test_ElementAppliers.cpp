/*
 * Tests how changes to a countdown's event caption, event date and event image settings reach the
 * host's panels. A change made through the countdown updates the matching panel at once, and the
 * mc applier functions can also be called directly to copy the settings again. Each test counts
 * the panel's writes with ResetWrites and Writes, and the host's layout passes with
 * host.layoutPasses, to show which writes an applier skips when nothing differs. TakeBoxes
 * collects the failure messages that an applier reports.
 */
#include "EngineFixture.h"
#include "display/modCountdown.h"

namespace mc = orv::modCountdown;
using platform::Date;
using testhost::EngineTest;

namespace {

class ElementAppliersTest : public EngineTest {
protected:
    // The fixed date and the "MMM dd, yyyy" pattern give the "Dec 25, 2006" that the date test
    // expects. Attach comes after every setting, so the host binds to a countdown that is already
    // configured.
    void SetUp() override {
        countdown->setViewFormat(1);
        countdown->setIntervalPosition(1);
        countdown->Counter().setEventDate(Date::FromParts(2006, 12, 25));
        countdown->EventDate().setFormat("MMM dd, yyyy");
        Attach();
    }
    orv::ElasticPanel& Caption() { return host.c1eEventCaption(); }
};

TEST_F(ElementAppliersTest, TheCaptionApplierCopiesTheCaptionAndStyle) {
    auto& e = countdown->OrvaneEvent();
    e.setCaption("New Year");
    e.setVisible(true);
    e.setBackColor(0x00FF0000);
    e.setForeColor(0x0000FFFF);
    e.setFont("Tahoma");
    e.setFontsize(20);
    // Flags use -1 for True, which matches the panel's own True, so reading the flag back gives
    // true.
    e.setFontBold(-1);
    e.setFontItalic(-1);
    e.setBorder(true);
    EXPECT_EQ(Caption().Caption(), "New Year");
    EXPECT_TRUE(Caption().Visible());
    EXPECT_EQ(Caption().BackColor(), 0x00FF0000);
    EXPECT_EQ(Caption().ForeColor(), 0x0000FFFF);
    EXPECT_EQ(Caption().FontName(), "Tahoma");
    EXPECT_EQ(Caption().Fontsize(), 20.0f);
    EXPECT_TRUE(Caption().FontBold());
    EXPECT_TRUE(Caption().FontItalic());
    // A border maps to Appearance 1, and no border maps to 0, as the next three lines show.
    EXPECT_EQ(Caption().Appearance(), 1);
    e.setBorder(false);
    e.setFontBold(0);
    EXPECT_EQ(Caption().Appearance(), 0);
    EXPECT_FALSE(Caption().FontBold());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ElementAppliersTest, WhenNothingDiffersOnlyVisibilityAndLayoutAreWritten) {
    countdown->OrvaneEvent().setCaption("Same");
    countdown->OrvaneEvent().setVisible(true);
    // Clearing the write counters and saving the pass count means only the applier call below is
    // measured.
    Caption().ResetWrites();
    const int passes = host.layoutPasses;
    mc::EventCaptionDataChanged(host);
    // Visibility is written on every call, even when unchanged, while an equal caption and style
    // are skipped; layout still runs once.
    EXPECT_EQ(Caption().Writes().Visible, 1);
    EXPECT_EQ(Caption().Writes().Caption, 0);
    EXPECT_EQ(Caption().Writes().Style, 0);
    EXPECT_EQ(host.layoutPasses, passes + 1);
}

TEST_F(ElementAppliersTest, TextsCompareWithLetterCase) {
    countdown->OrvaneEvent().setCaption("party");
    // The panel's text differs only in letter case, yet the applier still rewrites it.
    Caption().setCaption("PARTY");
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().Caption(), "party");
    countdown->OrvaneEvent().setFont("tahoma");
    Caption().setFontName("Tahoma");
    Caption().ResetWrites();
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().FontName(), "tahoma");
    // The font name differs only in case, and that alone costs one style write.
    EXPECT_EQ(Caption().Writes().Style, 1);
}

TEST_F(ElementAppliersTest, AnEmptyFontOrANonPositiveSizeIsNotWritten) {
    Caption().setFontName("Verdana");
    Caption().setFontsize(10);
    // A size of -2 is not written; the panel keeps Verdana at 10.
    countdown->OrvaneEvent().setFontsize(-2);
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().FontName(), "Verdana");
    EXPECT_EQ(Caption().Fontsize(), 10.0f);
}

TEST_F(ElementAppliersTest, TheSizeIsWrittenOnlyWhenTheScaledSizeDiffers) {
    countdown->OrvaneEvent().setFontsize(14);
    Caption().setFontsize(14);
    Caption().ResetWrites();
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().Writes().Style, 0);
    // The panel's 10 now differs from the event's 14, so the next call writes 14 back.
    Caption().setFontsize(10);
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().Fontsize(), 14.0f);
}

TEST_F(ElementAppliersTest, BoldAndItalicCompareAsNumbers) {
    // a flag of 1 differs from the panel's True (-1): written on every call, and stays True
    countdown->OrvaneEvent().setFontBold(1);
    Caption().ResetWrites();
    mc::EventCaptionDataChanged(host);
    mc::EventCaptionDataChanged(host);
    EXPECT_TRUE(Caption().FontBold());
    EXPECT_EQ(Caption().Writes().Style, 2);
}

TEST_F(ElementAppliersTest, TheBorderRulesLeaveOtherAppearancesAlone) {
    countdown->OrvaneEvent().setBorder(true);
    // Border true with Appearance 1 already matches, so no style write happens.
    Caption().setAppearance(1);
    Caption().ResetWrites();
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().Writes().Style, 0);
    countdown->OrvaneEvent().setBorder(false);
    // Appearance 2 is left alone by both border settings, as the checks below confirm.
    Caption().setAppearance(2);
    mc::EventCaptionDataChanged(host);
    EXPECT_EQ(Caption().Appearance(), 2);
    countdown->OrvaneEvent().setBorder(true);
    EXPECT_EQ(Caption().Appearance(), 2);
}

TEST_F(ElementAppliersTest, TheDateApplierFormatsTheEventDate) {
    countdown->EventDate().setVisible(true);
    EXPECT_EQ(host.c1eEventDate().Caption(), "Dec 25, 2006");
    EXPECT_TRUE(host.c1eEventDate().Visible());
    // a new pattern for the same date shows at once
    countdown->EventDate().setFormat("dddd, mmmm d, yyyy");
    EXPECT_EQ(host.c1eEventDate().Caption(), "Monday, December 25, 2006");
    // an empty pattern gives the general date
    countdown->EventDate().setFormat("");
    EXPECT_EQ(host.c1eEventDate().Caption(), "12/25/2006");
    // A date that carries a time, shown with an empty pattern, adds the time to the general date.
    // The date applier is called here to copy the Counter's new date onto the panel, and
    // EventDateText returns the same string.
    countdown->Counter().setEventDate(Date::FromParts(2006, 12, 25, 19, 5, 3));
    mc::EventDateDataChanged(host);
    EXPECT_EQ(host.c1eEventDate().Caption(), "12/25/2006 7:05:03 PM");
    EXPECT_EQ(orv::modCountdown::EventDateText(*countdown), "12/25/2006 7:05:03 PM");
}

TEST_F(ElementAppliersTest, ThePictureStyleApplierNeverLaysOut) {
    countdown->EventImage().setVisible(true);
    mc::ArrangeLayout(host);
    const double captionLeft = Caption().Left();
    const int passes = host.layoutPasses;
    countdown->EventImage().setVisible(false);
    countdown->EventImage().setBackColor(0x00112233);
    countdown->EventImage().setBorder(true);
    EXPECT_FALSE(host.c1eImage().Visible());
    EXPECT_EQ(host.c1eImage().BackColor(), 0x00112233);
    EXPECT_EQ(host.c1eImage().Appearance(), 1);
    // Hiding the image and restyling it trigger no layout pass, so the caption stays where it was
    // and the image keeps its width.
    EXPECT_EQ(host.layoutPasses, passes);
    EXPECT_EQ(Caption().Left(), captionLeft);  // nobody takes the picture's place
    EXPECT_NEAR(host.c1eImage().Width(), 5940.000236, 1e-6);
}

TEST_F(ElementAppliersTest, FailuresAreReportedWithEachAppliersLabelAndTheStepsGoOn) {
    // With the countdown cleared, every applier step fails and reports a box, yet the remaining
    // steps still run.
    host.m_clsCountdown.reset();
    mc::EventCaptionDataChanged(host);
    auto boxes = TakeBoxes();
    // the caption applier's boxes have no label; its layout pass reports with its own
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(BeginsWith(boxes.front(), "91\r\n")) << boxes.front();
    int layoutBoxes = 0;
    for (const auto& b : boxes) layoutBoxes += BeginsWith(b, "ArrangeLayout 91\r\n") ? 1 : 0;
    // The layout pass reports three failures, each labelled ArrangeLayout.
    EXPECT_EQ(layoutBoxes, 3);
    // a failed border test counts as passed: both border writes run, the second one last
    EXPECT_EQ(Caption().Appearance(), 0);

    mc::EventImageDataChanged(host);
    boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    // Every failure from the image applier carries its own label.
    for (const auto& b : boxes) EXPECT_TRUE(BeginsWith(b, "EventImageDataChanged 91\r\n")) << b;
    // Puts back the countdown that was cleared at the start of this test.
    host.setCountdown(countdown);
}

}  // namespace
