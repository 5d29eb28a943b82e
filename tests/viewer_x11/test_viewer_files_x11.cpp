// The real orvane-viewer under a window manager (openbox) when the files it works with change
// under it: a countdown opened through a link that another program points at another countdown
// while it is open, and a settings file (State.ini) that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "platform/Text.h"

namespace {

using namespace x11test;

constexpr auto kEndBound = std::chrono::seconds(30);
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaveAsTitle = "Save the Countdown As";

class FilesX11Test : public DesktopTest {
protected:
    // A template 600 by 400 pixels at 100, 100 (in twips: 1500, 1500), captioned "<title> Check".
    fs::path MakeTemplate(const std::string& title) {
        return BuildFixtureTemplate(title, WindowSpec(title + " Check", 1500, 1500, 9000, 6000), {});
    }
    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }
    // Waits for the viewer's window of this title, gives it the keyboard, presses the key and
    // waits until the window has gone.
    bool Answer(Viewer& viewer, const char* title, const char* key) {
        const std::string window = viewer.WaitForWindow(title);
        if (window.empty()) return false;
        return Focus(*x, window) && x->Tool("xdotool", {"key", key}).has_value() && viewer.WaitUntilGone(window);
    }
    // Waits for the program's end; false when a box of the program's came first.
    bool EndsWithoutABox(Viewer& viewer) {
        bool ended = false;
        bool boxed = false;
        WaitFor([&] {
            ended = viewer.EndsWithin(std::chrono::milliseconds(0));
            boxed = !ended && !viewer.WaitForWindow(kBoxTitle, 0s).empty();
            return ended || boxed;
        });
        return !boxed && (ended || viewer.EndsWithin(kEndBound));
    }

    int unpacks = 0;
};

INSTANTIATE_TEST_SUITE_P(Desktops, FilesX11Test, ::testing::Values(Desktop::Openbox), DesktopName);

// docs/current.QC6 leads to LinkA.QC6 when the viewer opens it; while it is open, the link is
// pointed at the other countdown LinkB.QC6 (as "ln -sfn" does). The window is moved and closed:
// the viewer asks before LinkB.QC6 is replaced. No keeps it (Escape at the save dialog, then Yes
// to close without saving, drops the move); Yes puts the first countdown in it, and the link stays
// a link. LinkA.QC6 is never written through the link that no longer leads to it.
TEST_P(FilesX11Test, ALinkPointedAtAnotherCountdownWhileOpenIsAskedAboutBeforeThatFileIsReplaced) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::string tag = yes ? "Y" : "N";
        const fs::path a = MakeTemplate("LinkA" + tag);
        const fs::path b = MakeTemplate("LinkB" + tag);
        const fs::path docs = root / ("docs" + tag);
        fs::create_directories(docs);
        const fs::path link = docs / "current.QC6";
        fs::create_symlink(fs::path("..") / "templates" / a.filename(), link);
        const std::string firstBytes = platform::ReadFileBytes(a);
        const std::string otherBytes = platform::ReadFileBytes(b);

        Viewer viewer(*x, home, {QString::fromStdString(link.string())});
        const std::string id = viewer.WaitForWindow("LinkA" + tag + " Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(MoveRight(*x, id, 5));
        // The link now leads to the other countdown, in one step.
        fs::create_symlink(fs::path("..") / "templates" / b.filename(), docs / "next");
        fs::rename(docs / "next", link);
        ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));

        if (yes) {
            ASSERT_TRUE(Answer(viewer, kBoxTitle, "alt+y")) << "no question before the other countdown is replaced";
            EXPECT_TRUE(EndsWithoutABox(viewer)) << "the program did not end, or showed another box";
            const auto saved = Read(b);
            EXPECT_EQ(saved->OrvaneEvent().Caption(), "LinkA" + tag + " Check") << "the first countdown is in it";
            EXPECT_EQ(saved->Form().Left(), 1500 + 75) << "with the move";
        } else {
            ASSERT_TRUE(Answer(viewer, kBoxTitle, "Escape")) << "no question before the other countdown is replaced";
            ASSERT_TRUE(Answer(viewer, kSaveAsTitle, "Escape")) << "no save dialog";
            ASSERT_TRUE(Answer(viewer, kBoxTitle, "alt+y")) << "no question whether to close without saving";
            EXPECT_TRUE(viewer.EndsWithin(kEndBound)) << "the program did not end";
            EXPECT_EQ(platform::ReadFileBytes(b), otherBytes) << "the other countdown was written";
        }
        EXPECT_EQ(platform::ReadFileBytes(a), firstBytes) << "the file opened was written";
        ASSERT_TRUE(fs::is_symlink(link)) << "the link became a file";
        EXPECT_EQ(fs::read_symlink(link), fs::path("..") / "templates" / b.filename());
    }
}

// A folder in the place of State.ini: the viewer says once that its settings cannot be kept, at
// the first setting it stores (the countdown opened, at the start), and its closing save, which
// stores it again, says nothing more. The folder stays as it was.
TEST_P(FilesX11Test, ASettingsFileThatCannotBeWrittenIsToldOnceARun) {
    const fs::path file = MakeTemplate("Settings");
    const fs::path state = home / "data" / "Orvane Chronelle" / "State.ini";
    fs::create_directories(state);
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    ASSERT_TRUE(Answer(viewer, kBoxTitle, "Return")) << "no box";
    const std::string id = viewer.WaitForWindow("Settings Check");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(viewer.WaitForWindow(kBoxTitle, 0s).empty()) << "a second box";
    ASSERT_TRUE(MoveRight(*x, id, 5));
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
    EXPECT_TRUE(EndsWithoutABox(viewer)) << "the program did not end, or told it again";
    EXPECT_EQ(Read(file)->Form().Left(), 1500 + 75) << "the countdown itself is saved";
    EXPECT_TRUE(fs::is_directory(state));
}

}  // namespace
