// The real orvane-viewer on templates made as a stranger's could be: a message list of one long
// line, a record with a long caption, a record of noise, a record whose numbers do not read, a
// caption holding control characters. The countdown shows after at most one box for each
// failure, a record that gives no event date rings no alarm, and the status export's tag block
// parses as XML whatever the caption holds; on the bare X server and under a window manager.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <set>

#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "platform/Text.h"
#include "stores/StatusExport.h"

namespace {

using namespace x11test;

// The title of the viewer's message boxes, and of its alarm window.
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kAlarmTitle = "Orvane Chronelle";

class TextsX11Test : public DesktopTest {
protected:
    fs::path MakeTemplate(const std::string& title, const std::function<void(templatebuilder::TemplateSpec&)>& adjust) {
        return BuildFixtureTemplate(title, WindowSpec(title + " Count", 1500, 1500, 9000, 6000), adjust);
    }

    // A message list member of the given bytes.
    fs::path ListFile(const std::string& name, const std::string& bytes) {
        const fs::path list = root / "lists" / name / "Messages.qmf";
        fs::create_directories(list.parent_path());
        std::ofstream(list, std::ios::binary) << bytes;
        return list;
    }

    // Starts the viewer on the template and answers its boxes as they come, until the window
    // titled `title` shows; the boxes' ids are kept in `boxes`. The window's id, or empty.
    std::string OpenAnsweringBoxes(Viewer& viewer, const std::string& title) {
        std::string id;
        WaitFor([&] {
            AnswerBoxes(viewer);
            id = viewer.WaitForWindow(title, 0s);
            return !id.empty();
        });
        return id;
    }

    void AnswerBoxes(Viewer& viewer) {
        for (const QString& w : viewer.VisibleWindows()) {
            if (x->Tool("xdotool", {"getwindowname", w}).value_or("") != kBoxTitle) continue;
            boxes.insert(w.toStdString());
            // Answered, and gone, before the next box is looked for.
            if (Focus(*x, w.toStdString()) && x->Tool("xdotool", {"key", "Return"})) viewer.WaitUntilGone(w.toStdString());
        }
    }

    // The window's pixels as the screen shows them.
    QImage WindowShot(const std::string& id) {
        const auto g = WindowGeometry(*x, id);
        if (!g) return {};
        return x->Screenshot(root / "shot.png").copy(g->x, g->y, g->width, g->height);
    }

    // The titles of the viewer's visible windows, for a failure's message.
    std::string Titles(Viewer& viewer) {
        std::string titles;
        for (const QString& w : viewer.VisibleWindows()) titles += "[" + x->Tool("xdotool", {"getwindowname", w}).value_or("?") + "] ";
        return titles;
    }

    std::set<std::string> boxes;
};

INSTANTIATE_TEST_SUITE_P(Desktops, TextsX11Test, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox),
                         DesktopName);

// A words-and-blanks text of about `bytes` bytes.
std::string Words(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "The countdown goes on, and on, to the event. ";
    return text;
}

