// The working folder in a home that several machines share, on every file system: each machine
// works in a folder of its own and leaves what another machine made; a list that is not the
// program's costs a private folder, never an open; a private folder goes whole; the program's own
// files are known after a remount, and a file the user changed stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/MadeList.h"
#include "fakes/TestSupport.h"
#include "platform/FileLock.h"
#include "platform/Machine.h"
#include "platform/SafeWrite.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

class MachinesTest : public ::testing::Test {
protected:
    MachinesTest() {
        orv::gsAppDataPath = data.string();
        platform::testing::setThisMachine("alpha", "aaaaaaaaaaaa");
    }
    ~MachinesTest() override {
        platform::testing::setThisMachine("", "");
        platform::testing::setLocksAlwaysTaken(false);
        platform::testing::setWriteStepHook(nullptr);
        orv::testing::setBeforeLockRemovedHook(nullptr);
        orv::testing::setNoReplaceRenameRefused(false);
        orv::gsAppDataPath.clear();
    }

    static void Put(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Make(const fs::path& path, const std::string& bytes) {
        ASSERT_TRUE(orv::WriteAsMade(path.string(), [&] { Put(path, bytes); })) << path;
    }
    // Every file below the folder with its bytes.
    static std::map<std::string, std::string> Files(const fs::path& folder) {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = Get(it->path());
        return files;
    }
    // Sets the file's modification time (and, through it, its lock's age) this many hours back.
    static void Age(const fs::path& path, int hours) {
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - hours * 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    fakes::TempFolder temp{"orv-machines"};
    fs::path data = temp.path();
};

// Machine A works in Temp and in a private folder, with files of its own in both; machine B starts
// in the same data folder, on a file system that carries locks between the machines and on one
// that does not (every lock is taken, as on sshfs or NFS mounted nolock): B works in a folder of
// its own, and B's start, its unpacking and its end leave every file of A's where it was.
TEST_F(MachinesTest, AnotherMachinesStartAndOpenLeaveThisMachinesFiles) {
    for (const bool locksCross : {true, false}) {
        SCOPED_TRACE(locksCross ? "locks cross" : "locks do not cross");
        platform::testing::setThisMachine("alpha", "aaaaaaaaaaaa");
        auto a = std::make_unique<orv::WorkingFolderClaim>();
        ASSERT_FALSE(a->IsPrivate());
        Make(data / "Temp" / "Party.QCD", "A's record");
        auto aSecond = std::make_unique<orv::WorkingFolderClaim>();
        ASSERT_TRUE(aSecond->IsPrivate());
        const fs::path aPrivate = aSecond->Folder();
        Make(aPrivate / "Party.QCD", "A's second record");
        const auto aTemp = Files(data / "Temp");
        const auto aOwn = Files(aPrivate);

        platform::testing::setLocksAlwaysTaken(!locksCross);
        platform::testing::setThisMachine("beta", "bbbbbbbbbbbb");
        {
            orv::WorkingFolderClaim b;
            EXPECT_FALSE(b.IsPrivate());
            EXPECT_EQ(b.Folder(), (data / "Temp-on-beta").string());
            EXPECT_EQ(orv::WorkingFolder(), b.Folder());
            Make(fs::path(b.Folder()) / "Party.QCD", "B's record");
            EXPECT_TRUE(orv::EmptyWorkingFolder());
            EXPECT_FALSE(fs::exists(fs::path(b.Folder()) / "Party.QCD"));
            Make(fs::path(b.Folder()) / "Party.QCD", "B's record");
        }
        EXPECT_EQ(Files(data / "Temp"), aTemp);
        EXPECT_EQ(Files(aPrivate), aOwn);
        EXPECT_FALSE(fs::exists(data / "Temp-on-beta" / "Party.QCD")) << "B's own file stayed after its end";

        platform::testing::setLocksAlwaysTaken(false);
        platform::testing::setThisMachine("alpha", "aaaaaaaaaaaa");
        aSecond.reset();
        a.reset();
        EXPECT_FALSE(fs::exists(aPrivate));
        EXPECT_FALSE(fs::exists(data / "Temp" / "Party.QCD"));
    }
}

// A private folder that another machine's program made is judged only by its age: it stays while
// that program touches its lock (every hour), and goes once it is plainly stale (untouched for more
// than a day). One of this machine's goes once its process is gone and nobody holds its lock, and
// so does one of an earlier boot of this host; one whose lock names no machine is judged as
// another machine's.
TEST_F(MachinesTest, WhatAnotherMachineLeftGoesOnlyWhenPlainlyStale) {
    struct Case {
        const char* name;
        std::string machine;  // empty: a lock that names none
        long pid;
        int hoursOld;
        bool goes;
    };
    const long running = static_cast<long>(::getpid());  // this process: it runs, and holds no such lock
    const Case cases[] = {
        {"another machine's, fresh", "beta_bbbbbbbbbbbb", fakes::kGonePid, 1, false},
        {"another machine's, the same pid as a process here", "beta_bbbbbbbbbbbb", running, 1, false},
        {"another machine's, stale", "beta_bbbbbbbbbbbb", fakes::kGonePid, 25, true},
        {"this machine's, process gone", "alpha_aaaaaaaaaaaa", fakes::kGonePid, 0, true},
        {"this machine's, process running", "alpha_aaaaaaaaaaaa", running, 0, false},
        {"an earlier boot of this host", "alpha_cccccccccccc", running, 0, true},
        {"no machine named, fresh", "", fakes::kGonePid, 1, false},
        {"no machine named, stale", "", fakes::kGonePid, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = data / "Temp-4242";
        fs::create_directories(folder);
        Put(folder / "Party.QCD", "in use");
        fakes::ListAsMadeByAnEarlierRun(folder, {"Party.QCD"});
        if (c.machine.empty()) Put(folder / ".owner.lock", std::string(orv::kPrivateLockContents));
        else fakes::MakePrivateLock(folder, c.pid, c.machine);
        Age(folder / ".owner.lock", c.hoursOld);
        { orv::WorkingFolderClaim claim; }
        EXPECT_EQ(!fs::exists(folder), c.goes);
        fs::remove_all(folder);
    }
}

// A running program keeps its private folder's lock fresh, so another machine never takes it
// for stale, however long it runs.
TEST_F(MachinesTest, ARunningProgramKeepsItsPrivateFolderFresh) {
    orv::WorkingFolderClaim holder;
    orv::WorkingFolderClaim claim;
    ASSERT_TRUE(claim.IsPrivate());
    Make(fs::path(claim.Folder()) / "Party.QCD", "in use");
    Age(fs::path(claim.Folder()) / ".owner.lock", 48);
    orv::KeepWorkingFolderFresh();
    platform::testing::setThisMachine("beta", "bbbbbbbbbbbb");
    { orv::WorkingFolderClaim other; }
    EXPECT_EQ(Get(fs::path(claim.Folder()) / "Party.QCD"), "in use");
    platform::testing::setThisMachine("alpha", "aaaaaaaaaaaa");
}

// The lock file of a private folder names its machine and its process.
TEST_F(MachinesTest, APrivateFoldersLockNamesItsMachineAndProcess) {
    orv::WorkingFolderClaim holder;
    orv::WorkingFolderClaim claim;
    ASSERT_TRUE(claim.IsPrivate());
    EXPECT_EQ(Get(fs::path(claim.Folder()) / ".owner.lock"),
              std::string(orv::kPrivateLockContents) + "alpha_aaaaaaaaaaaa " + std::to_string(::getpid()) + "\n");
    EXPECT_EQ(Get(data / (std::string("Temp") + orv::kMachineMarker)),
              std::string(orv::kMachineMarkerLine) + "alpha_aaaaaaaaaaaa\n");
}

// The private folder swapped for a link to another folder just before its lock goes (by another
// machine sharing the home, say): the lock that goes is the one in the folder emptied, found by
// handle, never a file of that name the link leads to; the link and that folder stay.
TEST_F(MachinesTest, APrivateFolderSwappedForALinkAsItGoesReachesNothingElse) {
    const fs::path elsewhere = data / "Elsewhere";
    Put(elsewhere / ".owner.lock", "the user's own file of that name");
    fs::path moved;
    orv::testing::setBeforeLockRemovedHook([&](const std::string& lock) {
        const fs::path folder = fs::path(lock).parent_path();
        moved = folder.string() + "-moved";
        fs::rename(folder, moved);
        fs::create_directory_symlink(elsewhere, folder);
    });
    orv::WorkingFolderClaim holder;
    auto claim = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_TRUE(claim->IsPrivate());
    const fs::path folder = claim->Folder();
    claim.reset();
    ASSERT_FALSE(moved.empty()) << "the lock was not removed";
    EXPECT_EQ(Get(elsewhere / ".owner.lock"), "the user's own file of that name");
    EXPECT_TRUE(fs::is_symlink(folder));
    EXPECT_FALSE(fs::exists(moved / ".owner.lock")) << "the lock of the folder emptied stays";
    orv::testing::setBeforeLockRemovedHook(nullptr);
}

// What lies at the name the marker is first written under (a file the user made, a pipe) is
// neither opened, emptied nor removed: the marker is written under another name and made all the
// same. The claim runs on a thread of its own, so that an open that waits fails the test rather
// than hangs it.
TEST_F(MachinesTest, WhatLiesAtTheMarkersScratchNameStaysAsItIs) {
    const fs::path scratch = data / (std::string("Temp") + orv::kMachineMarker + ".new-alpha_aaaaaaaaaaaa-" +
                                     std::to_string(::getpid()));
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "the user's file");
        fs::remove_all(data);
        fs::create_directories(data);
        if (pipe) {
            ASSERT_EQ(::mkfifo(scratch.c_str(), 0644), 0);
        } else {
            Put(scratch, "the user's own notes");
        }
        auto claiming = std::async(std::launch::async, [] {
            orv::WorkingFolderClaim claim;
            return claim.Folder();
        });
        int release = -1;  // a reader that lets an open that waits go on
        if (claiming.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the claim waits on the pipe";
            release = ::open(scratch.c_str(), O_RDONLY | O_NONBLOCK);
        }
        EXPECT_EQ(claiming.get(), (data / "Temp").string());
        if (release >= 0) ::close(release);
        EXPECT_EQ(Get(data / (std::string("Temp") + orv::kMachineMarker)),
                  std::string(orv::kMachineMarkerLine) + "alpha_aaaaaaaaaaaa\n");
        if (pipe) {
            EXPECT_TRUE(fs::is_fifo(scratch));
        } else {
            EXPECT_EQ(Get(scratch), "the user's own notes");
        }
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(".new-") != std::string::npos && e.path() != scratch)
                left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << "a scratch file was left: " << left.front();
    }
}

