// The real programs on an Xvfb server of their own, on the bare server and under openbox, with
// data and settings that a new user's machine may hold: a per-user data folder that an ordinary
// user cannot write (the programs run as the user "nobody", since root may write anywhere), and a
// template whose file name is not UTF-8 text.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "X11Session.h"
#include "X11Test.h"
#include "stores/IniFile.h"

namespace {

using namespace x11test;

constexpr const char* kViewerBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaverBoxTitle = "SCRNSAVE: Orvane Chronelle Scree";
constexpr auto kEndBound = std::chrono::seconds(30);
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

class DataX11Test : public DesktopTest {
protected:
    // The program's visible windows (boxes included), found by its process.
    QStringList Windows(qint64 pid) const {
        const auto out = x->Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
        return out ? QString::fromStdString(*out).split('\n', Qt::SkipEmptyParts) : QStringList{};
    }
    // Presses a key in a window once the window has the keyboard and its program has taken it,
    // then waits until the window goes; false when it stays.
    bool Press(const std::string& window, const char* key) {
        if (!Focus(*x, window) || !x->Tool("xdotool", {"key", key})) return false;
        const QString id = QString::fromStdString(window);
        return WaitFor([&] { return x->Tool("xwininfo", {"-id", id}).value_or("").find("IsViewable") == std::string::npos; });
    }
    // Answers the program's one box, then expects the program to end with no other window of its
    // own in between.
    void AnswerTheBoxAndExpectTheEnd(Viewer& started, const char* boxTitle) {
        const std::string box = started.WaitForWindow(boxTitle);
        ASSERT_FALSE(box.empty()) << "no box";
        ASSERT_TRUE(Press(box, "Return"));
        QString other;
        bool ended = false;
        WaitFor([&] {
            ended = started.EndsWithin(std::chrono::milliseconds(0));
            for (const QString& w : Windows(started.Pid()))
                if (w.toStdString() != box) other = w;
            return ended || !other.isEmpty();
        });
        EXPECT_TRUE(other.isEmpty()) << "a second window came after the box";
        EXPECT_TRUE(ended || started.EndsWithin(kEndBound)) << "the program did not end";
    }
    // Every path under a folder with its size (0 for a folder).
    static std::map<std::string, std::uintmax_t> Tree(const fs::path& folder) {
        std::map<std::string, std::uintmax_t> tree;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            tree[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
        return tree;
    }
};

// ---- a data folder that cannot be written --------------------------------------------------

// The home and everything in it belong to root; the programs run as "nobody", for whom the home
// is read-only, with a runtime folder of their own.
class UnwritableDataFolderTest : public DataX11Test {
protected:
    void SetUp() override {
        DataX11Test::SetUp();
        if (IsSkipped()) return;
        if (::geteuid() != 0) GTEST_SKIP() << "the tests do not run as root: no other user can be taken";
        if (!HaveTool("setpriv")) GTEST_SKIP() << "setpriv is not installed";
        for (const fs::path& p : {root, home}) {
            fs::create_directories(p);
            fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        }
        fs::create_directories(home / "run");
        if (::chown((home / "run").c_str(), kNobody, kNoGroup) != 0) GTEST_SKIP() << "the runtime folder cannot be given away";
        const auto can = x->Tool("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "test", "-x", ORV_VIEWER});
        if (!can) GTEST_SKIP() << "the user nobody cannot be taken or cannot run the program";
    }

    // Each program, started as nobody, once with a data folder of root's (as a run as root left
    // it) and once with none that nobody could make: one box, then the program ends at once with
    // no other window, and nothing is written in the home.
    void ExpectOneBoxAndTheEnd(const char* program, const QStringList& args, const char* boxTitle) {
        const fs::path data = home / "data" / "Orvane Chronelle";
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(exists ? "a data folder of root's" : "no data folder, and none can be made");
            fs::remove_all(home / "data");
            if (exists) {
                fs::create_directories(data / "Temp");
                fs::create_directories(data / "Countdowns");
                std::ofstream(data / "State.ini") << "[Orvane]\r\nLastOpenTemplate=\r\n";
            }
            const auto before = Tree(home);
            Viewer started(*x, home, QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program} + args,
                           "setpriv");
            // After the one box the program ends, with no window of its own in between.
            AnswerTheBoxAndExpectTheEnd(started, boxTitle);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Tree(home), before) << "something was written in the home";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, UnwritableDataFolderTest,
                         ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

TEST_P(UnwritableDataFolderTest, TheViewerSaysSoOnceAndEnds) { ExpectOneBoxAndTheEnd(ORV_VIEWER, {}, kViewerBoxTitle); }

TEST_P(UnwritableDataFolderTest, TheScreenSaverSaysSoOnceAndEnds) {
    ExpectOneBoxAndTheEnd(ORV_SCREENSAVER, {"/s"}, kSaverBoxTitle);
}

// ---- a data folder on a full or read-only disk ---------------------------------------------

// The data folder lies on a small disk of its own (a tmpfs in a mount namespace of the
// program's own), made read-only or filled up before the program starts; root is refused there
// too. What the program tried to write goes with the namespace, so only the one box and the end
// are seen from outside.
enum class Disk { ReadOnly, Full };

class DiskTest : public DataX11Test {
protected:
    void SetUp() override {
        DataX11Test::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(root / "mount-check");
        if (!HaveTool("unshare") ||
            !x->Tool("unshare", {"--mount", "--propagation", "private", "mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs",
                                 QString::fromStdString((root / "mount-check").string())}))
            GTEST_SKIP() << "no disk of its own can be mounted for the program here";
    }
    void Run(Disk disk, const char* program, const QStringList& args, const char* boxTitle) {
        fs::create_directories(home / "data");
        const char* script =
            "set -e; data=$1; mode=$2; shift 2; mount -t tmpfs -o size=256k tmpfs \"$data\"; "
            "mkdir -p \"$data/Orvane Chronelle/Temp\"; printf '[Orvane]\\r\\nLastOpenTemplate=\\r\\n' > \"$data/Orvane Chronelle/State.ini\"; "
            "if [ \"$mode\" = ro ]; then mount -o remount,ro \"$data\"; "
            "else dd if=/dev/zero of=\"$data/Orvane Chronelle/filler\" bs=4096 2>/dev/null || true; fi; "
            "exec \"$@\"";
        Viewer started(*x, home,
                       QStringList{"--mount", "--propagation", "private", "sh", "-c", script, "sh",
                                   QString::fromStdString((home / "data").string()), disk == Disk::ReadOnly ? "ro" : "full",
                                   program} +
                           args,
                       "unshare");
        AnswerTheBoxAndExpectTheEnd(started, boxTitle);
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, DiskTest, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

TEST_P(DiskTest, EachProgramSaysSoOnceAndEnds) {
    for (const Disk disk : {Disk::ReadOnly, Disk::Full}) {
        SCOPED_TRACE(disk == Disk::ReadOnly ? "read-only disk" : "full disk");
        {
            SCOPED_TRACE("viewer");
            Run(disk, ORV_VIEWER, {}, kViewerBoxTitle);
        }
        {
            SCOPED_TRACE("screen saver");
            Run(disk, ORV_SCREENSAVER, {"/s"}, kSaverBoxTitle);
        }
    }
}

// ---- a template whose file name is not UTF-8 -----------------------------------------------

using NotTextNameTest = DataX11Test;

INSTANTIATE_TEST_SUITE_P(Desktops, NotTextNameTest, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox),
                         DesktopName);

// The name cannot be stored: the box that says so comes once (the start, the window's load and
// the save each try), and "LastOpenTemplate" keeps the template opened before, so the screen
// saver goes on showing that one.
TEST_P(NotTextNameTest, TheRefusalIsToldOnceAndTheLastOpenedTemplateStays) {
    templatebuilder::TemplateSpec spec;
    spec.caption = "Raw Bytes";
    const fs::path built = BuildFixtureTemplate("Raw", spec, [](templatebuilder::TemplateSpec& s) { s.recordName = "Raw.QCD"; });
    // The same file under a name with the byte 0xFF, which no UTF-8 text holds.
    const std::string rawName = built.parent_path().string() + "/Caf\xFF.QC6";
    fs::copy_file(built, fs::path(rawName));
    const fs::path data = home / "data" / "Orvane Chronelle";
    fs::create_directories(data);
    const std::string earlier = built.string();
    std::ofstream(data / "State.ini") << "[Orvane]\r\nLastOpenTemplate=" << earlier << "\r\n";

    // The name reaches the program byte for byte through a shell's printf (an argument of
    // QProcess passes through UTF-8 text).
    Viewer viewer(*x, home,
                  {"-c", QString::fromStdString("exec \"$0\" \"$(printf '%s/Caf\\377.QC6' \"$1\")\""), ORV_VIEWER,
                   QString::fromStdString(built.parent_path().string())},
                  "sh");
    int boxes = 0;
    std::string window;
    for (;;) {
        std::string box;
        ASSERT_TRUE(WaitFor([&] {
            window = viewer.WaitForWindow("Raw Bytes", 0s);
            if (!window.empty()) return true;
            box = viewer.WaitForWindow(kViewerBoxTitle, 0s);
            return !box.empty();
        })) << "neither a box nor the countdown window";
        if (!window.empty()) break;
        ++boxes;
        ASSERT_TRUE(Press(box, "Return"));
    }
    EXPECT_EQ(boxes, 1) << "the refusal was told more than once";
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(orv::IniFile::GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 4096, data / "State.ini"), earlier);
}

}  // namespace
