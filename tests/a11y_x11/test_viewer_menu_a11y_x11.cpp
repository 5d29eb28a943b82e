// The countdown window's popup menu and the event caption dialog as a screen reader hears them
// through the at-spi bus, under openbox, driven from the keyboard: each check item of the menu
// tells whether it is ticked or not; the caption field gives its whole caption to a reader that
// reads it by the runs of its attributes or by the line at the caret; and no question about a
// text, at any offset up to its end, leaves the program without an answer.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "AtspiSession.h"
#include "AtspiTest.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"

namespace {

using namespace x11test;
using atspitest::AtspiBus;
using atspitest::EventRecorder;
using atspitest::FocusOn;
using atspitest::Told;
using atspitest::Object;

// A menu item as the reader is told of it when the keyboard reaches it: a command is a menu item,
// a check item a check box, checked or not.
struct MenuItem {
    const char* name;
    bool checkable;
    bool checked;
};

// The popup menu from the top, with the check marks of a first start in a fresh home: the window
// has its border, the rest is off.
constexpr MenuItem kMenu[] = {
    {"Startup Options", false, false},
    {"Demo Alarm", false, false},
    {"Change Layout", false, false},
    {"Change Interval", false, false},
    {"Show Border", true, true},
    {"All Fonts", false, false},
    {"Event Caption", false, false},
    {"Event Date & Time ...", false, false},
    {"Days are Weekdays", true, false},
    {"Show Timer Toolbar", true, false},
    {"Stay On Top", true, false},
    {"Launch at Start-Up", true, false},
    {"Close", false, false},
};

class MenuAccessibilityX11Test : public atspitest::AtspiX11Test {
protected:
    // Starts the viewer on a countdown with this caption, whose window then has the keyboard; the
    // window's id.
    std::string Start(const std::string& caption) {
        templatebuilder::TemplateSpec spec;
        spec.caption = caption;
        const fs::path file = BuildFixtureTemplate("Party", spec, {});
        viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())}, ORV_VIEWER,
                                          fs::path{}, bus->Environment());
        const std::string id = viewer->WaitForWindow(caption);
        if (id.empty()) {
            ADD_FAILURE() << "the countdown window did not show";
            return id;
        }
        EXPECT_TRUE(Focus(*x, id));
        return id;
    }

    // Opens the popup menu by the Menu key and moves down it to the item named `last`; what the
    // reader was told of each item on the way, the last one last. Each key goes once the item the
    // key before reached has been told.
    std::vector<QJsonObject> WalkMenuTo(EventRecorder& events, const std::string& window, const char* last) {
        std::vector<QJsonObject> told;
        const QStringList before = viewer->VisibleWindows();
        if (!x->Tool("xdotool", {"key", "Menu"}) || viewer->NewMenu(before, window).empty()) {
            ADD_FAILURE() << "no menu";
            return told;
        }
        for (const MenuItem& item : kMenu) {
            if (!x->Tool("xdotool", {"key", "Down"})) break;
            const auto focus = FocusOn(events, item.name);
            if (!focus) {
                ADD_FAILURE() << "the menu item \"" << item.name << "\" was not told; told: " << Told(events);
                break;
            }
            told.push_back(*focus);
            if (std::string(item.name) == last) break;
        }
        return told;
    }

    static bool Has(const QJsonObject& event, const char* state) {
        return event["states"].toArray().contains(QString::fromLatin1(state));
    }

    // Every question about the object's text at, before and after each offset up to its end was
    // answered.
    void ExpectEveryTextQuestionAnswered(const Object& o) {
        SCOPED_TRACE(o.Role() + " \"" + o.Name() + "\": \"" + o.Text() + "\"");
        const std::vector<QJsonObject> answers = bus->Boundaries(viewer->Pid(), o.Path());
        ASSERT_FALSE(answers.empty()) << "the client found no text";
        const QJsonObject& last = answers.back();
        ASSERT_FALSE(last.contains("error")) << "no answer to the text " << last["question"].toString().toStdString() << " offset "
                                             << last["offset"].toInt() << " by " << last["boundary"].toString().toStdString()
                                             << ": " << last["error"].toString().toStdString();
        // Every offset from the first character to the end, by 7 kinds of boundary, 3 questions.
        EXPECT_EQ(answers.size(), static_cast<std::size_t>(QString::fromStdString(o.Text()).size() + 1) * 7 * 3);
    }

    std::unique_ptr<Viewer> viewer;
};