// Temp marked by an earlier boot of this host is this host's: it is used and marked anew. The write
// check of a starting program goes into Temp only when it is this machine's.
TEST_F(MachinesTest, TempOfAnEarlierBootIsThisHostsAndAnotherMachinesIsNotProbed) {
    Put(data / (std::string("Temp") + orv::kMachineMarker), std::string(orv::kMachineMarkerLine) + "alpha_000000000000\n");
    {
        orv::WorkingFolderClaim claim;
        EXPECT_EQ(claim.Folder(), (data / "Temp").string());
    }
    EXPECT_EQ(Get(data / (std::string("Temp") + orv::kMachineMarker)), std::string(orv::kMachineMarkerLine) + "alpha_aaaaaaaaaaaa\n");
    EXPECT_FALSE(orv::BelongsToAnotherMachine((data / "Temp").string()));
    platform::testing::setThisMachine("beta", "bbbbbbbbbbbb");
    EXPECT_TRUE(orv::BelongsToAnotherMachine((data / "Temp").string()));
}

// A list of the program's name that the program did not write (empty, as a power cut leaves a file
// renamed into place unflushed; edited; a folder; a pipe) is advice, never a lock: the program
// works in a private folder, writes there without fail, and leaves the list as it was. A list with
// CR LF line ends still reads, and the files it names as the program's go.
TEST_F(MachinesTest, AListThatIsNotTheProgramsCostsAPrivateFolderNotAnOpen) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& list)> make;
        bool usesTemp;
    };
    const Case cases[] = {
        {"empty", [](const fs::path& list) { Put(list, ""); }, false},
        {"edited", [](const fs::path& list) { Put(list, "my notes\nParty.QCD\n"); }, false},
        {"a folder", [](const fs::path& list) { fs::create_directories(list / "inside"); }, false},
        {"a pipe", [](const fs::path& list) { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); }, false},
        {"CR LF line ends", [](const fs::path& list) {
             std::ostringstream text;
             text << orv::kMadeListFirstLine << "\r\nOld.QCD\r\n";
             Put(list, text.str());
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data / "Temp");
        const fs::path list = data / "Temp" / orv::kMadeList;
        c.make(list);
        const auto before = Files(data / "Temp");
        {
            orv::WorkingFolderClaim claim;
            EXPECT_EQ(claim.Folder() == (data / "Temp").string(), c.usesTemp) << claim.Folder();
            EXPECT_EQ(claim.IsPrivate(), !c.usesTemp);
            Make(fs::path(orv::WorkingFolder()) / "Party.QCD", "unpacked");
            EXPECT_TRUE(orv::EmptyWorkingFolder());
            Make(fs::path(orv::WorkingFolder()) / "Party.QCD", "unpacked");
        }
        if (!c.usesTemp) {
            EXPECT_EQ(Files(data / "Temp"), before);
        } else {
            EXPECT_FALSE(fs::exists(data / "Temp" / "Party.QCD"));
        }
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_NE(entry.path().filename().string().rfind("Temp-", 0), 0u) << "left: " << entry.path();
    }
}

