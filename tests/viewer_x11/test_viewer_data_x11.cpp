// The real programs on an Xvfb server of their own, on the bare server and under openbox, with
// data and settings that a new user's machine may hold: a per-user data folder that an ordinary
// user cannot write (the programs run as the user "nobody", since root may write anywhere), a
// data folder on a small disk that is full or fills while the viewer runs, and a template whose
// file name is not UTF-8 text.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "TemplateFiles.h"
#include "fakes/AnotherUser.h"
#include "fakes/MadeList.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsForm.h"
#include "platform/Text.h"
#include "stores/IniFile.h"

namespace {

using namespace x11test;

constexpr const char* kViewerBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaverBoxTitle = "SCRNSAVE: Orvane Chronelle Scree";
constexpr auto kEndBound = std::chrono::seconds(30);
constexpr uid_t kNobody = 65534;
// The exit status of a viewer whose start cannot go on.
constexpr int kFailureStatus = 1;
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
    // own in between, with the exit status `status`.
    void AnswerTheBoxAndExpectTheEnd(Viewer& started, const char* boxTitle, int status) {
        const std::string box = started.WaitForWindow(boxTitle);
        ASSERT_FALSE(box.empty()) << "no box";
        ASSERT_TRUE(Press(box, "Return"));
        QString other;
        std::optional<int> ended;
        WaitFor([&] {
            ended = started.ExitStatusWithin(std::chrono::milliseconds(0));
            for (const QString& w : Windows(started.Pid()))
                if (w.toStdString() != box) other = w;
            return ended || !other.isEmpty();
        });
        EXPECT_TRUE(other.isEmpty()) << "a second window came after the box";
        if (!ended) ended = started.ExitStatusWithin(kEndBound);
        ASSERT_TRUE(ended.has_value()) << "the program did not end";
        EXPECT_EQ(*ended, status) << "the program ended with another status";
    }
    // Answers each box of the program with Enter until its window titled `title` shows; the
    // number of boxes answered, and the window in `window` (empty when neither came).
    int AnswerBoxesUntilWindow(Viewer& started, const char* title, std::string& window) {
        int boxes = 0;
        for (;;) {
            std::string box;
            const bool came = WaitFor([&] {
                window = started.WaitForWindow(title, 0s);
                if (!window.empty()) return true;
                box = started.WaitForWindow(kViewerBoxTitle, 0s);
                return !box.empty();
            });
            EXPECT_TRUE(came) << "neither a box nor the countdown window";
            if (!came || !window.empty()) return boxes;
            ++boxes;
            if (!Press(box, "Return")) {
                ADD_FAILURE() << "the box did not close";
                return boxes;
            }
        }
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
        ORV_SKIP_UNLESS_ROOT("the tests do not run as root: no other user can be taken");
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
    // no other window and the exit status `status`, and nothing is written in the home.
    void ExpectOneBoxAndTheEnd(const char* program, const QStringList& args, const char* boxTitle, int status) {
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
            AnswerTheBoxAndExpectTheEnd(started, boxTitle, status);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Tree(home), before) << "something was written in the home";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, UnwritableDataFolderTest,
                         ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

// Neither program can go on: each ends with a failure status.
TEST_P(UnwritableDataFolderTest, TheViewerSaysSoOnceAndEnds) {
    ExpectOneBoxAndTheEnd(ORV_VIEWER, {}, kViewerBoxTitle, kFailureStatus);
}

TEST_P(UnwritableDataFolderTest, TheScreenSaverSaysSoOnceAndEnds) {
    ExpectOneBoxAndTheEnd(ORV_SCREENSAVER, {"/s"}, kSaverBoxTitle, kFailureStatus);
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
        ORV_SKIP_UNLESS_ROOT("the tests do not run as root: no disk of its own can be mounted for the program");
        fs::create_directories(root / "mount-check");
        if (!HaveTool("unshare") ||
            !x->Tool("unshare", {"--mount", "--propagation", "private", "mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs",
                                 QString::fromStdString((root / "mount-check").string())}))
            GTEST_SKIP() << "no disk of its own can be mounted for the program here";
    }
    void Run(Disk disk, const char* program, const QStringList& args, const char* boxTitle, int status) {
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
        AnswerTheBoxAndExpectTheEnd(started, boxTitle, status);
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, DiskTest, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox), DesktopName);

TEST_P(DiskTest, EachProgramSaysSoOnceAndEnds) {
    for (const Disk disk : {Disk::ReadOnly, Disk::Full}) {
        SCOPED_TRACE(disk == Disk::ReadOnly ? "read-only disk" : "full disk");
        {
            SCOPED_TRACE("viewer");
            Run(disk, ORV_VIEWER, {}, kViewerBoxTitle, kFailureStatus);
        }
        {
            SCOPED_TRACE("screen saver");
            Run(disk, ORV_SCREENSAVER, {"/s"}, kSaverBoxTitle, kFailureStatus);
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
    std::string window;
    const int boxes = AnswerBoxesUntilWindow(viewer, "Raw Bytes", window);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(boxes, 1) << "the refusal was told more than once";
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(orv::IniFile::GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 4096, data / "State.ini"), earlier);
}

// ---- a small disk under the data folder, while the viewer runs ------------------------------

// The XDG data folder is a tmpfs of 2 MB of its own (only root may mount one), unmounted however
// the test ends. The templates lie elsewhere unless a test puts one on the small disk.
class SmallDataDiskTest : public DataX11Test {
protected:
    void SetUp() override {
        DataX11Test::SetUp();
        if (IsSkipped()) return;
        ORV_SKIP_UNLESS_ROOT("the tests do not run as root: no small disk can be mounted for the data folder");
        fs::create_directories(home / "data");
        if (::mount("tmpfs", (home / "data").c_str(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted for the data folder here: " << std::strerror(errno);
        mounted_ = home / "data";
        fs::create_directories(DataFolder());
    }
    void TearDown() override {
        Unmount();
        DataX11Test::TearDown();
    }
    ~SmallDataDiskTest() override { Unmount(); }

    fs::path DataFolder() const { return home / "data" / "Orvane Chronelle"; }

    // Another program fills the disk: a file takes every byte left.
    void FillTheDisk() {
        std::ofstream out(DataFolder() / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        out.close();
        ASSERT_LT(fs::space(DataFolder()).available, 4096u) << "the disk is not full";
    }

    // Waits until the program ends or one of its boxes shows: the box's id, or empty when the
    // program ended (its exit status in `status`).
    std::string EndOrBox(Viewer& viewer, std::optional<int>& status) {
        std::string box;
        EXPECT_TRUE(WaitFor([&] {
            status = viewer.ExitStatusWithin(std::chrono::milliseconds(0));
            if (status) return true;
            box = viewer.WaitForWindow(kViewerBoxTitle, 0s);
            return !box.empty();
        }, kEndBound)) << "the program neither ended nor showed a box";
        return box;
    }

    // A template with a picture member bigger than the whole disk: the demo picture with 3.6 MB
    // of noise after its end.
    fs::path BigPictureTemplate(std::string& pictureBytes) {
        pictureBytes = platform::ReadFileBytes(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / "Demo.png");
        std::mt19937 noise(7);
        std::string tail(3'600'000, '\0');
        for (char& c : tail) c = static_cast<char>(noise() & 0xFF);
        pictureBytes += tail;
        const fs::path picture = root / "big" / "bigpic.png";
        fs::create_directories(picture.parent_path());
        std::ofstream(picture, std::ios::binary) << pictureBytes;
        return BuildFixtureTemplate("Big", WindowSpec("Big Check", 1500, 1500, 9000, 6000),
                                    [&](templatebuilder::TemplateSpec& s) { s.picture = picture; });
    }

    // What the template file holds, unpacked on the test's own disk.
    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks_)));
    }
    fs::path UnpackedFolder() const { return root / ("unpacked-" + std::to_string(unpacks_)) / "Temp"; }

    // The disk goes away under the running program, as a stick pulled out: its mount point
    // is left, a bare folder on the disk below.
    void PullTheDisk() { Unmount(); }

private:
    void Unmount() {
        if (mounted_.empty()) return;
        ::umount2(mounted_.c_str(), MNT_DETACH);
        mounted_.clear();
    }
    fs::path mounted_;
    int unpacks_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Desktops, SmallDataDiskTest, ::testing::Values(Desktop::Openbox), DesktopName);

// The template's picture does not fit on the disk of the working folder, where another
// countdown's picture of the same name lies (left by a run that was killed, listed as the
// program's own): the unpack's box names the failure, the other
// countdown's picture is not shown in its place, and the closing save keeps the template's own
// picture, byte for byte, with the window's new place.
TEST_P(SmallDataDiskTest, APictureThatCouldNotBeUnpackedIsNeitherReplacedNorLost) {
    std::string pictureBytes;
    const fs::path file = BigPictureTemplate(pictureBytes);
    fs::create_directories(DataFolder() / "Temp");
    fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / "Logo.png", DataFolder() / "Temp" / "bigpic.png");
    fakes::ListAsMadeByAnEarlierRun(DataFolder() / "Temp", {"bigpic.png"});

    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    std::string id;
    const int boxes = AnswerBoxesUntilWindow(viewer, "Big Check", id);
    ASSERT_FALSE(id.empty());
    // The unpack's box, and no other.
    EXPECT_EQ(boxes, 1);
    // Nothing of the other countdown stands in for the picture.
    EXPECT_FALSE(fs::exists(DataFolder() / "Temp" / "bigpic.png"));

    ASSERT_TRUE(MoveRight(*x, id, 9));
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
    std::optional<int> status;
    const std::string box = EndOrBox(viewer, status);
    EXPECT_TRUE(box.empty()) << "a box at closing";
    if (!box.empty()) return;
    EXPECT_EQ(status, 0);
    const auto back = Read(file);
    EXPECT_EQ(platform::ReadFileBytes(UnpackedFolder() / "bigpic.png"), pictureBytes) << "the picture was not kept";
    EXPECT_NE(back->Form().Left(), 1500) << "the move was not saved";
}

// The data folder fills while the countdown runs: the closing save does not need it, and the
// template (on another disk) holds the change, with no box.
TEST_P(SmallDataDiskTest, ADataFolderThatFillsDuringTheRunCostsTheSaveNothing) {
    const fs::path file = BuildFixtureTemplate("Fills", WindowSpec("Fills Check", 1500, 1500, 9000, 6000), {});
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Fills Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(MoveRight(*x, id, 9));
    FillTheDisk();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
    std::optional<int> status;
    const std::string box = EndOrBox(viewer, status);
    EXPECT_TRUE(box.empty()) << "a box at closing";
    if (!box.empty()) return;
    EXPECT_EQ(status, 0);
    EXPECT_NE(Read(file)->Form().Left(), 1500) << "the move was not saved";
}

// The template itself lies on the data folder's disk, which fills while the countdown runs: the
// closing save's box says so (it names the folder whose disk is full and says that the changes
// are not saved); then the save dialog offers another file, and cancelling it asks before the changes go. The
// template stays as it was.
TEST_P(SmallDataDiskTest, ATemplateOnTheDiskThatFillsIsNamedAndTheChangesAreOfferedElsewhere) {
    const fs::path built = BuildFixtureTemplate("Full", WindowSpec("Full Check", 1500, 1500, 9000, 6000), {});
    const fs::path file = DataFolder() / "Countdowns" / "Full.QC6";
    fs::create_directories(file.parent_path());
    fs::copy_file(built, file);
    const std::string before = platform::ReadFileBytes(file);

    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Full Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(MoveRight(*x, id, 9));
    FillTheDisk();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));

    std::optional<int> status;
    const std::string box = EndOrBox(viewer, status);
    // (What the box says is checked where the save runs in-process, with its words.)
    ASSERT_FALSE(box.empty()) << "the program ended without a word";
    ASSERT_TRUE(Press(box, "Return"));
    // Waits for the window of this title, gives it the keyboard, presses the key and waits until
    // the window has gone.
    const auto answer = [&](const char* title, const char* key) {
        const std::string window = viewer.WaitForWindow(title);
        if (window.empty()) return false;
        return Focus(*x, window) && x->Tool("xdotool", {"key", key}).has_value() && viewer.WaitUntilGone(window);
    };
    ASSERT_TRUE(answer("Save the Countdown As", "Escape")) << "no save dialog";
    ASSERT_TRUE(answer(kViewerBoxTitle, "alt+y")) << "no question whether to close without saving";
    EXPECT_EQ(viewer.ExitStatusWithin(kEndBound), 0) << "the program did not end";
    EXPECT_EQ(platform::ReadFileBytes(file), before);
}

