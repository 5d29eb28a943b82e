// The timer tool bar of a viewer window in timer mode, on a fake clock: the buttons and the
// drop-down items as the user triggers them, and what the countdown then holds.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeySequence>
#include <QTimer>
#include <QStyle>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "CommandsFixture.h"
#include "display/ElasticPanel.h"
#include "display/StatusBarPanels.h"
#include "display/ToolBarButtons.h"
#include "model/clsCounter.h"
#include "model/clsTimer.h"
#include "fakes/TextFits.h"
#include "platform/Date.h"
#include "viewer/TimerToolbar.h"

namespace {

using namespace viewertest;

struct Step {
    enum Kind { Click, Menu, Advance, Tick } kind;
    std::string key;  // the button or the drop-down item
    int seconds = 0;
};
Step Click(const std::string& key) { return {Step::Click, key}; }
Step Menu(const std::string& key) { return {Step::Menu, key}; }
Step Advance(int seconds) { return {Step::Advance, {}, seconds}; }
Step Tick() { return {Step::Tick, {}}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<int> days;                    // the timer's days
    std::optional<std::int64_t> endAfterStart;  // the event date, seconds after the case began
    std::optional<bool> paused;
    std::string dCaption;     // the D button's caption ("" not checked)
    std::string dToolTip;     // the D button's tool tip ("" not checked)
    std::string pauseCaption; // the Pause button's caption ("" not checked)
    bool rings = false;       // the alarm rang during the steps
};

// The sequences, with what the countdown holds and what the bar shows after each.
const std::vector<Case>& Sequences() {
    static const std::vector<Case> cases = {
        {"a click on D adds a day", {Click("DAmount")}, 1, 86400, true, "1 D :+", "Add 1 Day", "", false},
        {"removing at zero stays zero, and every later click removes",
         {Click("DAmount"), Click("DAmount"), Menu("-1D"), Click("DAmount"), Click("DAmount")},
         0, 0, true, "0 D :-", "Remove 1 Day", "", false},
        {"adding again after removing", {Menu("-1D"), Menu("+1D"), Click("DAmount")}, 2, 2 * 86400, {}, "2 D :+",
         "Add 1 Day", "", false},
        {"start runs the timer from the full amount",
         {Click("HAmount"), Click("Start")}, 0, 3600, false, "", "", "Pause", false},
        {"start on a running timer starts it over",
         {Click("NAmount"), Click("Start"), Advance(20), Click("Start")}, {}, 20 + 60, false, "", "", "Pause", false},
        {"pause, ten seconds, pause moves the end ten seconds",
         {Click("DAmount"), Click("Start"), Click("Pause"), Advance(10), Click("Pause")},
         1, 86400 + 10, false, "", "", "Pause", false},
        {"clear on a running timer pauses it at zero",
         {Click("DAmount"), Click("SAmount"), Click("Start"), Advance(3), Click("Clear")},
         0, 3, true, "0 D :+", "", "Unpause", false},
        {"start at zero rings at the next tick", {Click("Start"), Advance(1), Tick()}, 0, 0, {}, "", "", "", true},
    };
    return cases;
}

class TimerToolbarTest : public CommandsTest {
protected:
    void OpenTimer() {
        templatebuilder::TemplateSpec spec;
        spec.mode = 2;
        Open(spec);
    }
    QAction& Button(const std::string& key) { return orv::ToolBarButton(window->tbrTimerBar(), key); }
    QAction& Item(const std::string& key) {
        for (QMenu* menu : window->tbrTimerBar().findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->objectName() == QString::fromStdString(key)) return *a;
        throw std::runtime_error("no drop-down item " + key);
    }
    // A fresh window in timer mode, the case's steps run on it; the clock's time at the start.
    platform::Date RunCase(const Case& c) {
        window.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        OpenTimer();
        relays.clear();
        const platform::Date start = clock.Now();
        for (const Step& s : c.steps) Run(s);
        return start;
    }
    void Run(const Step& s) {
        switch (s.kind) {
            case Step::Click: Button(s.key).trigger(); break;
            case Step::Menu: Item(s.key).trigger(); break;
            case Step::Advance: clock.Advance(s.seconds); break;
            case Step::Tick: window->Timer1_Timer(); break;
        }
    }
};

TEST_F(TimerToolbarTest, SequencesOfButtonsAndDropDownItems) {
    for (const Case& c : Sequences()) {
        SCOPED_TRACE(c.name);
        const platform::Date start = RunCase(c);
        orv::clsCountdown& cd = Countdown();
        if (c.days) {
            EXPECT_EQ(cd.Timer().Days(), *c.days);
        }
        if (c.endAfterStart) {
            EXPECT_EQ(cd.Counter().EventDate().Seconds() - start.Seconds(), *c.endAfterStart);
        }
        if (c.paused) {
            EXPECT_EQ(cd.Counter().IsPaused(), *c.paused);
        }
        if (!c.dToolTip.empty()) {
            EXPECT_EQ(Button("DAmount").toolTip().toStdString(), c.dToolTip);
        }
        EXPECT_EQ(Relayed("RingAlarm"), c.rings);
        EXPECT_FALSE(cd.Template().Dirty()) << "no tool bar command marks the template changed";
    }
}

// A started 5-minute timer measures five minutes of real time: the wall clock stepped an hour
// forward 5 s after the start, and back again later, neither rings it early nor adds an hour.
// The ticks read the clock 5 ms past the second; the steps are 3 ms short of an hour, as a real
// correction is rarely whole seconds.
TEST_F(TimerToolbarTest, AStartedTimerKeepsItsFiveMinutesAcrossStepsOfTheWallClock) {
    clock.SetMillisecond(5);
    OpenTimer();
    for (int i = 0; i < 5; ++i) Button("NAmount").trigger();
    Button("Start").trigger();
    relays.clear();
    orv::clsCounter& counter = Countdown().Counter();
    const auto left = [&] { return (counter.HoursLeft() * 60 + counter.MinutesLeft()) * 60 + counter.SecondsLeft(); };
    const auto tick = [&] {
        clock.Advance(1);
        window->Timer1_Timer();
    };
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(left(), 295);
    clock.StepMilliseconds(3600 * 1000 - 3);
    tick();
    EXPECT_EQ(left(), 294);
    EXPECT_FALSE(Relayed("RingAlarm"));
    for (int i = 0; i < 100; ++i) tick();
    clock.StepMilliseconds(-(3600 * 1000 - 3));
    tick();
    EXPECT_EQ(left(), 193);
    for (int elapsed = 107; elapsed < 299; ++elapsed) tick();
    EXPECT_FALSE(Relayed("RingAlarm"));
    EXPECT_EQ(left(), 1);
    tick();
    EXPECT_TRUE(Relayed("RingAlarm")) << "rings at five minutes";
}

// Amounts set while the timer is paused (after Clear, paused during a run, or waiting for Start
// since it was opened) are what its numbers show, however long the pause has lasted, and ending
// the pause runs exactly that: the alarm rings that many seconds later.
TEST_F(TimerToolbarTest, AmountsSetWhilePausedAreWhatTheTimerShowsAndRuns) {
    const struct {
        const char* name;
        std::vector<Step> toThePause;
        std::vector<Step> amounts;
        int shown;  // seconds
    } cases[] = {
        {"after Clear",
         {Click("NAmount"), Click("Start"), Advance(3), Tick(), Click("Clear"), Advance(11)},
         {Click("NAmount"), Click("SAmount")}, 61},
        {"paused during a run",
         {Click("NAmount"), Click("NAmount"), Click("Start"), Advance(3), Tick(), Click("Pause"), Advance(11)},
         {Click("SAmount")}, 121},
        {"waiting for Start since the opening", {Advance(11)}, {Click("NAmount"), Click("SAmount")}, 61},
    };
    // What the days, hours, minutes and seconds panels show, in seconds.
    const auto shown = [&] {
        std::int64_t seconds = 0;
        for (const auto& [unit, length] : {std::pair<std::int16_t, int>{3, 86400}, {4, 3600}, {5, 60}, {6, 1}})
            seconds += std::stoll(window->C1EIntervalsLeft(unit).Caption()) * length;
        return seconds;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        OpenTimer();
        for (const Step& s : c.toThePause) Run(s);
        ASSERT_TRUE(Countdown().Counter().IsPaused());
        for (const Step& s : c.amounts) Run(s);
        EXPECT_EQ(shown(), c.shown);
        clock.Advance(7);
        relays.clear();
        Button("Pause").trigger();
        ASSERT_FALSE(Countdown().Counter().IsPaused());
        for (int second = 1; second < c.shown; ++second) {
            Run(Advance(1));
            Run(Tick());
        }
        EXPECT_FALSE(Relayed("RingAlarm")) << "rang early";
        EXPECT_EQ(shown(), 1);
        Run(Advance(1));
        Run(Tick());
        EXPECT_TRUE(Relayed("RingAlarm")) << "rings when what was shown has run";
    }
}

// The captions come from the display engine's timer appliers, which the window's relays call.
TEST_F(TimerToolbarTest, TheButtonsShowTheAmountsTheCommandAndThePause) {
    for (const Case& c : Sequences()) {
        SCOPED_TRACE(c.name);
        RunCase(c);
        if (!c.dCaption.empty()) {
            EXPECT_EQ(orv::ButtonCaption(Button("DAmount")), c.dCaption);
        }
        if (!c.pauseCaption.empty()) {
            EXPECT_EQ(orv::ButtonCaption(Button("Pause")), c.pauseCaption);
        }
    }
}

TEST_F(TimerToolbarTest, HelpShowsOneBoxAndChangesNothing) {
    OpenTimer();
    Button("DAmount").trigger();
    const std::string timer = Countdown().Timer().SetString();
    const platform::Date end = Countdown().Counter().EventDate();
    notifier.clear();
    Button("Help").trigger();
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text,
              "To set the Timer amount click on the D H M or S.\r\n\r\n"
              "Click dropdown arrow to change from adding to removing interval by 1.\r\n\r\n"
              "Click Start to begin Timer");
    EXPECT_EQ(notifier.boxes[0].title, "");
    EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::None);
    EXPECT_EQ(Countdown().Timer().SetString(), timer);
    EXPECT_EQ(Countdown().Counter().EventDate(), end);
}

