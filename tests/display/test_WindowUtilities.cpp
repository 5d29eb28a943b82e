// Topmost windows and window placement.
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "display/clsMoveForm.h"
#include "display/clsZTFormUtilities.h"
#include "display/modForm.h"

namespace {

// Each step sets or clears WindowStaysOnTopHint. Geometry and visibility must survive every step,
// including a repeated one.
TEST(Topmost, OnAndOffKeepThePlaceAndTheSize) {
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    const QRect place = window.geometry();
    struct Step {
        const char* name;
        void (*apply)(QWidget&);
        bool onTop;
    };
    const Step steps[] = {
        {"SetTopMost", [](QWidget& w) { orv::clsZTFormUtilities().SetTopMost(w); }, true},
        {"SetTopMost again", [](QWidget& w) { orv::clsZTFormUtilities().SetTopMost(w); }, true},
        {"UnSetTopMost", [](QWidget& w) { orv::clsZTFormUtilities().UnSetTopMost(w); }, false},
        {"UnSetTopMost again", [](QWidget& w) { orv::clsZTFormUtilities().UnSetTopMost(w); }, false},
        {"SetFormTopMost", [](QWidget& w) { orv::modForm::SetFormTopMost(w); }, true},
        {"UnSetFormTopMost", [](QWidget& w) { orv::modForm::UnSetFormTopMost(w); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply(window);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), s.onTop);
        EXPECT_EQ(window.geometry(), place);
        EXPECT_TRUE(window.isVisible());
    }
    // A hidden window stays hidden; a control's window is the one put on top.
    window.hide();
    QWidget child(&window);
    // Called on a child, SetTopMost puts the flag on the child's window without showing that
    // hidden window.
    orv::clsZTFormUtilities().SetTopMost(child);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.isVisible());
}

TEST(clsMoveForm, PlacementsInTheWorkArea) {
    QWidget form;
    // The tests count 15 twips per pixel, so the 12000 x 9000 twip edges below are 800 x 600
    // pixels.
    form.resize(200, 100);  // 3000 x 1500 twips
    struct Case {
        const char* name;
        float left, top;  // the work area's left and top edges, twips
        void (orv::clsMoveForm::*place)(QWidget&);
        QPoint expected;  // pixels
        const char* lastMove;
    };
    // Worked example: Center gives ((800-200)/2, (600-100)/2) = (300, 250). Left and Right use y
    // 500, the same as Bottom, and only Bottom records a last move.
    const Case cases[] = {
        {"Center", 0, 0, &orv::clsMoveForm::CenterForm, {300, 250}, ""},
        {"Top", 0, 0, &orv::clsMoveForm::TopForm, {300, 0}, ""},
        {"Bottom", 0, 0, &orv::clsMoveForm::BottomForm, {300, 500}, "bottom"},
        {"Left", 0, 0, &orv::clsMoveForm::LeftForm, {0, 500}, ""},
        {"Right", 0, 0, &orv::clsMoveForm::RightForm, {600, 500}, ""},
        {"CenterOfAnAreaBelowABar", 1500, 750, &orv::clsMoveForm::CenterForm, {350, 275}, ""},
        {"TopOfAnAreaBelowABar", 1500, 750, &orv::clsMoveForm::TopForm, {350, 50}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::clsMoveForm mover;
        mover.setWidth(12000);  // right edge, 800 pixels
        mover.setHeight(9000);  // bottom edge, 600 pixels
        mover.setLeft(c.left);
        mover.setTop(c.top);
        // The form starts at (7, 7) each time, so every expected position comes from the placement
        // and not from the previous case.
        form.move(7, 7);
        (mover.*c.place)(form);
        EXPECT_EQ(form.pos(), c.expected);
        EXPECT_EQ(form.size(), QSize(200, 100));
        EXPECT_EQ(mover.LastMove(), c.lastMove);
    }
}

// After BottomForm, MoveLast returns the form to (300, 500). "Top" matches no placement because
// case counts, so nothing moves, while "right" moves the form to (600, 500).
TEST(clsMoveForm, MoveLastRepeatsTheNamedPlacementExactly) {
    QWidget form;
    form.resize(200, 100);
    orv::clsMoveForm mover;
    mover.setWidth(12000);
    mover.setHeight(9000);
    mover.BottomForm(form);
    form.move(1, 1);
    mover.MoveLast(form);
    EXPECT_EQ(form.pos(), QPoint(300, 500));
    mover.setLastMove("Top");  // letter case counts
    form.move(1, 1);
    mover.MoveLast(form);
    EXPECT_EQ(form.pos(), QPoint(1, 1));
    mover.setLastMove("right");
    mover.MoveLast(form);
    EXPECT_EQ(form.pos(), QPoint(600, 500));
}

// Refresh stores the work area's right and bottom edges and its left edge, each in pixels times
// 15.
TEST(clsMoveForm, RefreshTakesTheScreensWorkArea) {
    QWidget form;
    orv::clsMoveForm mover;
    mover.Refresh(form);
    const QRect area = form.screen()->availableGeometry();
    EXPECT_FLOAT_EQ(mover.Width(), static_cast<float>((area.x() + area.width()) * 15));
    EXPECT_FLOAT_EQ(mover.Height(), static_cast<float>((area.y() + area.height()) * 15));
    EXPECT_FLOAT_EQ(mover.Left(), static_cast<float>(area.x() * 15));
}

}  // namespace
