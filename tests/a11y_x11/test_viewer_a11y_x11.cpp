// The real orvane-viewer as a screen reader hears it: its objects and their texts read through
// the at-spi bus, under the openbox window manager, as Orca reads them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "AtspiSession.h"
#include "AtspiTest.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"

namespace {

using namespace x11test;
using atspitest::AtspiBus;
using atspitest::Object;

// The units of the count. A unit reads "Minute" beside 1 and "Minutes" beside any other number,
// so which one shows depends on the moment the test runs.
constexpr const char* kUnits[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

bool IsUnit(const std::string& name, const std::string& unit) { return name == unit || name == unit + "s"; }
bool IsUnit(const QString& name, const std::string& unit) { return IsUnit(name.toStdString(), unit); }

class AccessibilityX11Test : public atspitest::AtspiX11Test {
protected:
    // Starts the viewer on the demo countdown captioned "Kitchen Party", whose status bar shows
    // the date and time, and waits for its window; the window's id.
    std::string Start(const SpecAdjust& adjust = {}) {
        templatebuilder::TemplateSpec spec = templatebuilder::DemoSpec(fs::path(ORV_SOURCE_DIR) / "data");
        spec.caption = "Kitchen Party";
        const fs::path file = BuildFixtureTemplate("Party", spec, adjust);
        viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())}, ORV_VIEWER,
                                          fs::path{}, bus->Environment());
        const std::string id = viewer->WaitForWindow("Kitchen Party");
        EXPECT_NE(id, "") << "the countdown window did not show";
        return id;
    }

    // The objects of the viewer once its countdown shows, every number with its text.
    std::vector<Object> CountdownTree() {
        return bus->TreeWhen(viewer->Pid(), [](const std::vector<Object>& tree) {
            return !atspitest::Where(tree, [](const Object& o) { return IsUnit(o.Name(), "Second") && !o.Text().empty(); }).empty();
        });
    }

    static std::vector<Object> Named(const std::vector<Object>& tree, const std::string& name) {
        return atspitest::Where(tree, [&](const Object& o) { return o.Name() == name; });
    }
    // The number panel of a unit, named by the unit it shows beside it.
    static std::vector<Object> NumberOf(const std::vector<Object>& tree, const std::string& unit) {
        return atspitest::Where(tree, [&](const Object& o) { return IsUnit(o.Name(), unit); });
    }

    std::unique_ptr<Viewer> viewer;
};

// Every character of an object's text has a place on the screen inside the object and inside the
// window, and the reader finds the first character again at its place.
void ExpectPlacedInside(const Object& o, const QRect& window) {
    SCOPED_TRACE(o.Name() + " \"" + o.Text() + "\" " + QJsonDocument(o.json).toJson(QJsonDocument::Compact).toStdString());
    ASSERT_FALSE(o.Text().empty());
    const std::vector<QRect> chars = o.Characters();
    ASSERT_EQ(chars.size(), static_cast<std::size_t>(QString::fromStdString(o.Text()).size()));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (o.Text()[i] == ' ') continue;  // a blank where a line wraps may stand at the line's end
        EXPECT_FALSE(chars[i].isEmpty()) << "character " << i;
        EXPECT_TRUE(o.Extents().contains(chars[i])) << "character " << i;
    }
    EXPECT_FALSE(o.Range().isEmpty());
    EXPECT_TRUE(window.contains(o.Range()));
    EXPECT_EQ(o.OffsetAtFirst(), 0);
}