TEST_F(TimerToolbarTest, TheBarHoldsTheDesignsButtonsWithDropDownsOnTheAmounts) {
    OpenTimer();
    QToolBar& bar = window->tbrTimerBar();
    std::vector<std::string> keys;
    for (QAction* a : bar.actions()) keys.push_back(a->isSeparator() ? "|" + a->objectName().toStdString() : a->objectName().toStdString());
    EXPECT_EQ(keys, (std::vector<std::string>{"Start", "|", "Pause", "|Open", "DAmount", "HAmount", "NAmount",
                                              "SAmount", "|", "Clear", "Help"}));
    for (const char* key : {"DAmount", "HAmount", "NAmount", "SAmount"}) {
        auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&Button(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << key;
        ASSERT_NE(Button(key).menu(), nullptr);
        EXPECT_EQ(Button(key).menu()->actions().size(), 2) << key;
    }
    EXPECT_EQ(orv::ButtonTag(Button("SAmount")), "+1S");
    EXPECT_EQ(Item("-1N").text().toStdString(), "Remove 1 Minute");
}

// From the keyboard: the activated window gives the keyboard to the bar's first button, and Tab
// goes through the bar's buttons in their order, the status bar's commands, to the window itself
// and round again.
TEST_F(TimerToolbarTest, TabReachesEveryButtonOfTheShownBar) {
    OpenTimer();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QToolBar& bar = window->tbrTimerBar();
    const auto keyOf = [&](QWidget* focus) -> std::string {
        for (QAction* a : bar.actions())
            if (bar.widgetForAction(a) == focus) return a->objectName().toStdString();
        if (auto* panel = dynamic_cast<orv::StatusBarPanel*>(focus)) return panel->Key();
        return focus == window.get() ? "window" : "elsewhere";
    };
    std::vector<std::string> reached{keyOf(QApplication::focusWidget())};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(keyOf(QApplication::focusWidget()));
    }
    // After the bar the status bar's command panels: here the maker's site alone is shown.
    EXPECT_EQ(reached, (std::vector<std::string>{"Start", "Pause", "DAmount", "HAmount", "NAmount", "SAmount", "Clear",
                                                 "Help", std::string(orv::kMakerSite), "window", "Start"}));
}

