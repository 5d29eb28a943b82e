// The working folder: the first program holds Temp, any other one at the same time works in a
// private folder that goes when it ends, or at the next start after it died.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "fakes/MadeList.h"
#include "fakes/TestSupport.h"
#include "platform/Machine.h"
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

// The contents of a folder, name by name, with the bytes of each file ("<folder>" for a folder,
// "-> target" for a link): what the user had must be there byte for byte afterwards.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), folder).string();
        if (it->is_symlink()) {
            contents[name] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            contents[name] = "<folder>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return contents;
}

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a file into the working folder as the program does: listed as made.
std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Make(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(orv::WriteAsMade(path.string(), [&] { Put(path, bytes); })) << path;
}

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
        Make(fs::path(second.Folder()) / "Countdown.QCD", "x");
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
        Make(fs::path(leaked->Folder()) / "left.txt", "x");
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
// program that holds it: without a claim the folder may be another running program's. What goes
// is what the program listed as made there; a file someone else put there stays, and so does a
// folder. A claim that ends takes what its run made with it, and a private folder's lock stays as
// long as the folder is in use.
TEST_F(WorkingFolderTest, OnlyAHolderEmptiesItsFolderAndOnlyWhatTheProgramMadeGoes) {
    const fs::path shared = temp.path() / "Temp";
    fs::create_directories(shared / "kept folder");
    Make(shared / "Other.QCD", "another program's");
    Put(shared / "notes.txt", "the user's own");
    EXPECT_FALSE(orv::EmptyWorkingFolder());
    EXPECT_TRUE(fs::exists(shared / "Other.QCD"));

    auto first = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_FALSE(first->IsPrivate());
    {
        orv::WorkingFolderClaim second;
        ASSERT_TRUE(second.IsPrivate());
        const fs::path own = second.Folder();
        Make(own / "P01.png", "x");
        EXPECT_TRUE(orv::EmptyWorkingFolder());
        EXPECT_FALSE(fs::exists(own / "P01.png"));
        EXPECT_TRUE(fs::exists(own / ".owner.lock")) << "the private folder's lock must stay";
        EXPECT_TRUE(fs::exists(shared / "Other.QCD")) << "the private program emptied the shared folder";
    }
    EXPECT_TRUE(orv::EmptyWorkingFolder());
    EXPECT_FALSE(fs::exists(shared / "Other.QCD"));
    EXPECT_FALSE(fs::exists(shared / orv::kMadeList)) << "the list stayed with nothing in it";
    EXPECT_TRUE(fs::is_directory(shared / "kept folder"));

    Make(shared / "S01.wav", "unpacked by this run");
    first.reset();
    EXPECT_FALSE(fs::exists(shared / "S01.wav"));
    EXPECT_TRUE(fs::is_directory(shared));
    EXPECT_FALSE(orv::EmptyWorkingFolder());
    EXPECT_EQ(Contents(shared), (std::map<std::string, std::string>{{"kept folder", "<folder>"},
                                                                     {"notes.txt", "the user's own"}}));
}

