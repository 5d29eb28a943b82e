// The viewer's help window and open dialog as a screen reader hears them through the at-spi bus,
// under openbox: as the keyboard moves from link to link, or from file to file, the reader is told
// that the keyboard is on an object named by that link or file.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <fstream>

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

class DialogAccessibilityX11Test : public atspitest::AtspiX11Test {
protected:
    std::unique_ptr<Viewer> viewer;
};

// Tab and Shift+Tab in a help page: each link the keyboard reaches is an object of the link role,
// named by the link's text, that has the keyboard.
TEST_F(DialogAccessibilityX11Test, EachHelpLinkIsToldAsTheKeyboardReachesIt) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Help Party";
    const fs::path file = BuildFixtureTemplate("Party", spec, {});
    viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())}, ORV_VIEWER,
                                      fs::path{}, bus->Environment());
    const std::string id = viewer->WaitForWindow("Help Party");
    ASSERT_FALSE(id.empty()) << "the countdown window did not show";
    // Startup Options from the popup menu, then its "&Orvane Help", which shares Alt+O with the
    // button before it: the second Alt+O moves to it.
    const QStringList before = viewer->VisibleWindows();
    ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}));
    ASSERT_FALSE(viewer->NewMenu(before, id).empty()) << "no menu";
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Down", "Return"}));
    const std::string options = viewer->WaitForWindow("Startup Options");
    ASSERT_FALSE(options.empty());
    ASSERT_TRUE(Focus(*x, options));
    for (const char* key : {"alt+o", "alt+o", "space"}) Press(options, key);
    const std::string help = viewer->WaitForWindow("Orvane Chronelle Help");
    ASSERT_FALSE(help.empty()) << "no help window";
    ASSERT_TRUE(Focus(*x, help));

    EventRecorder events(*bus, viewer->Pid(), {"focus:"});
    ASSERT_TRUE(events.Ready());
    // The search line has the keyboard; Tab takes it to the page, the next ones from link to link
    // of the contents page's first line: "Contents | Index | Search".
    Press(help, "Tab");
    ASSERT_TRUE(FocusOn(events, "Help page")) << "the page did not take the keyboard";
    const struct {
        const char* key;
        const char* link;
    } moves[] = {{"Tab", "Contents"}, {"Tab", "Index"}, {"shift+Tab", "Contents"}};
    for (const auto& move : moves) {
        SCOPED_TRACE(std::string(move.key) + " to " + move.link);
        Press(help, move.key);
        const auto told = FocusOn(events, move.link);
        ASSERT_TRUE(told.has_value()) << "the link was not told; told: " << Told(events);
        EXPECT_EQ((*told)["role"].toString().toStdString(), "link");
        // The page lists the link among its children, at the place the link says it has.
        EXPECT_GE((*told)["index"].toInt(-1), 0);
        EXPECT_EQ((*told)["parent"].toString().toStdString(), "Help page");
        const QJsonArray there = (*told)["atIndex"].toArray();
        EXPECT_EQ(there.at(0).toString().toStdString(), "link");
        EXPECT_EQ(there.at(1).toString().toStdString(), move.link);
    }
    ASSERT_TRUE(viewer->Terminate());
}

// The open dialog of a start with no countdown to show, in both of its views: arrows and the
// first letters of a name move the keyboard from file to file, and each file is told by name, the
// last word on where the keyboard is after each move.
TEST_F(DialogAccessibilityX11Test, TheOpenDialogTellsEachFileTheKeyboardReaches) {
    // A copy of the viewer beside no program folder, and no installed one: the start finds no
    // countdown and opens the dialog in the Countdowns folder.
    const fs::path installed = ORV_INSTALL_PROGRAM_FOLDER;
    if (fs::exists(installed / "Templates" / "Default.QC6")) GTEST_SKIP() << "an installed viewer's default countdown is in " << installed;
    const fs::path program = root / "bin" / "orvane-viewer";
    fs::create_directories(program.parent_path());
    fs::copy_file(ORV_VIEWER, program);
    const fs::path countdowns = home / "data" / "Orvane Chronelle" / "Countdowns";
    fs::create_directories(countdowns);
    for (const char* name : {"Alpha.QC6", "Beta.QC6", "Delta.QC6", "Gamma Party.QC6"}) std::ofstream(countdowns / name) << "x";
    fs::create_directories(root / "no-data");

    for (const char* mode : {"Detail", "List"}) {
        SCOPED_TRACE(std::string("the view: ") + mode);
        // The dialog opens in the view the user chose last, which it keeps among Qt's settings.
        fs::create_directories(home / "config");
        std::ofstream(home / "config" / "QtProject.conf") << "[FileDialog]\nviewMode=" << mode << "\n";
        QProcessEnvironment extra = bus->Environment();
        extra.insert("XDG_DATA_DIRS", QString::fromStdString((root / "no-data").string()));
        viewer = std::make_unique<Viewer>(*x, home, QStringList{}, program.string(), fs::path{}, extra);
        const std::string dialog = viewer->WaitForWindow("Select a Countdown to Open");
        ASSERT_FALSE(dialog.empty()) << "no open dialog";
        ASSERT_TRUE(Focus(*x, dialog));
        EventRecorder events(*bus, viewer->Pid(), {"focus:"});
        ASSERT_TRUE(events.Ready());
        // The file name box has the keyboard; Shift+Tab takes it to the files.
        Press(dialog, "shift+Tab");
        ASSERT_TRUE(FocusOn(events, "Alpha.QC6")) << "the files did not take the keyboard; told: " << Told(events);
        const struct {
            const char* key;
            const char* file;
        } moves[] = {{"Down", "Beta.QC6"}, {"Down", "Delta.QC6"}, {"Up", "Beta.QC6"}, {"g", "Gamma Party.QC6"}};
        for (const auto& move : moves) {
            SCOPED_TRACE(std::string(move.key) + " to " + move.file);
            Press(dialog, move.key);
            ASSERT_TRUE(FocusOn(events, move.file)) << "the file was not told; told: " << Told(events);
            // Everything the key brought has been sent once the program answers; no later word on
            // the keyboard names another object.
            ASSERT_TRUE(AnswersPings(*x, dialog));
            const auto last = events.Next([&](const QJsonObject& e) {
                return e["type"].toString() == "focus:" && e["name"].toString() != move.file;
            }, 2s);
            EXPECT_FALSE(last.has_value()) << "then told: " << (*last)["role"].toString().toStdString() << " "
                                           << (*last)["name"].toString().toStdString();
        }
        viewer->SendTerminate();
        ASSERT_TRUE(viewer->WaitForExit());
    }
}

}  // namespace