// A list that stops being the program's while it runs: the next emptying (each unpacking begins
// with one) leaves it, and the program moves to a private folder.
TEST_F(MachinesTest, AListSpoiledWhileTheProgramRunsMovesItToAPrivateFolder) {
    orv::WorkingFolderClaim claim;
    ASSERT_FALSE(claim.IsPrivate());
    Make(data / "Temp" / "Party.QCD", "unpacked");
    Put(data / "Temp" / orv::kMadeList, "");
    EXPECT_TRUE(orv::EmptyWorkingFolder());
    EXPECT_NE(orv::WorkingFolder(), (data / "Temp").string());
    Make(fs::path(orv::WorkingFolder()) / "Party.QCD", "unpacked again");
    EXPECT_EQ(Get(data / "Temp" / orv::kMadeList), "");
    EXPECT_EQ(Get(data / "Temp" / "Party.QCD"), "unpacked") << "nothing shows it is the program's any more";
}

// The list is flushed to disk before it takes its name, every time it is written.
TEST_F(MachinesTest, TheListIsWrittenDurably) {
    orv::WorkingFolderClaim claim;
    std::vector<platform::WriteStep> steps;
    platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
        if (target.filename() == orv::kMadeList && (step == platform::WriteStep::Flush || step == platform::WriteStep::Rename))
            steps.push_back(step);
    });
    Make(data / "Temp" / "Party.QCD", "unpacked");
    platform::testing::setWriteStepHook(nullptr);
    ASSERT_FALSE(steps.empty());
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        EXPECT_EQ(steps[i], platform::WriteStep::Flush);
        ASSERT_LT(i + 1, steps.size());
        EXPECT_EQ(steps[i + 1], platform::WriteStep::Rename);
    }
}