// From the keyboard, as a drop-down button of a dialog: Down, Alt+Down and F4 open an amount
// button's menu, whose items then take the arrow keys; Enter presses any button, as Space does.
TEST_F(TimerToolbarTest, KeysOpenTheDropDownsAndEnterPressesTheFocusedButton) {
    OpenTimer();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QToolBar& bar = window->tbrTimerBar();
    QWidget* d = bar.widgetForAction(&Button("DAmount"));
    d->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(d->hasFocus());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } opening[] = {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}};
    for (const auto& k : opening) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        EXPECT_EQ(viewertest::MenuOpenedBy([&] { QTest::keyClick(d, k.key, k.modifiers); }), "DAmountMenu");
        EXPECT_EQ(window->focusWidget(), d) << "the button keeps the keyboard once its menu closes";
    }
    // A button without a drop-down opens nothing.
    QWidget* clear = bar.widgetForAction(&Button("Clear"));
    clear->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(viewertest::MenuOpenedBy([&] { QTest::keyClick(clear, Qt::Key_F4); }), "");

    // Enter, the keypad's Enter and Space each press the focused button: a day added each time.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)},
                                         std::pair{Qt::Key_Space, Qt::KeyboardModifiers()}})
        QTest::keyClick(d, key, modifiers);
    EXPECT_EQ(Countdown().Timer().Days(), 3);
    // Start, pressed by Enter, runs the timer.
    ASSERT_TRUE(Countdown().Counter().IsPaused());
    QTest::keyClick(bar.widgetForAction(&Button("Start")), Qt::Key_Return);
    EXPECT_FALSE(Countdown().Counter().IsPaused());
}