TEST_F(AccessibilityX11Test, EveryPanelThatShowsTextGivesItsTextAndTheScreenPlacesOfItsCharacters) {
    ASSERT_NE(Start(), "");
    const std::vector<Object> tree = CountdownTree();
    ASSERT_FALSE(tree.empty()) << "the viewer did not join the at-spi bus";

    const auto textOf = [&](const std::string& name) {
        const auto found = Named(tree, name);
        EXPECT_EQ(found.size(), 1u) << "objects named " << name;
        return found.size() == 1 ? found[0].Text() : std::string();
    };
    EXPECT_EQ(textOf("Event caption"), "Kitchen Party");
    EXPECT_EQ(textOf("Event date"), "January 1, 2101");
    std::vector<std::string> units;
    for (const Object& o : Named(tree, "Unit")) units.push_back(o.Text());
    for (const char* unit : kUnits) {
        const auto found = NumberOf(tree, unit);
        ASSERT_EQ(found.size(), 1u) << "number panels of " << unit;
        const std::string number = found[0].Text();
        EXPECT_FALSE(number.empty()) << unit;
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) << unit << ": " << number;
        // The unit shown is the one the number is named by, "Minute" only beside 1.
        EXPECT_EQ(found[0].Name(), std::string(unit) + (number == "1" ? "" : "s"));
        EXPECT_NE(std::find(units.begin(), units.end(), found[0].Name()), units.end()) << unit;
    }
    EXPECT_FALSE(textOf("Date").empty());
    EXPECT_FALSE(textOf("Time").empty());

    // Where they are: inside the window, each number on the line of its unit, left of it (a
    // screen reader's review of the window reads "74 Years").
    // The window: the application's child that bears its title.
    const auto frames = atspitest::Where(tree, [](const Object& o) {
        return o.json["path"].toArray().size() == 1 && o.Name() == "Kitchen Party";
    });
    ASSERT_EQ(frames.size(), 1u);
    const QRect window = frames[0].Extents();
    ASSERT_FALSE(window.isEmpty());
    for (const char* name : {"Event caption", "Event date", "Date", "Time"})
        for (const Object& o : Named(tree, name)) ExpectPlacedInside(o, window);
    const std::vector<Object> unitPanels = Named(tree, "Unit");
    for (const char* unit : kUnits) {
        const auto numbers = NumberOf(tree, unit);
        const auto unitsShown = atspitest::Where(unitPanels, [&](const Object& o) { return IsUnit(o.Text(), unit); });
        ASSERT_EQ(numbers.size(), 1u);
        ASSERT_EQ(unitsShown.size(), 1u);
        ExpectPlacedInside(numbers[0], window);
        ExpectPlacedInside(unitsShown[0], window);
        const QRect n = numbers[0].Range(), u = unitsShown[0].Range();
        EXPECT_TRUE(n.top() < u.bottom() && u.top() < n.bottom()) << unit << ": not on one line";
        EXPECT_LT(n.right(), u.left()) << unit;
    }
}

// The seconds are read again as they change: the number panel tells the text that went and the
// one that came, and the new one is what it then gives.
TEST_F(AccessibilityX11Test, TheSecondsTellEachNewText) {
    ASSERT_NE(Start(), "");
    ASSERT_FALSE(CountdownTree().empty()) << "the viewer did not join the at-spi bus";
    atspitest::EventRecorder events(*bus, viewer->Pid(), {"object:text-changed"});
    ASSERT_TRUE(events.Ready());
    const auto isSeconds = [](const QJsonObject& e) { return IsUnit(e["name"].toString(), "Second"); };
    const auto inserted = events.Next([&](const QJsonObject& e) {
        return isSeconds(e) && e["type"].toString() == "object:text-changed:insert";
    });
    ASSERT_TRUE(inserted.has_value()) << "no new text of the seconds was told";
    const QString text = (*inserted)["data"].toString();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ((*inserted)["detail1"].toInt(), 0);
    EXPECT_EQ((*inserted)["detail2"].toInt(), text.size());
    // The next second too, with what went before it.
    const auto removed = events.Next([&](const QJsonObject& e) {
        return isSeconds(e) && e["type"].toString() == "object:text-changed:delete";
    });
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ((*removed)["data"].toString(), text);
}

// The count can be learned without reviewing the screen: the window keeps the keyboard when it
// opens, and the screen reader is told so last (not the status bar's first command, which
// Tab reaches); the window's description, which Where Am I reads, is the count it shows.
TEST_F(AccessibilityX11Test, TheWindowHasTheFocusAndDescribesTheCount) {
    atspitest::EventRecorder events(*bus, 0, {"object:state-changed:focused"});
    ASSERT_TRUE(events.Ready());
    ASSERT_NE(Start(), "");
    const std::vector<Object> tree = CountdownTree();
    const auto window = atspitest::Where(tree, [](const Object& o) {
        return o.json["path"].toArray().size() == 1 && o.Name() == "Kitchen Party";
    });
    ASSERT_EQ(window.size(), 1u);
    const QRegularExpression count(
        "^\\d+ Years?, \\d+ Months?, \\d+ Days?, \\d+ Hours?, \\d+ Minutes?, \\d+ Seconds?$");
    EXPECT_TRUE(count.match(QString::fromStdString(window[0].Description())).hasMatch()) << window[0].Description();

    // The last object told to have the keyboard is the window.
    const auto lastFocused = [&] {
        std::string name;
        for (const QJsonObject& e : events.All())
            if (e["detail1"].toInt() == 1) name = e["name"].toString().toStdString();
        return name;
    };
    EXPECT_TRUE(WaitFor([&] { return lastFocused() == "Kitchen Party"; })) << "last focused: " << lastFocused();
}

}  // namespace