// Each template opens with one box for what could not be read, and the countdown shows.
TEST_P(TextsX11Test, ALongMessageListOrCaptionCostsOneBoxAndTheCountdownShows) {
    struct Case {
        const char* title;
        std::function<void(templatebuilder::TemplateSpec&)> adjust;
        std::string window;  // the window's title
    };
    const Case cases[] = {
        {"TenMegabyteLine",
         [&](templatebuilder::TemplateSpec& s) { s.picture = ListFile("ten", "0/" + Words(10'000'000) + "\r\n"); },
         "TenMegabyteLine Count"},
        {"LongMessage",
         [&](templatebuilder::TemplateSpec& s) {
             s.picture = ListFile("long", "0/" + Words(40'000) + "\r\n1/Short\r\n");
         },
         "LongMessage Count"},
        {"TenMegabyteCaption",
         [](templatebuilder::TemplateSpec& s) {
             s.editRecord = [](const fs::path& record) {
                 templatebuilder::SetRecordValue(record, "EventCaption", Words(10'000'000));
             };
         },
         "Orvane Chronelle [TenMegabyteCaption]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        boxes.clear();
        const fs::path file = MakeTemplate(c.title, c.adjust);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = OpenAnsweringBoxes(viewer, c.window);
        EXPECT_FALSE(id.empty()) << "the countdown did not show; windows: " << Titles(viewer);
        AnswerBoxes(viewer);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(viewer.Terminate());
    }
}

// A record whose twelve numbers do not read, or whose twelve number lines are too short to hold
// their tags: one box names them, and the countdown shows with the record's caption.
TEST_P(TextsX11Test, ARecordWithLinesThatDoNotReadCostsOneBoxAndTheCountdownShows) {
    const char* const numbers[] = {"Top",      "Left",           "Width",      "Height",   "ViewFormat", "State",
                                   "CountdownId", "IntervalPosition", "CountDirection", "ImagePos", "ImageWidth",
                                   "ImageHeight"};
    struct Case {
        const char* title;
        std::string (*line)(const std::string& tag);
    };
    const Case cases[] = {
        {"TwelveNaN", [](const std::string& tag) { return "<" + tag + ">NaN</" + tag + ">"; }},
        {"TwelveShortLines", [](const std::string& tag) { return "<" + tag + ">"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        boxes.clear();
        const fs::path file = MakeTemplate(c.title, [&](templatebuilder::TemplateSpec& s) {
            s.editRecord = [&](const fs::path& record) {
                for (const char* tag : numbers) templatebuilder::SetRecordLine(record, tag, c.line(tag));
            };
        });
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = OpenAnsweringBoxes(viewer, std::string(c.title) + " Count");
        EXPECT_FALSE(id.empty()) << "the countdown did not show; windows: " << Titles(viewer);
        AnswerBoxes(viewer);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(viewer.Terminate());
    }
}

// A caption holding control characters, exported as the tag block: the countdown opens without
// a box and the export it writes parses as XML.
TEST_P(TextsX11Test, ACaptionWithControlCharactersIsExportedAsXmlThatParses) {
    if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    const fs::path exportFile = root / "status.xml";
    const std::string caption = "Control\x01" "Caption\x0B";
    const fs::path file = MakeTemplate("Controls", [&](templatebuilder::TemplateSpec& s) {
        // The record's writer writes a control character as a blank: the record is changed after.
        s.editRecord = [&](const fs::path& record) { templatebuilder::SetRecordValue(record, "EventCaption", caption); };
        s.customize = [&](orv::clsCountdown& c) {
            c.Counter().setSaveToFile(true);
            c.Counter().setSaveFileName(exportFile.string());
            c.Counter().setSaveFormat("6");
        };
    });
    fs::create_directories(home / "data" / "Orvane Chronelle");
    orv::ExportPathAllowance allowance(home / "data" / "Orvane Chronelle" / "State.ini");
    ASSERT_TRUE(allowance.Allow(orv::ExportFullPath(exportFile.string())));

    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = OpenAnsweringBoxes(viewer, caption);
    ASSERT_FALSE(id.empty()) << "the countdown did not show; windows: " << Titles(viewer);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(exportFile) && fs::file_size(exportFile) > 0; })) << "no export";
    const auto parsed = x->Tool("xmllint", {"--xpath", "string(/OrvaneChronelle/Countdown/EventCaption)",
                                            QString::fromStdString(exportFile.string())});
    ASSERT_TRUE(parsed) << "the export is not XML: " << platform::ReadFileBytes(exportFile);
    EXPECT_EQ(*parsed, "Control\uFFFDCaption\uFFFD");
    AnswerBoxes(viewer);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(viewer.Terminate());
}

// A record of noise: its box, then a countdown that claims no event, whose seconds pass without
// an alarm.
TEST_P(TextsX11Test, ARecordThatCannotBeReadRingsNoAlarm) {
    const fs::path file = MakeTemplate("Noise", [](templatebuilder::TemplateSpec& s) {
        s.editRecord = [](const fs::path& record) {
            std::string noise;
            for (int i = 0; i < 100; ++i) noise += static_cast<char>((i * 73 + 41) % 256);
            std::ofstream(record, std::ios::binary | std::ios::trunc) << noise;
        };
    });
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = OpenAnsweringBoxes(viewer, "Orvane Chronelle [Noise]");
    ASSERT_FALSE(id.empty()) << "the countdown did not show; windows: " << Titles(viewer);
    EXPECT_EQ(boxes.size(), 1u);
    // The window changes three times (its first paint may be one): ticks past the stand-in event
    // date have run.
    for (int change = 0; change < 3; ++change) {
        const QImage before = WindowShot(id);
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(WaitFor([&] {
            const QImage now = WindowShot(id);
            return !now.isNull() && now != before;
        })) << "the count did not move on";
    }
    EXPECT_TRUE(viewer.WaitForWindow(kAlarmTitle, 0s).empty()) << "the alarm rang";
    EXPECT_TRUE(viewer.Terminate());
}

}  // namespace