// Every caption the bar can show fits its button, and the whole bar stays inside a window 600
// pixels wide with no button pushed off its end: the largest amount of each unit that a date can
// give (the span from the first date there is to the last), with the add and the remove command,
// and both captions of the Pause button.
TEST_F(TimerToolbarTest, EveryCaptionFitsItsButtonInAWindow600PixelsWide) {
    OpenTimer();
    window->resize(600, 400);
    window->show();
    QToolBar& bar = window->tbrTimerBar();
    const std::int64_t days = platform::DateDiff(platform::DateUnit::Day, platform::Date::FromParts(100, 1, 1),
                                                 platform::Date::FromParts(9999, 12, 31));
    const auto largest = [](std::int64_t v) { return std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()); };
    const std::int64_t hours = largest(days * 24 + 23);
    const struct {
        const char* name;
        std::int64_t d, h, n, s;
    } amounts[] = {
        {"small amounts", 1, 2, 3, 4},
        {"the largest day count", days, 0, 0, 0},
        {"the largest count of every unit", days, hours, largest(hours * 60 + 59), largest(hours * 3600 + 3599)},
    };
    for (const auto& a : amounts) {
        for (const char* sign : {"-", "+"}) {
            for (const char* unit : {"D", "H", "N", "S"}) Item(std::string(sign) + "1" + unit).trigger();
            Countdown().Timer().ApplyString("=" + std::to_string(a.d) + "d" + std::to_string(a.h) + "h" +
                                            std::to_string(a.n) + "n" + std::to_string(a.s) + "s");
            for (int pause = 0; pause < 2; ++pause) {
                Button("Pause").trigger();
                QApplication::processEvents();
                SCOPED_TRACE(std::string(a.name) + ", " + sign + ", " + orv::ButtonCaption(Button("Pause")));
                EXPECT_EQ(orv::ButtonCaption(Button("DAmount")), std::to_string(a.d) + " D :" + sign);
                EXPECT_TRUE(fakes::Inside(bar, *window));
                for (QAction* action : bar.actions()) {
                    QWidget* widget = bar.widgetForAction(action);
                    ASSERT_NE(widget, nullptr);
                    EXPECT_FALSE(widget->isHidden()) << fakes::NameOf(*widget) << " went off the end of the bar";
                    EXPECT_TRUE(fakes::Inside(*widget, bar));
                    auto* button = qobject_cast<QToolButton*>(widget);
                    if (button == nullptr) continue;
                    // The caption's width, and the drop-down arrow beside it, within the button.
                    int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
                    if (button->popupMode() == QToolButton::MenuButtonPopup)
                        needed += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
                    EXPECT_LE(needed, button->width()) << button->text().toStdString();
                    EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
                }
            }
        }
    }
    // The largest amounts, for a person to look at.
    const QString folder = QString::fromUtf8(ORV_BUILD_DIR) + "/viewer-grabs";
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + "/timer-bar-largest-amounts.png"));
}

}  // namespace
