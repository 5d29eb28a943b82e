// The working folder: the first program holds Temp, any other one at the same time works in a
// private folder that goes when it ends, or at the next start after it died.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "fakes/TestSupport.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

class WorkingFolderTest : public ::testing::Test {
protected:
    WorkingFolderTest() { orv::gsAppDataPath = temp.path().string(); }
    ~WorkingFolderTest() override { orv::gsAppDataPath.clear(); }
    fakes::TempFolder temp{"orv-working"};
};

TEST_F(WorkingFolderTest, TheFirstHoldsTempAndASecondWorksInAPrivateFolder) {
    orv::WorkingFolderClaim first;
    EXPECT_FALSE(first.IsPrivate());
    EXPECT_EQ(orv::WorkingFolder(), (temp.path() / "Temp").string());
    {
        // A second claim competes like another program would (the lock is per open file).
        orv::WorkingFolderClaim second;
        EXPECT_TRUE(second.IsPrivate());
        EXPECT_EQ(orv::WorkingFolder(), second.Folder());
        EXPECT_NE(second.Folder(), first.Folder());
        EXPECT_TRUE(fs::is_directory(second.Folder()));
        std::ofstream(fs::path(second.Folder()) / "Countdown.QCD") << "x";
        const std::string folder = second.Folder();
        second.Release();
        EXPECT_FALSE(fs::exists(folder));
    }
    EXPECT_EQ(orv::WorkingFolder(), (temp.path() / "Temp").string());
    first.Release();
    orv::WorkingFolderClaim again;
    EXPECT_FALSE(again.IsPrivate()) << "Temp is free again";
}

TEST_F(WorkingFolderTest, APrivateFolderLeftByAProgramThatDiedGoesAtTheNextStart) {
    orv::WorkingFolderClaim holder;
    // A child process takes a private folder and dies without giving it back.
    const pid_t child = ::fork();
    if (child == 0) {
        orv::WorkingFolderClaim* leaked = new orv::WorkingFolderClaim();
        std::ofstream(fs::path(leaked->Folder()) / "left.txt") << "x";
        ::_exit(leaked->IsPrivate() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const fs::path left = temp.path() / ("Temp-" + std::to_string(child));
    ASSERT_TRUE(fs::exists(left / "left.txt"));
    // A folder being made right now by a living program is left alone.
    const fs::path making = temp.path() / ".making-1";
    fs::create_directories(making);

    orv::WorkingFolderClaim next;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(making));
    EXPECT_TRUE(next.IsPrivate());
}

// A copy noted as this run's own stays so only while it is the same file: one written again, put
// in its place (renamed over it, as a safe write does), made a link, removed or forgotten is not.
TEST_F(WorkingFolderTest, ACopyIsThisRunsOwnOnlyWhileItIsTheFileNoted) {
    const fs::path folder = temp.path() / "Temp";
    fs::create_directories(folder);
    const fs::path copy = folder / "picture.png";
    struct Case {
        const char* what;
        std::function<void()> change;
        bool own;
    };
    const Case cases[] = {
        {"untouched", [] {}, true},
        {"written again, longer", [&] { std::ofstream(copy, std::ios::app) << "more"; }, false},
        {"replaced by another file of the same bytes",
         [&] {
             std::ofstream(folder / "other.png") << "picture";
             fs::rename(folder / "other.png", copy);
         },
         false},
        {"a link in its place",
         [&] {
             std::ofstream(folder / "elsewhere.png") << "picture";
             fs::remove(copy);
             fs::create_symlink(folder / "elsewhere.png", copy);
         },
         false},
        {"removed", [&] { fs::remove(copy); }, false},
        {"forgotten", [&] { orv::ForgetOwnCopy(copy.string()); }, false},
        {"every copy forgotten", [] { orv::ForgetOwnCopies(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(copy, ec);
        std::ofstream(copy) << "picture";
        EXPECT_FALSE(orv::IsOwnCopy(copy.string())) << "not noted yet";
        orv::NoteOwnCopy(copy.string());
        EXPECT_TRUE(orv::IsOwnCopy((folder / "." / "picture.png").string())) << "the same file named another way";
        c.change();
        EXPECT_EQ(orv::IsOwnCopy(copy.string()), c.own);
        orv::ForgetOwnCopies();
    }
}

// The working folder holds the open countdown's parts only. Emptying it is done only by a
// program that holds it: without a claim the folder may be another running program's. A claim
// that ends takes what its run unpacked with it, and a private folder's lock stays as long as the
// folder is in use.
TEST_F(WorkingFolderTest, OnlyAHolderEmptiesItsFolderAndTheRunsFilesGoWhenItEnds) {
    const fs::path shared = temp.path() / "Temp";
    fs::create_directories(shared / "kept folder");
    std::ofstream(shared / "Other.QCD") << "another program's";
    EXPECT_FALSE(orv::EmptyWorkingFolder());
    EXPECT_TRUE(fs::exists(shared / "Other.QCD"));

    auto first = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_FALSE(first->IsPrivate());
    {
        orv::WorkingFolderClaim second;
        ASSERT_TRUE(second.IsPrivate());
        const fs::path own = second.Folder();
        std::ofstream(own / "P01.png") << "x";
        EXPECT_TRUE(orv::EmptyWorkingFolder());
        EXPECT_FALSE(fs::exists(own / "P01.png"));
        EXPECT_TRUE(fs::exists(own / ".owner.lock")) << "the private folder's lock must stay";
        EXPECT_TRUE(fs::exists(shared / "Other.QCD")) << "the private program emptied the shared folder";
    }
    EXPECT_TRUE(orv::EmptyWorkingFolder());
    EXPECT_FALSE(fs::exists(shared / "Other.QCD"));
    EXPECT_TRUE(fs::is_directory(shared / "kept folder"));

    std::ofstream(shared / "S01.wav") << "unpacked by this run";
    first.reset();
    EXPECT_FALSE(fs::exists(shared / "S01.wav"));
    EXPECT_TRUE(fs::is_directory(shared));
    EXPECT_FALSE(orv::EmptyWorkingFolder());
}

}  // namespace
