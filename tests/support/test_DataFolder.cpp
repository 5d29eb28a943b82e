// The per-user data folder made ready before a program works in it: made when missing; a folder
// that cannot be made or written (a read-only home, a read-only or full disk, a folder of
// someone else's) told in one box that names it and says why, with nothing left behind.
#include "support/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "platform/Machine.h"
#include "platform/SafeWrite.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved = old;
        UseXdg(xdg);
    }
    ~DataFolderTest() override {
        platform::testing::setWriteStepHook(nullptr);
        if (saved) {
            ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    static void UseXdg(const fs::path& folder) { ::setenv("XDG_DATA_HOME", folder.c_str(), 1); }

    // Every path under the test's folder with its size (0 for a folder): what was written.
    std::map<std::string, std::uintmax_t> Tree() const {
        std::map<std::string, std::uintmax_t> tree;
        for (const auto& e : fs::recursive_directory_iterator(root))
            tree[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
        return tree;
    }

    fakes::RecordingNotifier notifier;
    fakes::TempFolder temp{"orv-datafolder"};
    fs::path root = temp.path();
    fs::path xdg = root / "xdg";
    fs::path data = xdg / "Orvane Chronelle";
    std::optional<std::string> saved;
};

TEST_F(DataFolderTest, AMissingFolderIsMadeAndLeftEmpty) {
    EXPECT_EQ(orv::UsableDataFolder(), data.string());
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_empty(data)) << "the test file stayed";
}

struct RefusedCase {
    const char* name;
    const char* folder;  // "" the data folder, else the folder of it that exists and refuses
    bool dataFolderExists;
    platform::WriteStep step;
    int error;
    const char* reason;
};

// The disk refuses the file (injected at the step where the system would refuse it).
TEST_F(DataFolderTest, AFolderThatRefusesAFileIsToldOnceAndNothingIsLeft) {
    const RefusedCase cases[] = {
        {"read-only disk", "", true, platform::WriteStep::Open, EROFS, "Read-only file system"},
        {"full disk", "", true, platform::WriteStep::Flush, ENOSPC, "No space left on device"},
        {"full disk, folder made for the test", "", false, platform::WriteStep::Write, ENOSPC,
         "No space left on device"},
        {"working folder of someone else's", "Temp", true, platform::WriteStep::Open, EACCES, "Permission denied"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(xdg);
        const fs::path refusing = *c.folder ? data / c.folder : data;
        if (c.dataFolderExists) {
            fs::create_directories(data / "Countdowns");
            fs::create_directories(refusing);
            std::ofstream(data / "State.ini") << "[Orvane]\r\n";
        }
        platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
            if (step == c.step && target.parent_path() == refusing)
                throw platform::FileError(platform::ErrorNumberOf(c.error), c.error);
        });
        const auto before = Tree();
        notifier.clear();
        EXPECT_EQ(orv::UsableDataFolder(), "");
        platform::testing::setWriteStepHook(nullptr);
        ASSERT_EQ(notifier.boxes.size(), 1u);
        const std::string& text = notifier.boxes[0].text;
        EXPECT_NE(text.find(refusing.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("per-user data folder"), std::string::npos) << text;
        EXPECT_EQ(Tree(), before) << "something was left written";
    }
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsToldOnceAndNothingIsLeft) {
    // The data folder's place lies inside a file.
    const fs::path file = root / "not-a-folder";
    std::ofstream(file) << "x";
    UseXdg(file / "share");
    const auto before = Tree();
    EXPECT_EQ(orv::UsableDataFolder(), "");
    ASSERT_EQ(notifier.boxes.size(), 1u);
    const std::string& text = notifier.boxes[0].text;
    EXPECT_NE(text.find("cannot be made"), std::string::npos) << text;
    EXPECT_NE(text.find((file / "share" / "Orvane Chronelle").string()), std::string::npos) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    EXPECT_EQ(Tree(), before);
}

// The real refusal of a folder the user may not write, by a process of an ordinary user (the
// tests may run as root, who may write anywhere).
TEST_F(DataFolderTest, AFolderOfSomeoneElsesRefusesAnOrdinaryUser) {
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0) {
        // Already an ordinary user: the folder is made read-only for its owner.
        fs::permissions(data, fs::perms::owner_write, fs::perm_options::remove);
        const auto problem = orv::ProbeFolderWrite(data);
        fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->number, platform::err::PermissionDenied);
        EXPECT_EQ(problem->reason, "Permission denied");
        return;
    }
    // Root: a child process becomes the user "nobody" (65534) and tries the folder root owns.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
        const auto problem = orv::ProbeFolderWrite(data);
        ::_exit(problem && problem->number == platform::err::PermissionDenied && problem->reason == "Permission denied"
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no ordinary user could be taken";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an ordinary user could write into the folder of someone else's";
    EXPECT_TRUE(fs::is_empty(data));
}

}  // namespace

namespace {

// A Temp that another machine sharing the home works in (its marker names that machine) gets no
// write check: this machine writes nothing into it. Its own folders are checked as before, and
// each check's file names this machine beside the process id.
TEST_F(DataFolderTest, AnotherMachinesTempIsNotWrittenInto) {
    fs::create_directories(data / "Temp");
    fs::create_directories(data / "Countdowns");
    std::ofstream(data / (std::string("Temp") + orv::kMachineMarker), std::ios::binary)
        << orv::kMachineMarkerLine << "beta_bbbbbbbbbbbb\n";
    platform::testing::setThisMachine("alpha", "aaaaaaaaaaaa");
    std::vector<fs::path> written;
    platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
        if (step == platform::WriteStep::Open) written.push_back(target);
    });
    EXPECT_EQ(orv::UsableDataFolder(), data.string());
    platform::testing::setThisMachine("", "");
    EXPECT_TRUE(notifier.boxes.empty());
    ASSERT_EQ(written.size(), 2u);
    for (const fs::path& target : written) {
        EXPECT_NE(target.parent_path(), data / "Temp") << target;
        EXPECT_EQ(target.filename().string().rfind(".write-check-alpha_aaaaaaaaaaaa-", 0), 0u) << target;
    }
}

}  // namespace
