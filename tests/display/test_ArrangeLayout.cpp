/*
 * Tests mc::ArrangeLayout, which places each panel of a countdown host in twips from the
 * countdown's layout number, caption position and logo setting, and reads the panels' visibility
 * without changing it. The fixture sets layout 1, caption position 1 and a shown logo before
 * Attach. The area laid out is 9000 x 6000 twips, or 600 x 400 pixels at 15 twips a pixel.
 * Failures show up as boxes collected by TakeBoxes. A change of layout number, a change of caption
 * position or a resize of the host runs the layout again.
 */
#include <QApplication>

#include "EngineFixture.h"

#include "display/modCountdown.h"

namespace mc = orv::modCountdown;
using testhost::EngineTest;

namespace {

class ArrangeLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        countdown->setViewFormat(1);
        countdown->setIntervalPosition(1);
        countdown->AdvertiserLogo().setVisible(true);
        Attach();
    }
};

TEST_F(ArrangeLayoutTest, PlacesThePanelsOfTheHostInTwips) {
    mc::ArrangeLayout(host);
    // 0.66f widened to double is 0.660000026..., so the image takes 5940.000236 of the 9000 twips,
    // not 5940; the expected values below carry that excess.
    EXPECT_DOUBLE_EQ(host.c1eImage().Width(), static_cast<double>(0.66f) * 9000);
    EXPECT_NEAR(host.c1eImage().Width(), 5940.000236, 1e-6);
    EXPECT_NEAR(host.c1eEventDate().Top(), 1200.000018, 1e-6);
    EXPECT_NEAR(host.C1EIntervalCaption(1).Left(), 7164.000249, 1e-6);
    // Six units of 400 twips stack down from 2400, so unit 6 starts at 2400 + 5 × 400, and the
    // logo row at 4800 fills the last 1200 twips.
    EXPECT_EQ(host.C1EIntervalsLeft(6).Top(), 4400);
    EXPECT_NEAR(host.c1eAdvertiserLogo().Top(), 4800.000072, 1e-6);
    // and in pixels at 15 twips a pixel
    EXPECT_EQ(host.c1eImage().geometry(), QRect(0, 0, 396, 400));
    // 2400 twips is pixel 160. The number starts at the image's right edge, pixel 396, and its
    // caption at 7164 twips, pixel 478, runs 122 pixels to the right side at 600.
    EXPECT_EQ(host.C1EIntervalsLeft(1).geometry(), QRect(396, 160, 82, 27));
    EXPECT_EQ(host.C1EIntervalCaption(1).geometry(), QRect(478, 160, 122, 27));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ArrangeLayoutTest, AShownStatusBarOrToolBarTakesItsHeight) {
    host.StatusBar1().show();  // 22 pixels: 330 twips
    mc::ArrangeLayout(host);
    // 6000 less the status bar's 330 twips.
    EXPECT_DOUBLE_EQ(host.c1eImage().Height(), 5670);
    host.tbrTimerBar().show();  // 28 pixels: 420 twips
    mc::ArrangeLayout(host);
    EXPECT_DOUBLE_EQ(host.c1eImage().Height(), 5250);
    host.StatusBar1().hide();
    host.tbrTimerBar().hide();
    mc::ArrangeLayout(host);
    EXPECT_DOUBLE_EQ(host.c1eImage().Height(), 6000);
}

TEST_F(ArrangeLayoutTest, ReadsTheVisibilityOfThePanelsAndNeverChangesIt) {
    host.c1eEventCaption().setVisible(false);
    host.C1EIntervalsLeft(2).setVisible(false);
    host.C1EIntervalCaption(3).setVisible(false);
    mc::ArrangeLayout(host);
    EXPECT_FALSE(host.c1eEventCaption().Visible());
    EXPECT_FALSE(host.C1EIntervalsLeft(2).Visible());
    EXPECT_FALSE(host.C1EIntervalCaption(3).Visible());
    // A hidden number does not hide its caption; each flag stays as the test set it.
    EXPECT_TRUE(host.C1EIntervalCaption(2).Visible());
    // the date has the header alone; five units share the block
    EXPECT_EQ(host.c1eEventDate().Top(), 0);
    EXPECT_NEAR(host.c1eEventDate().Height(), 2400.0000357, 1e-6);
    EXPECT_NEAR(host.C1EIntervalsLeft(1).Height(), 480.0000072, 1e-6);
    // The five shown units share 2400 twips at 480 each; hidden unit 2 takes no room, so unit 3
    // follows unit 1 at 2400 + 480.
    EXPECT_EQ(host.C1EIntervalsLeft(3).Top(), 2880);
}

