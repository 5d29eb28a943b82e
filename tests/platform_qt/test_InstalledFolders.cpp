// The places an installed program looks for its program folder when it is not beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/qt/InstalledFolders.h"

namespace {

namespace fs = std::filesystem;

// The expected order is the install's own data folder first, then XDG_DATA_HOME, then each
// XDG_DATA_DIRS entry in the order listed; the "without" entry has no program folder under it, so
// it must be left out.
TEST(InstalledProgramFolders, TheInstallsOwnDataFolderThenTheXdgDataFoldersInOrder) {
    fakes::TempFolder temp{"orv-installed"};
    const fs::path home = temp.path() / "home", first = temp.path() / "first", second = temp.path() / "second",
                   without = temp.path() / "without";
    for (const fs::path& folder : {home, first, second}) fs::create_directories(folder / "orvane-chronelle");
    fs::create_directories(without);
    // The old values are copied into strings before setenv runs, because setenv may overwrite the
    // memory that getenv's pointer refers to.
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const char* oldDirs = std::getenv("XDG_DATA_DIRS");
    const std::string savedHome = oldHome ? oldHome : "", savedDirs = oldDirs ? oldDirs : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (without.string() + ":" + first.string() + ":" + second.string()).c_str(), 1);

    const std::vector<fs::path> folders = platform::InstalledProgramFolders();
    const std::vector<fs::path> expected{fs::path(ORV_INSTALL_DATADIR) / "orvane-chronelle", home / "orvane-chronelle",
                                         first / "orvane-chronelle", second / "orvane-chronelle"};
    EXPECT_EQ(folders, expected);

    // A null pointer from getenv means the variable was unset before, so it is unset again rather
    // than set to an empty string.
    if (oldHome) ::setenv("XDG_DATA_HOME", savedHome.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (oldDirs) ::setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1); else ::unsetenv("XDG_DATA_DIRS");
}

}  // namespace
