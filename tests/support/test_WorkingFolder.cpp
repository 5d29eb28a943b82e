// The working folder: the first program holds Temp, any other one at the same time works in a
// private folder that goes when it ends, or at the next start after it died.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
