// The real orvane-viewer as a screen reader hears it: its objects and their texts read through
// the at-spi bus, under the openbox window manager, as Orca reads them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>
#include <map>

#include "AtspiSession.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"

namespace {

using namespace x11test;
using atspitest::AtspiBus;
using atspitest::Object;

constexpr const char* kUnits[] = {"Years", "Months", "Days", "Hours", "Minutes", "Seconds"};

class AccessibilityX11Test : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (const std::string missing = atspitest::Missing(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
        if (!HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
        bus = std::make_unique<AtspiBus>(*x, home);
        ASSERT_TRUE(bus->Running()) << "the at-spi bus did not start";
    }

    // Starts the viewer on a template captioned "Kitchen Party" with its status bar, and waits
    // for its window and for its objects on the bus; the window's id.
    std::string Start(const SpecAdjust& adjust = {}) {
        templatebuilder::TemplateSpec spec;
        spec.caption = "Kitchen Party";
        spec.eventDate = platform::Date::FromParts(2101, 1, 1);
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
            return !atspitest::Where(tree, [](const Object& o) { return o.Name() == "Seconds" && !o.Text().empty(); }).empty();
        });
    }

    static std::vector<Object> Named(const std::vector<Object>& tree, const std::string& name) {
        return atspitest::Where(tree, [&](const Object& o) { return o.Name() == name; });
    }

    std::unique_ptr<WindowManager> wm;
    std::unique_ptr<AtspiBus> bus;
    std::unique_ptr<Viewer> viewer;
};

TEST_F(AccessibilityX11Test, EveryPanelThatShowsTextGivesItsText) {
    ASSERT_NE(Start(), "");
    const std::vector<Object> tree = CountdownTree();
    ASSERT_FALSE(tree.empty()) << "the viewer did not join the at-spi bus";

    const auto textOf = [&](const std::string& name) {
        const auto found = Named(tree, name);
        EXPECT_EQ(found.size(), 1u) << "objects named " << name;
        return found.size() == 1 ? found[0].Text() : std::string();
    };
    EXPECT_EQ(textOf("Event caption"), "Kitchen Party");
    EXPECT_NE(textOf("Event date").find("2101"), std::string::npos);
    for (const char* unit : kUnits) {
        const std::string number = textOf(unit);
        EXPECT_FALSE(number.empty()) << unit;
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) << unit << ": " << number;
    }
    std::vector<std::string> units;
    for (const Object& o : Named(tree, "Unit")) units.push_back(o.Text());
    for (const char* unit : kUnits) EXPECT_NE(std::find(units.begin(), units.end(), unit), units.end()) << unit;
    EXPECT_FALSE(textOf("Date").empty());
    EXPECT_FALSE(textOf("Time").empty());
}

}  // namespace