// Whether the process holds the file at the path open (a descriptor of its own leads to it).
bool HeldOpen(const fs::path& path) {
    struct stat wanted {};
    if (::stat(path.c_str(), &wanted) != 0) return false;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat open {};
        if (::stat(it->path().c_str(), &open) == 0 && open.st_dev == wanted.st_dev && open.st_ino == wanted.st_ino)
            return true;
    }
    return false;
}

// NFS and FUSE file systems keep a removed file that is still open under a hidden name in its
// folder, so the folder could not go: the private folder's lock is closed before its name goes,
// and the folder goes whole, on a release and at a later start's clean-up alike.
TEST_F(MachinesTest, APrivateFoldersLockIsClosedBeforeItIsRemoved) {
    std::vector<std::string> removed;
    orv::testing::setBeforeLockRemovedHook([&](const std::string& lock) {
        removed.push_back(lock);
        EXPECT_FALSE(HeldOpen(lock)) << "the lock file is removed while still open";
    });
    orv::WorkingFolderClaim holder;
    auto claim = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_TRUE(claim->IsPrivate());
    const fs::path folder = claim->Folder();
    Make(folder / "Party.QCD", "unpacked");
    claim.reset();
    EXPECT_EQ(removed, std::vector<std::string>{(folder / ".owner.lock").string()});
    EXPECT_FALSE(fs::exists(folder));

    removed.clear();
    const fs::path left = data / "Temp-4242";
    Put(left / "Party.QCD", "left");
    fakes::ListAsMadeByAnEarlierRun(left, {"Party.QCD"});
    fakes::MakePrivateLock(left);
    { orv::WorkingFolderClaim next; }
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.front(), (left / ".owner.lock").string());
    EXPECT_FALSE(fs::exists(left));
}

