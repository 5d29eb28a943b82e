// What a screen reader is told as the user changes the timer and the event date from the
// keyboard, through the at-spi bus of the real viewer under openbox. A press of a timer button
// shows a notification named by what it did, which a reader reads whole each time one shows. A
// step of a date or time field changes the field's value to a number not seen before, which is
// what makes a reader say the field's new text.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <optional>

#include "AtspiSession.h"
#include "AtspiTest.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"

namespace {

using namespace x11test;
using atspitest::EventRecorder;
using atspitest::Told;

class TimerAccessibilityX11Test : public atspitest::AtspiX11Test {
protected:
    // Starts the viewer on a countdown captioned "Timer Party" in the mode given (1 the event
    // date, at midnight of Jan 1, 2100; 2 the timer, of 5 minutes); its window's id.
    std::string Start(std::int16_t mode) {
        templatebuilder::TemplateSpec spec;
        spec.caption = "Timer Party";
        const fs::path file = BuildFixtureTemplate("Party", spec, [&](templatebuilder::TemplateSpec& s) {
            s.mode = mode;
            s.customize = [](orv::clsCountdown& c) { c.setTimerString("=0d0h5n0s"); };
        });
        viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())}, ORV_VIEWER,
                                          fs::path{}, bus->Environment());
        const std::string id = viewer->WaitForWindow("Timer Party");
        EXPECT_NE(id, "") << "the countdown window did not show";
        return id;
    }

    std::unique_ptr<Viewer> viewer;
};

// The next notification that shows, if it is named `words` and its parent lists it (a reader
// drops an event of an object that its parent does not list).
std::optional<QJsonObject> Notified(EventRecorder& events, const QString& words) {
    const std::optional<QJsonObject> shown = events.Next([](const QJsonObject& e) {
        return e["type"].toString() == "object:state-changed:showing" && e["detail1"].toInt() == 1 &&
               e["role"].toString() == "notification";
    });
    if (!shown) return std::nullopt;
    EXPECT_EQ((*shown)["name"].toString(), words);
    EXPECT_EQ((*shown)["atIndex"].toArray(), (QJsonArray{"notification", words})) << "its parent does not list it";
    return (*shown)["name"].toString() == words ? shown : std::nullopt;
}

// The timer tool bar from the keyboard: each press of an amount button, of Start, of Pause and of
// an amount's menu item says what it did, the same words again when pressed again.
TEST_F(TimerAccessibilityX11Test, EachPressOfATimerButtonIsSaid) {
    const std::string id = Start(2);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Focus(*x, id));
    // A reader listens to name changes too: they tell it that a name it keeps is old.
    EventRecorder events(*bus, viewer->Pid(), {"object:state-changed:showing", "object:property-change:accessible-name"});
    ASSERT_TRUE(events.Ready());
    // Start has the keyboard; Tab goes to Pause, then to the days' button.
    const struct {
        std::vector<const char*> keys;
        const char* said;
    } presses[] = {
        {{"Tab", "Tab", "Return"}, "Timer, 1 day, 0 hours, 5 minutes, 0 seconds"},
        {{"space"}, "Timer, 2 days, 0 hours, 5 minutes, 0 seconds"},
        {{"shift+Tab", "shift+Tab", "Return"}, "Timer started, 2 days, 0 hours, 5 minutes, 0 seconds"},
        {{"Return"}, "Timer started, 2 days, 0 hours, 5 minutes, 0 seconds"},
        {{"Tab", "Return"}, "Timer paused"},
        {{"Return"}, "Timer running"},
        // Down opens the days' menu, the next Down reaches its first item, the third its
        // second, which removes a day.
        {{"Tab", "Down", "Down", "Down", "Return"}, "Timer, 1 day, 0 hours, 5 minutes, 0 seconds"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.said);
        for (const char* key : press.keys) Press(id, key);
        ASSERT_TRUE(Notified(events, press.said).has_value()) << "not said; told: " << Told(events);
    }
    ASSERT_TRUE(viewer->Terminate());
}

// The event date dialog: every step of the date's or the time's field by Up or Down gives the
// field that has the keyboard a new value, with the field's new text; not only the first.
TEST_F(TimerAccessibilityX11Test, EveryStepOfTheDateDialogsFieldsIsSaid) {
    const std::string id = Start(1);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Focus(*x, id));
    const QStringList before = viewer->VisibleWindows();
    ASSERT_TRUE(x->Tool("xdotool", {"key", "shift+F10"}));
    ASSERT_FALSE(viewer->NewMenu(before, id).empty()) << "no menu";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "t"}));
    const std::string dialog = viewer->WaitForWindow("Event Date & Time");
    ASSERT_FALSE(dialog.empty()) << "no date dialog";
    EventRecorder events(*bus, viewer->Pid(), {"object:property-change:accessible-value", "object:value-changed"});
    ASSERT_TRUE(events.Ready());
    // The date field has the keyboard at its month; Tab goes from part to part, then to the time
    // field's hour.
    const struct {
        const char* key;
        const char* text;
    } steps[] = {{"Up", "Feb 1, 2100"},     {"Up", "Mar 1, 2100"}, {"Up", "Apr 1, 2100"},
                 {"Down", "Mar 1, 2100"},   {"Tab", nullptr},       // to the day
                 {"Up", "Mar 2, 2100"},     {"Up", "Mar 3, 2100"},  {"Tab", nullptr},  // to the year
                 {"Tab", nullptr},                                                     // to the hour
                 {"Up", "01:00:00 AM"},     {"Up", "02:00:00 AM"}, {"Down", "01:00:00 AM"}};
    std::optional<double> last;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " to " + (step.text ? step.text : "the next part"));
        Press(dialog, step.key);
        if (step.text == nullptr) continue;
        const std::optional<QJsonObject> changed = events.Next([&](const QJsonObject& e) {
            return e["role"].toString() == "spin button" && e["states"].toArray().contains(QStringLiteral("focused")) &&
                   e["text"].toString() == step.text;
        });
        ASSERT_TRUE(changed.has_value()) << "no new value; told: " << Told(events);
        ASSERT_TRUE((*changed)["value"].isDouble()) << "the field has no value";
        const double value = (*changed)["value"].toDouble();
        if (last) {
            EXPECT_NE(value, *last) << "the same value as the step before: a reader says nothing";
        }
        last = value;
    }
    ASSERT_TRUE(viewer->Terminate());
}

}  // namespace
