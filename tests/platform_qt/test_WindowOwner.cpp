#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include "platform/qt/WindowOwner.h"

namespace {

// A top-level window, shown, transient for `owner` when there is one, kept above the others when
// `onTop`.
std::unique_ptr<QWidget> Window(QWidget* owner, bool onTop) {
    auto window = std::make_unique<QWidget>(nullptr, onTop ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Window);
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

// The window with the keyboard once the event queue has been emptied until it stays there.
QWindow* SettledFocus() {
    for (int round = 0; round < 20; ++round) {
        const QWindow* before = QGuiApplication::focusWindow();
        QApplication::processEvents();
        if (round > 0 && QGuiApplication::focusWindow() == before) break;
    }
    return QGuiApplication::focusWindow();
}

// Gives `clicked` the keyboard as a click does, and returns the window that has it once the keeper
// has answered.
QWindow* FocusAfterActivating(QWidget& clicked) {
    clicked.windowHandle()->requestActivate();
    // Activation travels through the window system's queue, and the keeper's answer after it:
    // the queue is emptied until the focus stays where it is.
    return SettledFocus();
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
        bool dialogOfItsOwn = false;  // the dialog belongs to the new window (it never blocks it)
    };
    const std::vector<Case> cases = {
        {"no dialog open", Qt::NonModal, false, true, false},
        {"a window modal dialog over the viewer", Qt::WindowModal, false, true, true},
        {"an application modal box", Qt::ApplicationModal, false, true, true},
        {"a window modal dialog of another window", Qt::WindowModal, true, true, false},
        {"a window of the normal layer", Qt::WindowModal, false, false, false},
        {"an application modal box of its own", Qt::ApplicationModal, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = Window(nullptr, false);
        auto another = Window(nullptr, false);
        QWidget alarm(nullptr, c.onTop ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Window);
        alarm.winId();
        QDialog dialog(c.dialogOfItsOwn ? nullptr : c.dialogOfAnother ? another.get() : viewer.get());
        if (c.dialogOfItsOwn) {
            dialog.winId();
            dialog.windowHandle()->setTransientParent(alarm.windowHandle());
        }
        if (c.modality != Qt::NonModal) {
            dialog.setWindowModality(c.modality);
            dialog.show();
        }
        platform::SetOwner(alarm, viewer.get());
        ASSERT_NE(alarm.windowHandle(), nullptr);
        EXPECT_EQ(alarm.windowHandle()->transientParent(), c.toDialog ? dialog.windowHandle() : viewer->windowHandle());
    }
}

// A window whose owner closes is linked to the nearest window still shown that its owner belonged
// to (help opened from Startup Options over the alarm window stays over the alarm window), never to
// a window off the screen, also when its owner and the window its owner belonged to close in the
// same turn of the event loop (a box and the modal dialog that opened it). One kept above the
// others that a modal dialog still open would block then belongs to that dialog; a modal dialog of
// its own never blocks it.
TEST(WindowOwner, AWindowWhoseOwnerClosesBelongsToTheWindowItsOwnerBelongedTo) {
    // The windows of a case by name, made by the case's own steps; they go in the reverse order.
    class Windows {
    public:
        ~Windows() {
            while (!list_.empty()) list_.pop_back();
        }
        // The window of that name; null when it has gone or never came.
        QWidget* operator[](const std::string& name) const {
            for (const auto& [n, w] : list_)
                if (n == name) return w.get();
            return nullptr;
        }
        void Add(const std::string& name, std::unique_ptr<QWidget> window) { list_.emplace_back(name, std::move(window)); }
        void Hide(const std::string& name) { operator[](name)->hide(); }
        void Delete(const std::string& name) {
            for (auto& [n, w] : list_)
                if (n == name) w.reset();
        }

    private:
        std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> list_;
    };
    struct Case {
        const char* name;
        std::function<void(Windows&)> open;
        std::vector<std::string> closing;  // closed (hidden and deleted) in one turn, in this order
        std::string window, owner;         // the window looked at, and the window it belongs to then
    };
    // A dialog of `parent` with this modality, shown, its owner set as the program sets it.
    const auto modal = [](Windows& w, const char* name, const char* parent, Qt::WindowModality modality) {
        auto dialog = std::make_unique<QDialog>(w[parent]);
        dialog->setWindowModality(modality);
        platform::SetOwner(*dialog, w[parent]);
        dialog->show();
        w.Add(name, std::move(dialog));
    };
    // The alarm window, opened from `opener` as the program opens it.
    const auto ringing = [](Windows& w, const char* opener) {
        auto alarm = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        platform::SetOwner(*alarm, w[opener]);
        alarm->show();
        w.Add("ringing", std::move(alarm));
    };
    // A window of the normal layer transient for `owner`, shown.
    const auto normal = [](Windows& w, const char* name, const char* owner) { w.Add(name, Window(w[owner], false)); };
    const std::vector<Case> cases = {
        {"help, once Startup Options closed",
         [&](Windows& w) {
             w.Add("viewer", Window(nullptr, false));
             w.Add("alarm", Window(w["viewer"], true));
             auto options = std::make_unique<QDialog>(w["viewer"]);
             platform::SetOwner(*options, w["viewer"]);
             options->show();
             ASSERT_EQ(options->windowHandle()->transientParent(), w["alarm"]->windowHandle());
             w.Add("options", std::move(options));
             auto help = std::make_unique<QWidget>(nullptr, Qt::Dialog);
             platform::SetOwner(*help, w["options"]);
             help->show();
             ASSERT_EQ(help->windowHandle()->transientParent(), w["options"]->windowHandle());
             w.Add("help", std::move(help));
         },
         {"options"}, "help", "alarm"},
        // The alarm window rang over a box that a modal dialog opened: when the box closes, the
        // alarm window belongs to the dialog, which would block it as a window of the viewer.
        {"the alarm window, once the box closed",
         [&](Windows& w) {
             w.Add("viewer", Window(nullptr, false));
             modal(w, "dialog", "viewer", Qt::WindowModal);
             modal(w, "box", "dialog", Qt::ApplicationModal);
             ringing(w, "viewer");
             ASSERT_EQ(w["ringing"]->windowHandle()->transientParent(), w["box"]->windowHandle());
         },
         {"box"}, "ringing", "dialog"},
        {"the alarm window, once the box and its dialog closed together",
         [&](Windows& w) {
             w.Add("viewer", Window(nullptr, false));
             modal(w, "dialog", "viewer", Qt::WindowModal);
             modal(w, "box", "dialog", Qt::ApplicationModal);
             ringing(w, "viewer");
             ASSERT_EQ(w["ringing"]->windowHandle()->transientParent(), w["box"]->windowHandle());
         },
         {"box", "dialog"}, "ringing", "viewer"},
        // The window its owner belonged to is off the screen already: it passes over that one.
        {"the alarm window, the window under its owner hidden",
         [&](Windows& w) {
             w.Add("viewer", Window(nullptr, false));
             normal(w, "hidden", "viewer");
             normal(w, "owner", "hidden");
             w.Hide("hidden");
             ringing(w, "owner");
             ASSERT_EQ(w["ringing"]->windowHandle()->transientParent(), w["owner"]->windowHandle());
         },
         {"owner"}, "ringing", "viewer"},
        // A box opened over the alarm window belongs to it: it blocks the viewer, not the alarm
        // window, which passes to the viewer.
        {"the alarm window, a box of its own open",
         [&](Windows& w) {
             w.Add("viewer", Window(nullptr, false));
             normal(w, "owner", "viewer");
             ringing(w, "owner");
             ASSERT_EQ(w["ringing"]->windowHandle()->transientParent(), w["owner"]->windowHandle());
             auto box = std::make_unique<QDialog>(nullptr);
             box->setWindowModality(Qt::ApplicationModal);
             platform::SetOwner(*box, w["ringing"]);
             box->show();
             ASSERT_EQ(box->windowHandle()->transientParent(), w["ringing"]->windowHandle());
             w.Add("box", std::move(box));
         },
         {"owner"}, "ringing", "viewer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Windows w;
        c.open(w);
        if (HasFatalFailure()) return;
        for (const std::string& name : c.closing) w.Hide(name);
        for (const std::string& name : c.closing) w.Delete(name);
        Settle();
        ASSERT_NE(w[c.window]->windowHandle(), nullptr);
        EXPECT_EQ(w[c.window]->windowHandle()->transientParent(), w[c.owner]->windowHandle());
    }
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
    const auto focusAfter = [](QWidget& clicked) { return FocusAfterActivating(clicked); };
    EXPECT_EQ(focusAfter(viewer), options.windowHandle()) << "the window it blocks";
    EXPECT_EQ(focusAfter(help), help.windowHandle()) << "a window of its own";
    EXPECT_EQ(focusAfter(other), other.windowHandle()) << "a window it does not block";
    EXPECT_EQ(focusAfter(viewer), options.windowHandle()) << "the window it blocks, again";
}

// The alarm window, a tool window kept above the others that a window switcher leaves out, is
// reached through the windows it covers: one of them that takes the keyboard (the window switcher
// or a click gives it) hands it on to the alarm window, or to the window over it that had it last.
// A window over it, another window kept above the others (the caption dialog opened before it) and
// a modal dialog that blocks it keep the keyboard. As it closes, the keyboard goes back to the
// window that had it last besides it and the windows it covers.
TEST(KeyboardKeeper, AWindowKeptReachableTakesTheKeyboardFromTheWindowsItCovers) {
    platform::KeepKeyboardOnModalWindow();
    auto viewer = Window(nullptr, false);
    auto other = Window(nullptr, false);
    auto caption = Window(viewer.get(), true);
    ASSERT_EQ(FocusAfterActivating(*caption), caption->windowHandle());
    QWidget alarm(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    platform::KeepReachableByKeyboard(alarm);
    alarm.winId();
    alarm.windowHandle()->setTransientParent(viewer->windowHandle());
    alarm.show();
    ASSERT_EQ(FocusAfterActivating(alarm), alarm.windowHandle());
    // A dialog opened over it later: it takes the keyboard as it opens.
    auto over = Window(&alarm, true);
    over->hide();
    struct Case {
        const char* name;
        QWidget* opened;  // shown first, when not null
        QWidget* clicked;
        QWidget* expected;
    };
    const std::vector<Case> cases = {
        {"the window it belongs to", nullptr, viewer.get(), &alarm},
        {"a window of the normal layer", nullptr, other.get(), &alarm},
        {"a window over it", over.get(), over.get(), over.get()},
        {"the window it belongs to, a window over it having had the keyboard", nullptr, viewer.get(), over.get()},
        {"itself", nullptr, &alarm, &alarm},
        {"another window kept above the others", nullptr, caption.get(), caption.get()},
        {"the window it belongs to, the window over it still open", nullptr, viewer.get(), over.get()},
    };
    for (const Case& c : cases) {
        if (c.opened) c.opened->show();
        EXPECT_EQ(FocusAfterActivating(*c.clicked), c.expected->windowHandle()) << c.name;
    }

    // A window modal dialog opened over it (Startup Options) blocks it and the viewer.
    QDialog options(viewer.get());
    options.setWindowModality(Qt::WindowModal);
    options.winId();
    options.windowHandle()->setTransientParent(alarm.windowHandle());
    options.show();
    EXPECT_EQ(FocusAfterActivating(*viewer), options.windowHandle()) << "a modal dialog over it";
    options.hide();
    over->hide();
    EXPECT_EQ(FocusAfterActivating(*viewer), alarm.windowHandle()) << "once the windows over it closed";

    // It closes with the keyboard: the caption dialog had it last. A window it covered that the
    // window manager then gives the keyboard hands it on to the caption dialog, until the user
    // presses a key there.
    alarm.hide();
    EXPECT_EQ(SettledFocus(), caption->windowHandle()) << "once it closed";
    EXPECT_EQ(FocusAfterActivating(*viewer), caption->windowHandle()) << "the viewer, before the user's key";
    QTest::keyClick(caption->windowHandle(), Qt::Key_A);
    EXPECT_EQ(FocusAfterActivating(*viewer), viewer->windowHandle()) << "the viewer, once it closed and a key was pressed";

    // Shown again over the caption dialog, and closed as its Ok closes it: the keyboard goes back
    // before it goes off the screen, and stays there while it goes.
    ASSERT_EQ(FocusAfterActivating(*caption), caption->windowHandle());
    alarm.show();
    ASSERT_EQ(FocusAfterActivating(alarm), alarm.windowHandle());
    platform::ReturnKeyboardBeforeClosing(alarm);
    EXPECT_EQ(SettledFocus(), caption->windowHandle()) << "handed back as it closes";
    alarm.hide();
    EXPECT_EQ(SettledFocus(), caption->windowHandle()) << "once it closed after handing back";
    // The window manager gives the keyboard of the window that went to the window it belonged to,
    // after the caption dialog had it: it goes on to the caption dialog.
    EXPECT_EQ(FocusAfterActivating(*viewer), caption->windowHandle()) << "the viewer, after handing back";
}

}  // namespace