// Where the rename that never replaces is refused (NFS, FUSE, FAT), the private folder still gets
// its real name, locked from the moment it has it, and nothing is left under the name it was made
// under.
TEST_F(MachinesTest, APrivateFolderIsNamedWhereTheRenameThatNeverReplacesIsRefused) {
    orv::testing::setNoReplaceRenameRefused(true);
    orv::WorkingFolderClaim holder;
    fs::create_directories(data / ("Temp-" + std::to_string(::getpid())));  // taken: the next number
    auto claim = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_TRUE(claim->IsPrivate());
    const fs::path folder = claim->Folder();
    EXPECT_EQ(folder, data / ("Temp-" + std::to_string(::getpid()) + "-1"));
    const int other = ::open((folder / ".owner.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the folder's lock is not held";
    ::close(other);
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_NE(entry.path().filename().string().rfind(".making-", 0), 0u) << entry.path();
    claim.reset();
    EXPECT_FALSE(fs::exists(folder));
}

// Waits until the file system's clock (which moves in steps of a few milliseconds) has passed the
// file's status-change time, so that a change made now shows there.
void WaitForTheFileClockToPass(const fs::path& file) {
    struct stat made {};
    ASSERT_EQ(::stat(file.c_str(), &made), 0);
    const fs::path probe = file.parent_path().parent_path() / "clock-probe";
    EXPECT_TRUE(platform::WaitUntil(
        [&] {
            std::ofstream(probe, std::ios::binary | std::ios::trunc) << "x";
            struct stat now {};
            return ::stat(probe.c_str(), &now) == 0 &&
                   (now.st_ctim.tv_sec != made.st_ctim.tv_sec || now.st_ctim.tv_nsec != made.st_ctim.tv_nsec);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(1)));
    fs::remove(probe);
}

// The list's device and inode numbers rewritten, as a remount of a FAT, exFAT or network disk
// gives its files new ones: the program's files are still known (size, time and digest) and go;
// a file changed at the same size with its time put back (dd conv=notrunc, then touch -r) stays,
// remounted or not.
TEST_F(MachinesTest, TheProgramsFilesGoAfterARemountAndAChangedFileStays) {
    struct Case {
        const char* name;
        bool remounted;
        bool changed;
    };
    const Case cases[] = {
        {"remounted", true, false},
        {"changed, its time put back", false, true},
        {"remounted and changed, its time put back", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orv::WorkingFolderClaim claim;
        ASSERT_FALSE(claim.IsPrivate());
        const fs::path file = data / "Temp" / "Party.QCD";
        Make(file, "the program's bytes");
        Make(data / "Temp" / "Bell.wav", "the program's sound");
        if (c.changed) {
            WaitForTheFileClockToPass(file);
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            const int fd = ::open(file.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "THE", 3, 0), 3);
            ::close(fd);
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        }
        if (c.remounted) {
            const fs::path list = data / "Temp" / orv::kMadeList;
            std::istringstream in(Get(list));
            std::string out, line;
            while (std::getline(in, line)) {
                const std::size_t tab = line.find('\t');
                if (tab != std::string::npos) {
                    std::istringstream fields(line.substr(tab + 1));
                    unsigned long long device = 0, inode = 0;
                    fields >> device >> inode;
                    std::string rest;
                    std::getline(fields, rest);
                    line = line.substr(0, tab) + "\t" + std::to_string(device + 7) + " " + std::to_string(inode + 1000003) + rest;
                }
                out += line + "\n";
            }
            Put(list, out);
        }
        claim.Release();
        EXPECT_FALSE(fs::exists(data / "Temp" / "Bell.wav"));
        EXPECT_EQ(fs::exists(file), c.changed);
        if (c.changed) {
            EXPECT_EQ(Get(file), "THE program's bytes");
        }
        fs::remove(file);
    }
}

}  // namespace

namespace {

// Runs `body` in a process of a second machine sharing this kernel: new pid and host-name
// namespaces, the host name given. The answer is the process's exit status, or nullopt (with the
// reason) when the namespaces cannot be made here.
std::optional<int> OnSecondMachine(const char* host, const std::function<int()>& body, std::string& why) {
    int reason[2];
    if (::pipe(reason) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reason[0]);
        const auto fail = [&](const char* what) {
            const std::string text = std::string(what) + ": " + std::strerror(errno);
            (void)!::write(reason[1], text.data(), text.size());
            ::_exit(99);
        };
        if (::unshare(CLONE_NEWUTS | CLONE_NEWPID) != 0) fail("unshare(CLONE_NEWUTS | CLONE_NEWPID)");
        if (::sethostname(host, std::strlen(host)) != 0) fail("sethostname");
        const pid_t inner = ::fork();  // the first process of the new pid namespace
        if (inner < 0) fail("fork");
        if (inner == 0) {
            platform::testing::setThisMachine("", "");  // the name asked of the system again
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
    }
    ::close(reason[1]);
    char text[256] = {};
    const ssize_t got = ::read(reason[0], text, sizeof text - 1);
    ::close(reason[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got > 0) {
        why.assign(text, static_cast<std::size_t>(got));
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::optional<int>(97);
}

// Two real processes on two machines of one kernel (their own pid and host-name namespaces), with
// one home: this machine works in Temp and in a private folder; the second machine's program
// starts, unpacks and ends, with locks that cross and with locks that do not, and every file of
// this machine's stays where it was.
TEST_F(MachinesTest, ARealProcessOfASecondMachineLeavesThisMachinesFiles) {
    platform::testing::setThisMachine("", "");
    for (const bool locksCross : {true, false}) {
        SCOPED_TRACE(locksCross ? "locks cross" : "locks do not cross");
        orv::WorkingFolderClaim holder;
        ASSERT_FALSE(holder.IsPrivate());
        Make(data / "Temp" / "Party.QCD", "this machine's record");
        orv::WorkingFolderClaim second;
        ASSERT_TRUE(second.IsPrivate());
        Make(fs::path(second.Folder()) / "Party.QCD", "this machine's second record");
        // What the second machine made in its own folder (at the first round too) is left out.
        const auto thisMachines = [&] {
            auto files = Files(data);
            for (auto it = files.begin(); it != files.end();)
                it = it->first.rfind("Temp-on-second-machine", 0) == 0 ? files.erase(it) : std::next(it);
            return files;
        };
        const auto before = thisMachines();

        std::string why;
        const std::optional<int> status = OnSecondMachine("second-machine", [&] {
            platform::testing::setLocksAlwaysTaken(!locksCross);
            orv::WorkingFolderClaim claim;
            if (claim.Folder() != (data / "Temp-on-second-machine").string()) return 1;
            if (!orv::WriteAsMade(claim.Folder() + "/Party.QCD", [&] { Put(claim.Folder() + "/Party.QCD", "its record"); }))
                return 2;
            if (!orv::EmptyWorkingFolder()) return 3;
            return 0;
        }, why);
        if (!status) GTEST_SKIP() << "no pid and host-name namespaces here: " << why;
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(thisMachines(), before);
        EXPECT_FALSE(fs::exists(data / "Temp-on-second-machine" / "Party.QCD"));
    }
}

}  // namespace