TEST_F(ArrangeLayoutTest, TheModelsLogoSettingChoosesTheRowNotThePanel) {
    host.c1eAdvertiserLogo().setVisible(false);
    mc::ArrangeLayout(host);
    // The panel's own flag leaves the logo row at 1200 twips.
    EXPECT_NEAR(host.c1eAdvertiserLogo().Height(), 1200.000018, 1e-6);
    countdown->AdvertiserLogo().setVisible(false);
    mc::ArrangeLayout(host);
    EXPECT_EQ(host.c1eAdvertiserLogo().Height(), 0);
    // Once the row is gone, its 1200 twips join the block's 2400, and six units share 3600 twips
    // at 600 each.
    EXPECT_NEAR(host.C1EIntervalsLeft(1).Height(), 600.0000238, 1e-6);
}

TEST_F(ArrangeLayoutTest, AChangeOfLayoutOrCaptionPositionLaysTheHostOutAgain) {
    const int before = host.layoutPasses;
    countdown->setViewFormat(6);
    // The setter alone lays the host out, with no call to ArrangeLayout.
    EXPECT_EQ(host.layoutPasses, before + 1);
    EXPECT_EQ(host.c1eImage().Width(), 0);
    EXPECT_DOUBLE_EQ(host.c1eEventCaption().Width(), 9000);
    countdown->setIntervalPosition(2);
    EXPECT_EQ(host.layoutPasses, before + 2);
    // Caption position 2 puts the number 200 twips below its caption.
    EXPECT_NEAR(host.C1EIntervalsLeft(1).Top() - host.C1EIntervalCaption(1).Top(), 200, 1);
}

TEST_F(ArrangeLayoutTest, AHostWithoutACountdownGetsItsBoxesAndAZeroLayout) {
    host.m_clsCountdown.reset();
    host.c1eImage().Move(1, 2, 3, 4);
    mc::ArrangeLayout(host);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 3u);  // layout number, logo setting, caption position
    for (const auto& b : boxes) EXPECT_TRUE(BeginsWith(b, "ArrangeLayout 91\r\n")) << b;
    EXPECT_EQ(host.c1eImage().Width(), 0);
    // Without a countdown, every panel gets a zero rectangle, undoing the Move above.
    EXPECT_EQ(host.c1eImage().Top(), 0);
    host.setCountdown(countdown);
}

TEST_F(ArrangeLayoutTest, AHostWithoutItsPanelArraysStillPlacesTheOtherPanels) {
    host.lacksIntervalArrays = true;
    mc::ArrangeLayout(host);
    const auto boxes = TakeBoxes();
    // six failed visibility tests (which count as passed), then twelve failed placements of
    // four properties each
    ASSERT_EQ(boxes.size(), 6u + 12u * 4u);
    for (const auto& b : boxes) EXPECT_TRUE(BeginsWith(b, "ArrangeLayout 438\r\n")) << b;
    EXPECT_NEAR(host.c1eEventCaption().Left(), 5940.000236, 1e-6);
    EXPECT_NEAR(host.c1eAdvertiserLogo().Top(), 4800.000072, 1e-6);
    host.lacksIntervalArrays = false;
}

TEST_F(ArrangeLayoutTest, WritesTopLeftWidthAndHeightOneAtATime) {
    for (auto* p : host.Panels()) p->ResetWrites();
    mc::ArrangeLayout(host);
    // Top, Left, Width and Height are written one at a time, once each per pass.
    for (auto* p : host.Panels()) EXPECT_EQ(p->Writes().Geometry, 4);
    // a unit whose number is hidden is not moved at all
    host.C1EIntervalsLeft(4).setVisible(false);
    for (auto* p : host.Panels()) p->ResetWrites();
    mc::ArrangeLayout(host);
    EXPECT_EQ(host.C1EIntervalsLeft(4).Writes().Geometry, 0);
    EXPECT_EQ(host.C1EIntervalCaption(4).Writes().Geometry, 0);
    EXPECT_EQ(host.C1EIntervalCaption(5).Writes().Geometry, 4);
}

TEST_F(ArrangeLayoutTest, AStatusBarThatCannotBeReadTakesNoHeight) {
    host.lacksStatusBar = true;
    mc::ArrangeLayout(host);
    EXPECT_EQ(TakeBoxes().size(), 2u);  // the test fails (and counts as passed), then the height
    EXPECT_DOUBLE_EQ(host.c1eImage().Height(), 6000);
}

TEST_F(ArrangeLayoutTest, ResizingTheHostLaysItOutAgain) {
    host.show();
    // 800 x 600 pixels is 12000 x 9000 twips; processEvents delivers the resize that lays the host
    // out.
    host.resize(800, 600);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(host.c1eImage().Height(), 9000);
    EXPECT_NEAR(host.c1eImage().Width(), static_cast<double>(0.66f) * 12000, 1e-9);
    host.hide();
}

}  // namespace