// The countdown and the data folder lie on one disk, which goes away while the countdown shows:
// the closing save says so and offers another file; the picture and the logo on show are kept
// there byte for byte from what the program holds, and before the file is written the user is
// asked about the sound, which only the gone disk held. Nothing is written into the bare mount
// point.
TEST_P(SmallDataDiskTest, APulledDiskCostsNoPartTheProgramStillShows) {
    const fs::path sources = fs::path(ORV_SOURCE_DIR) / "data" / "template-sources";
    const fs::path sound = root / "parts" / "bell.wav";
    fs::create_directories(sound.parent_path());
    std::ofstream(sound, std::ios::binary) << "RIFF....WAVEfmt not a sound that plays";
    const fs::path built = BuildFixtureTemplate("Pulled", WindowSpec("Pulled Check", 1500, 1500, 9000, 6000),
                                                [&](templatebuilder::TemplateSpec& s) {
                                                    s.picture = sources / "Demo.png";
                                                    s.logo = sources / "Logo.png";
                                                    s.sound = sound;
                                                });
    const fs::path file = DataFolder() / "Countdowns" / "Pulled.QC6";
    fs::create_directories(file.parent_path());
    fs::copy_file(built, file);

    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Pulled Check");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(MoveRight(*x, id, 9));
    PullTheDisk();
    const fs::path mountPoint = home / "data";
    const auto bare = Tree(mountPoint);
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));

    const auto answer = [&](const char* title, const char* key) {
        const std::string window = viewer.WaitForWindow(title);
        if (window.empty()) return false;
        return Focus(*x, window) && x->Tool("xdotool", {"key", key}).has_value() && viewer.WaitUntilGone(window);
    };
    // The box that says the disk is gone.
    ASSERT_TRUE(answer(kViewerBoxTitle, "Return")) << "no word that the countdown's disk is gone";
    const fs::path saved = root / "Saved.QC6";
    const std::string dialog = viewer.WaitForWindow("Save the Countdown As");
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    ASSERT_TRUE(Focus(*x, dialog));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "ctrl+a"}).has_value());
    ASSERT_TRUE(x->Tool("xdotool", {"type", QString::fromStdString(saved.string())}).has_value());
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}).has_value());
    ASSERT_TRUE(viewer.WaitUntilGone(dialog));
    // Asked about the sound before anything is written: Yes, without it.
    const std::string question = viewer.WaitForWindow(kViewerBoxTitle);
    ASSERT_FALSE(question.empty()) << "no question before a copy without the sound";
    EXPECT_FALSE(fs::exists(saved)) << "written before the user chose";
    ASSERT_TRUE(Focus(*x, question));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+y"}).has_value());
    ASSERT_TRUE(viewer.WaitUntilGone(question));
    // The settings, whose folder went with the disk, cannot be kept: said once.
    std::optional<int> status;
    std::string box = EndOrBox(viewer, status);
    if (!box.empty()) {
        ASSERT_TRUE(Press(box, "Return"));
        box = EndOrBox(viewer, status);
    }
    EXPECT_TRUE(box.empty()) << "a second box after the save";
    if (!box.empty()) return;
    EXPECT_EQ(status, 0);

    const auto back = Read(saved);
    EXPECT_NE(back->Form().Left(), 1500) << "the move was not saved";
    // A part packed without bytes is not unpacked at all.
    const auto unpacked = [&](const char* name) {
        const fs::path part = UnpackedFolder() / name;
        return fs::exists(part) ? platform::ReadFileBytes(part) : std::string("(not packed)");
    };
    EXPECT_EQ(unpacked("Demo.png"), platform::ReadFileBytes(sources / "Demo.png")) << "the picture on show was not kept";
    EXPECT_EQ(unpacked("Logo.png"), platform::ReadFileBytes(sources / "Logo.png")) << "the logo on show was not kept";
    EXPECT_EQ(back->Counter().AlarmFileName(), "bell.wav") << "the sound keeps its name";
    EXPECT_EQ(Tree(mountPoint), bare) << "something was written into the bare mount point";
}

}  // namespace
