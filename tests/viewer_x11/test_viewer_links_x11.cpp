// The real programs and a status export whose path is a link that another user put in a folder
// the user can write, leading to a file of the user's: a folder every user can write (a sticky,
// world-writable one like /tmp), a group's shared folder (set-group-id, group-writable), and a
// folder of the other user's that everybody may write. The path is allowed already, so no question
// comes first. Neither the viewer nor the screen saver follows the link: the user's file stays byte
// for byte, a box (the export's failure box, which names the path and, from the safe write, says
// why) comes, and nothing is written in either folder; with the link followed no box would come.
// The other user is "nobody": the test, run as root, makes the link in a process that became
// that user.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "TemplateBuilder.h"
#include "fakes/AnotherUser.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "platform/Text.h"
#include "stores/StatusExport.h"

namespace {

using namespace x11test;

constexpr const char* kViewerBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaverBoxTitle = "SCRNSAVE: Orvane Chronelle Scree";
using fakes::kOtherUser;

// The folder the other user's link is in.
struct SharedFolder {
    const char* name;
    unsigned mode;
    bool othersOwn;  // the other user's folder (else the user's own, which others may write)
};

class ExportLinkTest : public X11Test, public ::testing::WithParamInterface<SharedFolder> {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        ORV_SKIP_UNLESS_ROOT("a link of another user can be made only as root");
        if (!HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
        fs::create_directories(shared);
        // The other user's folder is theirs; a group's shared folder is the user's, in a group the
        // other user belongs to; a sticky one is the user's, open to all.
        if (GetParam().othersOwn) {
            ASSERT_EQ(::chown(shared.c_str(), kOtherUser, fakes::kOtherGroup), 0);
        } else if (GetParam().mode & S_ISGID) {
            ASSERT_EQ(::chown(shared.c_str(), ::geteuid(), fakes::kOtherGroup), 0);
        }
        ASSERT_EQ(::chmod(shared.c_str(), GetParam().mode), 0);
        fs::permissions(root, fs::perms::others_exec, fs::perm_options::add);
        fs::create_directories(home);
        std::ofstream(bashrc, std::ios::binary) << kBashrc;
        // The other user's own process makes the link.
        ASSERT_TRUE(fakes::AsAnotherUser([&] { return ::symlink(bashrc.c_str(), link.c_str()) == 0; }));
    }

    // A template whose export writes `format` to the link, the path allowed; State.ini names it
    // as the last template, for the screen saver.
    fs::path Prepare(const std::string& title, const std::string& format) {
        templatebuilder::TemplateSpec spec = WindowSpec(title + " Check", 600, 600, 9000, 6000);
        const std::string path = link.string();
        spec.customize = [path, format](orv::clsCountdown& c) {
            c.Counter().setSaveToFile(true);
            c.Counter().setSaveFileName(path);
            c.Counter().setSaveFormat(format);
        };
        const fs::path file = BuildFixtureTemplate(title, spec, {});
        const fs::path state = home / "data" / "Orvane Chronelle" / "State.ini";
        fs::create_directories(state.parent_path());
        std::ofstream(state, std::ios::binary) << "[Orvane]\r\nLastOpenTemplate=" << file.string() << "\r\n";
        EXPECT_TRUE(orv::ExportPathAllowance(state).Allow(orv::ExportFullPath(path)));
        return file;
    }

    // Nothing was written: the user's file as it was, the link still the other user's, and no
    // other name in the shared folder or beside the user's file.
    void ExpectNothingWritten() {
        EXPECT_EQ(platform::ReadFileBytes(bashrc), kBashrc);
        struct stat status {};
        ASSERT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(status.st_uid, kOtherUser);
        for (const fs::path& folder : {shared, home}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == "alice-status.txt" || name == ".bashrc" || name == "data" || name == "run" ||
                            name == "config" || name == "cache")
                    << entry.path();
            }
        }
    }

    static constexpr const char* kBashrc = "# ~/.bashrc\nalias ll='ls -l'\nexport EDITOR=vi\n";
    std::unique_ptr<WindowManager> wm;
    fs::path shared = root / "tmp";
    fs::path link = shared / "alice-status.txt";
    fs::path bashrc = home / ".bashrc";
};

TEST_P(ExportLinkTest, TheViewerDoesNotWriteThroughAnotherUsersLink) {
    const fs::path file = Prepare("Linked", "3");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    ASSERT_FALSE(viewer.WaitForWindow("Linked Check").empty()) << "no countdown window";
    const std::string box = viewer.WaitForWindow(kViewerBoxTitle);
    ASSERT_FALSE(box.empty()) << "no box about the export";
    ExpectNothingWritten();
    ASSERT_TRUE(Focus(*x, box));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    ASSERT_TRUE(viewer.WaitUntilGone(box));
    ASSERT_TRUE(viewer.Terminate());
    ExpectNothingWritten();
}

// Format 0 writes an empty file: through the link it would cut the user's file to nothing.
TEST_P(ExportLinkTest, TheScreenSaverDoesNotWriteThroughAnotherUsersLink) {
    Prepare("Saver", "0");
    Viewer saver(*x, home, {"/s"}, ORV_SCREENSAVER);
    ASSERT_FALSE(saver.WaitForWindow(kSaverBoxTitle).empty()) << "no box about the export";
    ExpectNothingWritten();
    ASSERT_TRUE(saver.Terminate());
    ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Folders, ExportLinkTest,
                         ::testing::Values(SharedFolder{"Sticky", 01777, false}, SharedFolder{"GroupShared", 02775, false},
                                           SharedFolder{"OtherUsers", 0777, true}),
                         [](const ::testing::TestParamInfo<SharedFolder>& folder) { return std::string(folder.param.name); });

}  // namespace
