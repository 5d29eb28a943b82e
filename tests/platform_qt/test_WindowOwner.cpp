#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/qt/WindowOwner.h"

namespace {

// A top-level window, shown, transient for `owner` when there is one, kept above the others when
// `onTop`.
std::unique_ptr<QWidget> Window(QWidget* owner, bool onTop) {
    auto window = std::make_unique<QWidget>(nullptr, onTop ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window);
    window->winId();
    if (owner) window->windowHandle()->setTransientParent(owner->windowHandle());
    window->show();
    return window;
}

// The program's windows for the cases: the countdown window (kept above the others or not), the
// alarm window over it, the caption dialog over the alarm window (kept above the others as well),
// and Startup Options over the alarm window.
// Empties the event queue until nothing more comes (links that change once a closing is done).
void Settle() {
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
}

struct Desktop {
    std::unique_ptr<QWidget> viewer, alarm, caption, options;
};

// A new window opened from the window `opener` names belongs to the window `owner` names, whatever
// keeps itself above: one that lies in the normal layer is lifted over the alarm window (never over
// a dialog opened over it), one that lies above already keeps its own.
TEST(WindowOwner, ANewWindowBelongsToItsOpenerOrToTheAlarmWindowThatWouldCoverIt) {
    struct Case {
        const char* name;
        bool viewerOnTop, alarm, caption, options;
        std::function<QWidget*(Desktop&)> opener, owner;
    };
    const auto viewer = [](Desktop& d) { return d.viewer.get(); };
    const auto alarm = [](Desktop& d) { return d.alarm.get(); };
    const auto caption = [](Desktop& d) { return d.caption.get(); };
    const auto options = [](Desktop& d) { return d.options.get(); };
    const std::vector<Case> cases = {
        {"no alarm window", false, false, false, false, viewer, viewer},
        {"from the viewer under the alarm window", false, true, false, false, viewer, alarm},
        {"from the viewer, the caption dialog open over the alarm window", false, true, true, false, viewer, alarm},
        {"from the viewer kept above the others", true, true, false, false, viewer, viewer},
        {"from Startup Options over the alarm window", false, true, true, true, options, options},
        {"from the caption dialog", false, true, true, false, caption, caption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop d;
        d.viewer = Window(nullptr, c.viewerOnTop);
        if (c.alarm) d.alarm = Window(d.viewer.get(), true);
        if (c.caption) d.caption = Window(d.alarm.get(), true);
        if (c.options) d.options = Window(d.alarm.get(), false);
        EXPECT_EQ(platform::OwnerWindow(c.opener(d)), c.owner(d));
        // The link is set on the new window itself, and the window keeps no parent.
        QDialog opened(nullptr);
        platform::SetOwner(opened, c.opener(d));
        ASSERT_NE(opened.windowHandle(), nullptr);
        EXPECT_EQ(opened.windowHandle()->transientParent(), c.owner(d)->windowHandle());
        EXPECT_EQ(opened.parentWidget(), nullptr);
    }
}

// A window that keeps itself above the others (the alarm window), opened from the viewer while a
// modal dialog blocks the viewer, belongs to the newest modal dialog instead, which never blocks a
// window of its own (the window tests see it take the keyboard and its Ok button's click). Opened
// while no modal dialog blocks the viewer, it belongs to the viewer; a window of the normal layer
// is never moved onto a modal dialog.
TEST(WindowOwner, AWindowKeptAboveTheOthersBelongsToTheModalDialogThatWouldBlockIt) {
    struct Case {
        const char* name;
        Qt::WindowModality modality;  // of the dialog; NonModal: no dialog open
        bool dialogOfAnother;         // the dialog belongs to another window than the viewer
        bool onTop;                   // the new window keeps itself above the others
        bool toDialog;                // it belongs to the dialog, not to the viewer
    };
    const std::vector<Case> cases = {
        {"no dialog open", Qt::NonModal, false, true, false},
        {"a window modal dialog over the viewer", Qt::WindowModal, false, true, true},
        {"an application modal box", Qt::ApplicationModal, false, true, true},
        {"a window modal dialog of another window", Qt::WindowModal, true, true, false},
        {"a window of the normal layer", Qt::WindowModal, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = Window(nullptr, false);
        auto another = Window(nullptr, false);
        QDialog dialog(c.dialogOfAnother ? another.get() : viewer.get());
        if (c.modality != Qt::NonModal) {
            dialog.setWindowModality(c.modality);
            dialog.show();
        }
        QWidget alarm(nullptr, c.onTop ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window);
        platform::SetOwner(alarm, viewer.get());
        ASSERT_NE(alarm.windowHandle(), nullptr);
        EXPECT_EQ(alarm.windowHandle()->transientParent(), c.toDialog ? dialog.windowHandle() : viewer->windowHandle());
    }
}

// A window whose owner closes is linked to the nearest window still shown that its owner belonged
// to (help opened from Startup Options over the alarm window stays over the alarm window); one
// kept above the others that a modal dialog still open would block then belongs to that dialog.
TEST(WindowOwner, AWindowWhoseOwnerClosesBelongsToTheWindowItsOwnerBelongedTo) {
    auto viewer = Window(nullptr, false);
    auto alarm = Window(viewer.get(), true);
    auto options = std::make_unique<QDialog>(viewer.get());
    platform::SetOwner(*options, viewer.get());
    options->show();
    ASSERT_EQ(options->windowHandle()->transientParent(), alarm->windowHandle());
    QWidget help(nullptr, Qt::Dialog);
    platform::SetOwner(help, options.get());
    help.show();
    ASSERT_EQ(help.windowHandle()->transientParent(), options->windowHandle());
    options->hide();
    options.reset();
    Settle();
    EXPECT_EQ(help.windowHandle()->transientParent(), alarm->windowHandle()) << "help, once Startup Options closed";

    // The alarm window rang over a box that a modal dialog opened: when the box closes, the alarm
    // window belongs to the dialog, which would block it as a window of the viewer.
    alarm.reset();
    QDialog dialog(viewer.get());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    auto box = std::make_unique<QDialog>(&dialog);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    QWidget ringing(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    platform::SetOwner(ringing, viewer.get());
    ringing.show();
    ASSERT_EQ(ringing.windowHandle()->transientParent(), box->windowHandle());
    box->hide();
    box.reset();
    Settle();
    EXPECT_EQ(ringing.windowHandle()->transientParent(), dialog.windowHandle()) << "the alarm window, once the box closed";
}

// While a window modal dialog is open, a window it blocks that takes the keyboard (a click on it
// does so) hands it on to the dialog; a window of the dialog's own and a window it does not block
// keep it.
TEST(KeyboardKeeper, AWindowTheModalDialogBlocksHandsTheKeyboardOnToIt) {
    platform::KeepKeyboardOnModalWindow();
    QWidget viewer;
    viewer.show();
    QDialog options(&viewer);
    options.setWindowModality(Qt::WindowModal);
    options.show();
    QWidget help(nullptr, Qt::Dialog);
    help.winId();
    help.windowHandle()->setTransientParent(options.windowHandle());
    help.show();
    QWidget other;
    other.show();
    const auto focusAfter = [](QWidget& clicked) {
        clicked.windowHandle()->requestActivate();
        // Activation travels through the window system's queue, and the keeper's answer after it:
        // the queue is emptied until the focus stays where it is.
        for (int round = 0; round < 20; ++round) {
            const QWindow* before = QGuiApplication::focusWindow();
            QApplication::processEvents();
            if (round > 0 && QGuiApplication::focusWindow() == before) break;
        }
        return QGuiApplication::focusWindow();
    };
    EXPECT_EQ(focusAfter(viewer), options.windowHandle()) << "the window it blocks";
    EXPECT_EQ(focusAfter(help), help.windowHandle()) << "a window of its own";
    EXPECT_EQ(focusAfter(other), other.windowHandle()) << "a window it does not block";
    EXPECT_EQ(focusAfter(viewer), options.windowHandle()) << "the window it blocks, again";
}

}  // namespace