// A run killed while it works leaves what it made listed: the next program to hold Temp takes
// those files away, and only those, with a safe write's temporary file of them that the killed
// run left. A listed name that the user has since made a folder stays.
TEST_F(WorkingFolderTest, WhatAKilledRunMadeGoesAtTheNextEmptying) {
    const fs::path shared = temp.path() / "Temp";
    Put(shared / "Party.QC6", "a template the user keeps here");
    const pid_t child = ::fork();
    if (child == 0) {
        auto* leaked = new orv::WorkingFolderClaim();
        bool listed = !leaked->IsPrivate();
        for (const char* name : {"Party.QCD", "beach.jpg", "later a folder"}) {
            listed = listed && orv::WriteAsMade((shared / name).string(), [&] { Put(shared / name, "unpacked"); });
        }
        std::ofstream(shared / (".beach.jpg.tmp-" + platform::ThisMachine() + "-" + std::to_string(::getpid()) + "-1-1"))
            << "half";
        ::_exit(listed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove(shared / "later a folder");
    fs::create_directory(shared / "later a folder");

    orv::WorkingFolderClaim next;
    ASSERT_FALSE(next.IsPrivate());
    EXPECT_TRUE(orv::EmptyWorkingFolder());
    EXPECT_EQ(Contents(shared), (std::map<std::string, std::string>{
                                    {"Party.QC6", "a template the user keeps here"}, {"later a folder", "<folder>"}}));
}

// What the program made is known by what it is, not by its name: a file of a listed name that
// the user put in its place (or changed, or a link of that name) stays and is not written over; a
// list of the program's name that the program did not write names nothing and stays; a lock file
// of the program's name that the program did not write makes no folder the program's; and a
// private folder that ends keeps what the user put in it, and itself with it.
TEST_F(WorkingFolderTest, AFileIsTheProgramsOnlyAsTheProgramWroteIt) {
    const fs::path data = temp.path();
    const fs::path shared = data / "Temp";
    {
        orv::WorkingFolderClaim claim;
        ASSERT_FALSE(claim.IsPrivate());
        Make(shared / "Party.QCD", "unpacked");
        Make(shared / "beach.jpg", "unpacked");
        Make(shared / "bell.wav", "unpacked");
        fs::remove(shared / "Party.QCD");
        Put(shared / "Party.QCD", "the user's own, put in its place");
        Put(shared / "beach.jpg", "the user's, written over the program's");
        fs::remove(shared / "bell.wav");
        fs::create_symlink(data / "elsewhere", shared / "bell.wav");
        for (const char* name : {"Party.QCD", "beach.jpg"}) {
            EXPECT_FALSE(orv::IsMadeHere((shared / name).string())) << name;
            EXPECT_FALSE(orv::WriteAsMade((shared / name).string(), [] { ADD_FAILURE() << "written over"; }));
        }
        EXPECT_TRUE(orv::EmptyWorkingFolder());
        EXPECT_EQ(Contents(shared), (std::map<std::string, std::string>{
                                        {"Party.QCD", "the user's own, put in its place"},
                                        {"beach.jpg", "the user's, written over the program's"},
                                        {"bell.wav", "-> " + (data / "elsewhere").string()}}));
        fs::remove(shared / "bell.wav");

        // A list the program did not write.
        Put(shared / "notes.txt", "the user's notes");
        Put(shared / orv::kMadeList, "notes.txt\n");
        EXPECT_FALSE(orv::IsMadeHere((shared / "notes.txt").string()));
        EXPECT_FALSE(orv::WriteAsMade((shared / "S01.wav").string(), [] { ADD_FAILURE() << "list replaced"; }));
        EXPECT_TRUE(orv::EmptyWorkingFolder());
        EXPECT_EQ(Get(shared / orv::kMadeList), "notes.txt\n");
        EXPECT_EQ(Get(shared / "notes.txt"), "the user's notes");
    }
    // A lock file of the program's name without the program's contents, nobody holding it.
    Put(data / "Temp-424242" / ".owner.lock", "");
    Put(data / "Temp-424242" / "Party.QCD", "the user's");
    {
        orv::WorkingFolderClaim holder;
        orv::WorkingFolderClaim claim;
        ASSERT_TRUE(claim.IsPrivate());
        EXPECT_TRUE(fs::exists(data / "Temp-424242" / "Party.QCD"));
        const fs::path own = claim.Folder();
        Make(own / "P01.png", "unpacked");
        Put(own / "kept.txt", "the user's, put in the private folder");
        claim.Release();
        EXPECT_EQ(Contents(own), (std::map<std::string, std::string>{{"kept.txt", "the user's, put in the private folder"}}));
    }
}

// Temp is used only as a real folder of this user. A link in its place (to a folder of the user's
// files, to nothing) or a file of that name is neither used nor emptied: the program works in a
// private folder, and what Temp leads to stays byte for byte.
TEST_F(WorkingFolderTest, ATempThatIsNoRealFolderIsNeitherUsedNorEmptied) {
    const fs::path documents = temp.path() / "Documents";
    const fs::path shared = temp.path() / "Temp";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to the user's documents", [&] { fs::create_symlink(documents, shared); }},
        {"a link to nothing", [&] { fs::create_symlink(temp.path() / "gone", shared); }},
        {"a file", [&] { Put(shared, "a file named Temp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(documents);
        Put(documents / "letter.txt", "Dear reader");
        Put(documents / "Party.QCD", "the user's file of a member's name");
        fs::create_directories(documents / "photos");
        c.make();
        Put(temp.path() / "Temp.lock", "");
        const auto before = Contents(temp.path());
        {
            orv::WorkingFolderClaim claim;
            EXPECT_TRUE(claim.IsPrivate());
            EXPECT_EQ(orv::WorkingFolder(), claim.Folder());
            EXPECT_NE(claim.Folder(), shared.string());
            Make(fs::path(claim.Folder()) / "Party.QCD", "unpacked");
            EXPECT_TRUE(orv::EmptyWorkingFolder());
        }
        EXPECT_EQ(Contents(temp.path()), before);
        EXPECT_EQ(orv::WorkingFolder(), shared.string());
        std::error_code ec;
        fs::remove(shared, ec);
    }
}

// At a start only the private folders of programs that are gone go: a folder of the program's own
// name that holds its lock file while nobody holds the lock. The user's folders of like names
// stay with what they hold, and so does a private folder whose lock is held (by a program in
// another pid namespace, whose number means nothing here). The folder a program makes for itself
// never takes the place of one that is there.
TEST_F(WorkingFolderTest, FoldersThatAreNotTheProgramsStayAtAStart) {
    const fs::path data = temp.path();
    const std::string own = std::to_string(static_cast<long>(::getpid()));
    for (const std::string& name : {std::string("Temp-backup"), std::string("Temp-2025"), "Temp-" + own,
                                   std::string("Temp-1"), std::string(".making-notes"), std::string(".making-77"),
                                   "Temp-" + own + "-1"}) {
        Put(data / name / "kept.txt", "the user's " + name);
        fs::create_directories(data / name / "inner");
    }
    Put(data / "Temp-backup" / ".owner.lock", "");  // a copy of a folder in use: not the program's name
    // Another program's folder whose lock is held.
    Put(data / "Temp-999999" / "Party.QCD", "in use elsewhere");
    fakes::ListAsMadeByAnEarlierRun(data / "Temp-999999", {"Party.QCD"});
    fakes::MakePrivateLock(data / "Temp-999999");
    const int held = ::open((data / "Temp-999999" / ".owner.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto before = Contents(data);

    orv::WorkingFolderClaim holder;  // holds Temp
    orv::WorkingFolderClaim claim;   // a private folder, under a name that is free
    ASSERT_TRUE(claim.IsPrivate());
    EXPECT_EQ(fs::path(claim.Folder()).filename().string().rfind("Temp-" + own + "-", 0), 0u) << claim.Folder();
    EXPECT_NE(claim.Folder(), (data / ("Temp-" + own + "-1")).string());
    auto after = Contents(data);
    for (auto it = after.begin(); it != after.end();) {
        const bool programs = it->first == "Temp" || it->first.rfind("Temp/", 0) == 0 || it->first == "Temp.lock" ||
                              it->first == "Temp.machine" ||
                              it->first.rfind(fs::path(claim.Folder()).filename().string(), 0) == 0;
        it = programs ? after.erase(it) : std::next(it);
    }
    EXPECT_EQ(after, before);
    claim.Release();
    ::close(held);
    orv::WorkingFolderClaim next;  // the lock is free now: the folder goes
    EXPECT_FALSE(fs::exists(data / "Temp-999999"));
    EXPECT_TRUE(fs::exists(data / ("Temp-" + own) / "kept.txt"));
}

// The names the working folder keeps for itself are never listed, so never written or removed
// for a template: the list, a private folder's lock, and the write check of a program that is
// starting this moment (support/DataFolder.h), which an emptying must leave.
TEST_F(WorkingFolderTest, TheFoldersOwnNamesAndAStartingProgramsWriteCheckAreNeverTaken) {
    const fs::path shared = temp.path() / "Temp";
    orv::WorkingFolderClaim claim;
    ASSERT_FALSE(claim.IsPrivate());
    for (const char* name : {".made-here", ".MADE-HERE", "..made-here.tmp-1-2-3", ".owner.lock", ".write-check-4242",
                             ".write-check-4242.tmp-4242-1-1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(orv::IsWorkingFolderOwnName(name));
        EXPECT_FALSE(orv::WriteAsMade((shared / name).string(), [] { ADD_FAILURE() << "written"; }));
    }
    EXPECT_FALSE(orv::IsWorkingFolderOwnName("Party.QCD"));
    // Another program's write check, there while this one empties the folder.
    Put(shared / ".write-check-4242", std::string(4096, '\0'));
    Make(shared / "Party.QCD", "unpacked");
    EXPECT_TRUE(orv::EmptyWorkingFolder());
    EXPECT_TRUE(fs::exists(shared / ".write-check-4242"));
    EXPECT_FALSE(fs::exists(shared / "Party.QCD"));
    // A file of a name that someone else put there is not written over; outside the working folder
    // nothing is listed.
    Put(shared / "beach.jpg", "the user's");
    EXPECT_FALSE(orv::WriteAsMade((shared / "beach.jpg").string(), [] { ADD_FAILURE() << "written over"; }));
    EXPECT_FALSE(orv::IsMadeHere((shared / "beach.jpg").string()));
    bool outside = false;
    EXPECT_TRUE(orv::WriteAsMade((temp.path() / "Countdowns" / "Party.QC6").string(), [&] { outside = true; }));
    EXPECT_TRUE(outside);
}

// A file lies in a working folder when its folder is one (Temp, a private folder in use or left),
// however the path leads there; Temp as a link leads to a folder of the user's, which is none.
TEST_F(WorkingFolderTest, AFileInAWorkingFolderIsKnownByItsFolderNotItsName) {
    const fs::path data = temp.path();
    orv::WorkingFolderClaim holder;
    orv::WorkingFolderClaim second;
    ASSERT_TRUE(second.IsPrivate());
    fs::create_directories(data / "Countdowns" / "sub");
    fs::create_directories(data / "Temp-2025");
    fs::create_symlink(data / "Temp", data / "Countdowns" / "link to Temp");
    fs::create_directories(data / "Temp" / "inside");
    const struct {
        fs::path path;
        bool inWorkingFolder;
    } cases[] = {
        {data / "Temp" / "Party.QC6", true},
        {data / "Countdowns" / ".." / "Temp" / "Party.QC6", true},
        {data / "Countdowns" / "link to Temp" / "Party.QC6", true},
        {fs::path(second.Folder()) / "Party.QC6", true},
        {data / "Countdowns" / "Party.QC6", false},
        {data / "Countdowns" / "sub" / ".." / "Party.QC6", false},
        {data / "Temp-2025" / "Party.QC6", false},
        {data / "Temp" / "inside" / "Party.QC6", false},
        {data / "Party.QC6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(orv::LiesInAWorkingFolder(c.path.string()), c.inWorkingFolder);
    }
    second.Release();
    holder.Release();
    fs::remove_all(data / "Temp");
    fs::create_directories(data / "Documents");
    fs::create_symlink(data / "Documents", data / "Temp");
    EXPECT_FALSE(orv::LiesInAWorkingFolder((data / "Temp" / "Party.QC6").string()));
}

// A data folder of the older version: Temp with the shared lock beside it and the files of a
// countdown, a private folder of a program that still runs and one of a program that is gone.
// Temp is taken as it is. The older version marked neither its files nor its lock, so nothing
// shows that they are the program's: they all stay.
TEST_F(WorkingFolderTest, AnOlderVersionsDataFolderStillWorks) {
    const fs::path data = temp.path();
    Put(data / "Temp.lock", "");
    Put(data / "Temp" / "Old.QCD", "left by the older version");
    Put(data / "Temp-111111" / ".owner.lock", "");
    Put(data / "Temp-111111" / "Old.QCD", "in use");
    Put(data / "Temp-222222" / ".owner.lock", "");
    Put(data / "Temp-222222" / "Old.QCD", "left");
    const int held = ::open((data / "Temp-111111" / ".owner.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        orv::WorkingFolderClaim claim;
        EXPECT_FALSE(claim.IsPrivate());
        EXPECT_TRUE(fs::exists(data / "Temp-111111" / "Old.QCD"));
        EXPECT_TRUE(fs::exists(data / "Temp-222222" / "Old.QCD")) << "nothing shows it is the program's";
        Make(data / "Temp" / "New.QCD", "unpacked");
    }
    EXPECT_FALSE(fs::exists(data / "Temp" / "New.QCD"));
    EXPECT_TRUE(fs::exists(data / "Temp" / "Old.QCD")) << "nothing shows it is the program's";
    ::close(held);
}

}  // namespace