// Down the whole menu: every check item is a check box, checked when ticked, so a reader says
// "not checked" for the others as it does in other programs' menus; the commands are menu items,
// and the submenu opens. Ticking one from the menu is told the next time the menu opens.
TEST_F(MenuAccessibilityX11Test, EveryCheckItemTellsWhetherItIsTicked) {
    const std::string window = Start("Menu Party");
    ASSERT_NE(window, "");
    EventRecorder events(*bus, viewer->Pid(), {"focus:"});
    ASSERT_TRUE(events.Ready());

    const std::vector<QJsonObject> told = WalkMenuTo(events, window, "Close");
    ASSERT_EQ(told.size(), std::size(kMenu));
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(kMenu[i].name);
        EXPECT_EQ(told[i]["role"].toString().toStdString(), kMenu[i].checkable ? "check box" : "menu item");
        EXPECT_EQ(Has(told[i], "checked"), kMenu[i].checked);
        EXPECT_TRUE(Has(told[i], "enabled"));
        EXPECT_TRUE(Has(told[i], "focused"));
    }

    // The submenu: Right opens it on its first item; Left closes it, Escape the menu.
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(AnswersPings(*x, window));
    ASSERT_EQ(WalkMenuTo(events, window, "All Fonts").size(), 6u);
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Right"}));
    const auto smaller = FocusOn(events, "Smaller");
    ASSERT_TRUE(smaller.has_value()) << "the submenu's first item was not told; told: " << Told(events);
    EXPECT_EQ((*smaller)["role"].toString().toStdString(), "menu item");
    ASSERT_TRUE(AnswersPings(*x, window));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Left"}));
    ASSERT_TRUE(AnswersPings(*x, window));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));

    // Return on "Days are Weekdays" ticks it; in the menu opened again it is checked.
    ASSERT_TRUE(AnswersPings(*x, window));
    ASSERT_EQ(WalkMenuTo(events, window, "Days are Weekdays").size(), 9u);
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    ASSERT_TRUE(AnswersPings(*x, window));
    const std::vector<QJsonObject> again = WalkMenuTo(events, window, "Days are Weekdays");
    ASSERT_EQ(again.size(), 9u);
    EXPECT_EQ(again.back()["role"].toString().toStdString(), "check box");
    EXPECT_TRUE(Has(again.back(), "checked"));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(viewer->Terminate());
}

// The caption dialog opened from the menu: the field that has the keyboard gives the whole
// caption, the caret after its last character; a reader that reads the field by the runs of its
// attributes, or by the line at the caret, reads the whole caption (not "The Next Centur"). Every
// question about its text is answered, at its end too.
TEST_F(MenuAccessibilityX11Test, TheCaptionFieldIsReadWhole) {
    for (const char* caption : {"The Next Century", "X", "Fête 2100"}) {
        SCOPED_TRACE(caption);
        const std::string window = Start(caption);
        ASSERT_NE(window, "");
        EventRecorder events(*bus, viewer->Pid(), {"focus:"});
        ASSERT_TRUE(events.Ready());
        ASSERT_EQ(WalkMenuTo(events, window, "Event Caption").size(), 7u);
        ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
        ASSERT_NE(viewer->WaitForWindow("Event Caption"), "") << "no caption dialog";
        const auto focus = events.Next([](const QJsonObject& e) {
            return e["type"].toString() == "focus:" && e["role"].toString() == "text";
        });
        ASSERT_TRUE(focus.has_value()) << "the caption field did not take the keyboard; told: " << Told(events);
        EXPECT_EQ((*focus)["name"].toString().toStdString(), "Event Caption");

        const auto isField = [](const Object& o) { return o.Role() == "text" && o.Name() == "Event Caption"; };
        const std::vector<Object> tree = bus->TreeWhen(viewer->Pid(), [&](const std::vector<Object>& t) {
            return !atspitest::Where(t, isField).empty();
        });
        const std::vector<Object> fields = atspitest::Where(tree, isField);
        ASSERT_EQ(fields.size(), 1u);
        const Object& field = fields[0];
        EXPECT_EQ(field.Text(), caption);
        EXPECT_EQ(field.Caret(), QString::fromUtf8(caption).size());
        EXPECT_EQ(field.TextOfRuns(), caption);
        EXPECT_EQ(field.CaretLine(), caption);
        // Each character where the field shows it, found again at its place.
        const std::vector<QRect> chars = field.Characters();
        ASSERT_EQ(chars.size(), static_cast<std::size_t>(QString::fromUtf8(caption).size()));
        for (std::size_t i = 0; i < chars.size(); ++i) {
            EXPECT_FALSE(chars[i].isEmpty()) << "character " << i;
            EXPECT_TRUE(field.Extents().contains(chars[i])) << "character " << i;
            if (i > 0) {
                EXPECT_GT(chars[i].left(), chars[i - 1].left()) << "character " << i;
            }
        }
        EXPECT_EQ(field.OffsetAtFirst(), 0);
        ExpectEveryTextQuestionAnswered(field);

        viewer->SendTerminate();
        ASSERT_TRUE(viewer->WaitForExit());
    }
}

// The texts the countdown window shows answer every question about them too: a reader that asks
// for the word at the end of a number is not left waiting while the countdown stops.
TEST_F(MenuAccessibilityX11Test, EveryPanelTextAnswersEveryQuestion) {
    ASSERT_NE(Start("Panel Party"), "");
    const std::vector<Object> tree = bus->TreeWhen(viewer->Pid(), [](const std::vector<Object>& t) {
        return !atspitest::Where(t, [](const Object& o) { return o.Name() == "Event caption" && !o.Text().empty(); }).empty();
    });
    const std::vector<Object> texts = atspitest::Where(tree, [](const Object& o) { return o.HasText() && !o.Text().empty(); });
    ASSERT_FALSE(texts.empty()) << "the viewer did not join the at-spi bus";
    for (const char* name : {"Event caption", "Event date", "Unit"}) {
        const auto named = atspitest::Where(texts, [&](const Object& o) { return o.Name() == name; });
        ASSERT_FALSE(named.empty()) << name;
        ExpectEveryTextQuestionAnswered(named[0]);
    }
    // And the program still runs: it answers the window manager.
    EXPECT_TRUE(AnswersPings(*x, viewer->WaitForWindow("Panel Party")));
    ASSERT_TRUE(viewer->Terminate());
}

}  // namespace
