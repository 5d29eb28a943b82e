// The one safe write: what a failure or a crash at each step leaves, the real failures of the
// system calls, and the numbers they carry.
#include <fcntl.h>
#include <signal.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/AnotherUser.h"
#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "platform/Machine.h"
#include "platform/SafeWrite.h"

namespace {

namespace fs = std::filesystem;
using fakes::ErrorOf;
using platform::SafeFile;
using platform::WriteStep;

std::string Get(const fs::path& p) { return fakes::FileBytes(p); }

class SafeWrite : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::setWriteStepHook(nullptr); }
    void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fakes::TempFolder temp{"orv_safe_write"};
    fs::path dir = temp.path();
};

TEST_F(SafeWrite, AFailureAtEachStepKeepsTheOldFileOrMakesNone) {
    const fs::path file = dir / "data.txt";
    struct Case {
        WriteStep step;
        bool flush;
    };
    const Case cases[] = {{WriteStep::Open, true},  {WriteStep::Write, true},  {WriteStep::Flush, true},
                          {WriteStep::Close, true}, {WriteStep::Rename, true}, {WriteStep::Close, false}};
    for (const bool existing : {true, false}) {
        for (const Case& c : cases) {
            fs::remove(file);
            if (existing) Put(file, "old contents");
            platform::testing::setWriteStepHook([&](WriteStep step, const fs::path& target) {
                EXPECT_EQ(target, file);
                if (step == c.step) throw platform::FileError(platform::err::DiskFull, ENOSPC);
            });
            EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(file, "new contents", c.flush); }), 61)
                << platform::WriteStepName(c.step);
            platform::testing::setWriteStepHook(nullptr);
            if (existing) {
                EXPECT_EQ(Get(file), "old contents") << platform::WriteStepName(c.step);
                EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"}) << platform::WriteStepName(c.step);
            } else {
                EXPECT_TRUE(Entries().empty()) << platform::WriteStepName(c.step);
            }
        }
    }
    platform::WriteFileAtomic(file, "new contents");
    EXPECT_EQ(Get(file), "new contents");
}

TEST_F(SafeWrite, AWriteTheSystemRefusesRemovesItsTemporaryFile) {
    // A file size limit makes the write itself fail (EFBIG), whoever runs the test.
    const fs::path file = dir / "big.bin";
    Put(file, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const long number = ErrorOf([&] { platform::WriteFileAtomic(file, std::string(5000, 'x')); });
        ::_exit(number == 75 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported as error 75";
    EXPECT_EQ(Get(file), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"big.bin"});
}

TEST_F(SafeWrite, ARenameTheSystemRefusesRemovesItsTemporaryFile) {
    // Between the write and the rename, a folder holding a file takes the target's name.
    const fs::path file = dir / "data.txt";
    platform::testing::setWriteStepHook([&](WriteStep step, const fs::path&) {
        if (step != WriteStep::Rename) return;
        fs::create_directory(file);
        Put(file / "inside.txt", "kept");
    });
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(file, "new"); }), 75);
    platform::testing::setWriteStepHook(nullptr);
    EXPECT_EQ(Get(file / "inside.txt"), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(SafeWrite, AnAbandonedWriteLeavesTheTargetAsItWas) {
    const fs::path file = dir / "data.txt";
    Put(file, "old");
    {
        SafeFile out(file);
        out.Write("half of the new");
        EXPECT_TRUE(fs::exists(out.TemporaryPath()));
    }
    EXPECT_EQ(Get(file), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(SafeWrite, AKilledWritersTemporaryIsRemovedByTheNextWrite) {
    const fs::path file = dir / "data.txt";
    Put(file, "old");
    for (const WriteStep dieAt : {WriteStep::Write, WriteStep::Flush, WriteStep::Close, WriteStep::Rename}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::testing::setWriteStepHook([&](WriteStep step, const fs::path&) {
                if (step == dieAt) ::_exit(3);
            });
            platform::WriteFileAtomic(file, "new");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(Get(file), "old") << platform::WriteStepName(dieAt);
    }
    // Each write removed what the writer killed before it left: the last one's temporary remains.
    EXPECT_EQ(Entries().size(), 2u);
    // A temporary of a writer that still runs is not touched.
    const fs::path living = platform::TemporaryPathBeside(file);
    Put(living, "someone is writing this");
    platform::WriteFileAtomic(file, "new");
    EXPECT_EQ(Get(file), "new");
    EXPECT_EQ(Entries(), (std::vector<std::string>{living.filename().string(), "data.txt"}));
}

// Listing a large folder at every save would cost milliseconds each second: only a run's first
// write of a file looks for what killed writers left beside it. What one leaves while the run goes
// on is removed by the next run's first write of that file.
TEST_F(SafeWrite, OnlyARunsFirstWriteOfAFileLooksForLeftovers) {
    const fs::path file = dir / "data.txt";
    const fs::path other = dir / "other.txt";
    platform::WriteFileAtomic(file, "one");
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto leftoverOf = [&](const fs::path& target) {
        return dir / ("." + target.filename().string() + ".tmp-" + platform::ThisMachine() + "-" +
                      std::to_string(gone) + "-7-1");
    };
    Put(leftoverOf(file), "left by a killed writer");
    Put(leftoverOf(other), "left by a killed writer");

    platform::WriteFileAtomic(file, "two");
    EXPECT_EQ(Get(file), "two");
    EXPECT_TRUE(fs::exists(leftoverOf(file))) << "a later write of the same file listed the folder";
    platform::WriteFileAtomic(other, "first");
    EXPECT_FALSE(fs::exists(leftoverOf(other))) << "the first write of another file";

    const pid_t nextRun = ::fork();
    ASSERT_GE(nextRun, 0);
    if (nextRun == 0) {
        platform::WriteFileAtomic(file, "three");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(nextRun, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get(file), "three");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"data.txt", "other.txt"}));
}

// A save killed mid-way leaves its temporary file beside the template until the file is saved
// again; opening the template removes it then. Only a temporary of the safe write's pattern whose
// process is gone goes: a living writer's, another file's, and names that only look alike stay.
// Through a link, the folder of the file it leads to is the one looked in.
TEST_F(SafeWrite, AbandonedTemporariesOfADeadProcessGoWhenAskedAndNothingElse) {
    const fs::path real = dir / "real";
    fs::create_directories(real);
    const fs::path file = real / "Party.QC6";
    Put(file, "the template");
    const fs::path link = dir / "Party.QC6";
    fs::create_symlink(file, link);
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string here = platform::ThisMachine() + "-";
    const std::string dead = std::to_string(gone);
    const std::string living = std::to_string(::getpid());
    const fs::path left = real / (".Party.QC6.tmp-" + here + dead + "-12345-1");
    const std::vector<std::string> kept = {
        ".Party.QC6.tmp-" + here + living + "-12345-1",  // a writer that still runs
        ".Other.QC6.tmp-" + here + dead + "-12345-1",    // another file's
        "Party.QC6.tmp-" + here + dead + "-12345-1",     // not hidden: not a safe write's
        ".Party.QC6.tmp-" + here + "x" + dead + "-1",    // no process number
        ".Party.QC6.tmp-" + dead + "-12345-1",           // the older form, naming no machine
    };
    Put(left, std::string(1000, 'x'));
    for (const std::string& name : kept) Put(real / name, "kept");

    platform::RemoveAbandonedTemporaries(link);
    EXPECT_FALSE(fs::exists(left));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(real / name)) << name;
    EXPECT_EQ(Get(file), "the template");
}

// The temporary file is made with the replaced file's permissions; where the creation mask takes
// some of them away they are set again. Each row changes the permissions of the same file, which
// is saved twice with them; the mask is set for each group of rows and the file named for it.
TEST_F(SafeWrite, EverySaveKeepsThePermissionsWhateverTheCreationMaskTakes) {
    const ::mode_t maskBefore = ::umask(022);
    for (const ::mode_t mask : {::mode_t{022}, ::mode_t{077}}) {
        ::umask(mask);
        const fs::path file = dir / ("mask-" + std::to_string(mask) + ".txt");
        Put(file, "first");
        for (const unsigned mode : {0644u, 0666u, 0640u, 0600u, 0444u, 0755u, 0u, 02750u, 0644u}) {
            fs::permissions(file, fs::perms(mode));
            for (const char* bytes : {"one", "two"}) {
                platform::WriteFileAtomic(file, bytes, false);
                struct stat now {};
                ASSERT_EQ(::stat(file.c_str(), &now), 0);
                EXPECT_EQ(now.st_mode & 07777, mode) << "mask " << std::oct << mask << ", mode " << mode;
                // Only root reads a file its owner may not read: the read bit is lent for the
                // reading, and the mode put back as it was.
                ASSERT_EQ(::chmod(file.c_str(), (now.st_mode & 07777) | S_IRUSR), 0);
                EXPECT_EQ(Get(file), bytes);
                ASSERT_EQ(::chmod(file.c_str(), now.st_mode & 07777), 0);
            }
        }
        // A new file is made as any file is, under the mask.
        const fs::path fresh = dir / ("new-" + std::to_string(mask) + ".txt");
        platform::WriteFileAtomic(fresh, "new", false);
        EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms(0666 & ~mask));
    }
    ::umask(maskBefore);
    EXPECT_EQ(Entries().size(), 4u);
}

// A save of a file while another save of it is still open (another thread, or a writer nested in
// one) takes a name of its own; both end as they would alone.
TEST_F(SafeWrite, TwoOpenSavesOfOneFileNeverShareATemporary) {
    const fs::path file = dir / "data.txt";
    platform::WriteFileAtomic(file, "first");
    platform::WriteFileAtomic(file, "second");
    SafeFile open(file);
    open.Write("outer");
    SafeFile inner(file);
    EXPECT_NE(inner.TemporaryPath(), open.TemporaryPath());
    inner.Write("inner");
    inner.Commit(false);
    EXPECT_EQ(Get(file), "inner");
    open.Commit(false);
    EXPECT_EQ(Get(file), "outer");
    platform::WriteFileAtomic(file, "third");
    EXPECT_EQ(Get(file), "third");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(SafeWrite, RefusalsCarryTheRunTimesNumbers) {
    fs::create_directory(dir / "folder");
    Put(dir / "folder" / "inside.txt", "kept");
    Put(dir / "plain", "a file, not a folder");
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(dir / "folder", "x"); }), 75);
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(dir / "missing" / "f.txt", "x"); }), 76);
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(dir / "plain" / "f.txt", "x"); }), 76);
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic("", "x"); }), 52);
    EXPECT_EQ(Get(dir / "folder" / "inside.txt"), "kept");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain"}));
}

// A write through a link replaces the file the link leads to, through a chain of links and also
// when that file was deleted (it is made again there); the links stay links. A loop of links is
// refused and left as it is.
TEST_F(SafeWrite, AWriteThroughALinkReachesTheFileItLeadsToAndTheLinksStay) {
    fs::create_directory(dir / "real");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it points at
        bool fileThere;
    };
    const std::vector<Case> cases = {
        {"one relative link", {{"a.txt", "real/file.txt"}}, true},
        {"an absolute link", {{"a.txt", (dir / "real" / "file.txt").string()}}, true},
        {"a chain through a linked folder", {{"a.txt", "b.txt"}, {"b.txt", "folder/file.txt"}, {"folder", "real"}}, true},
        {"a link whose file was deleted", {{"a.txt", "real/file.txt"}}, false},
        {"a chain whose file was deleted", {{"a.txt", "b.txt"}, {"b.txt", "real/file.txt"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, to] : c.links) fs::create_symlink(to, dir / name);
        if (c.fileThere) Put(dir / "real" / "file.txt", "old");
        EXPECT_EQ(platform::LinkTarget(dir / "a.txt"), fs::weakly_canonical(dir / "real" / "file.txt"));
        platform::WriteFileAtomic(dir / "a.txt", "new");
        EXPECT_EQ(Get(dir / "real" / "file.txt"), "new");
        for (const auto& [name, to] : c.links) {
            ASSERT_TRUE(fs::is_symlink(dir / name)) << name << " is no longer a link";
            EXPECT_EQ(fs::read_symlink(dir / name), to);
        }
        for (const auto& [name, to] : c.links) fs::remove(dir / name);
        fs::remove(dir / "real" / "file.txt");
    }
    EXPECT_EQ(platform::LinkTarget(dir / "plain.txt"), dir / "plain.txt") << "a name that is no link stays";
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(dir / "loop1", "x"); }), 75);
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"loop1", "loop2", "real"}));
}

// Another user of the machine ("nobody"): its links and files are made by a process of its own.
using fakes::kOtherGroup;
using fakes::kOtherUser;

// A link at `at` to `to`, made by `owner`: the user or the other user.
bool MakeLink(const fs::path& to, const fs::path& at, uid_t owner) {
    if (owner == ::geteuid()) return ::symlink(to.c_str(), at.c_str()) == 0;
    return owner == kOtherUser && fakes::AsAnotherUser([&] { return ::symlink(to.c_str(), at.c_str()) == 0; });
}

// A link is followed only when it is the user's own (or root's), wherever it is: in a sticky or a
// world-writable folder, in a group's shared folder, in a folder of another user's that the user
// may write, and in the user's own folder too; every link on the way counts, the name's own chain
// and the folders'. A refused write names the link, says why, and leaves every file byte for byte
// as it was.
TEST_F(SafeWrite, ALinkIsFollowedOnlyWhenItIsTheUsersOwnWhereverItIs) {
    ORV_SKIP_UNLESS_ROOT("making another user's link needs root");
    struct Case {
        const char* name;
        unsigned folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    const uid_t me = ::geteuid();
    const std::vector<Case> cases = {
        {"another user's link in a sticky world-writable folder", 01777, me, kOtherUser, false},
        {"another user's link in a world-writable folder", 0777, me, kOtherUser, false},
        {"another user's link in a sticky folder that only the group writes", 01770, me, kOtherUser, false},
        {"another user's link in a group's shared folder", 02775, me, kOtherUser, false},
        {"another user's link in their own folder that the user may write", 0777, kOtherUser, kOtherUser, false},
        {"another user's link in their own group-writable folder", 02770, kOtherUser, kOtherUser, false},
        {"another user's link in the user's own folder", 0755, me, kOtherUser, false},
        {"the user's own link in a sticky world-writable folder", 01777, me, me, true},
        {"the user's own link in a world-writable folder", 0777, me, me, true},
        {"the user's own link in another user's group-writable folder", 02775, kOtherUser, me, true},
        {"the user's own link in the user's own folder", 0755, me, me, true},
    };
    fs::permissions(dir, fs::perms(0755));
    fs::create_directory(dir / "mine");
    const fs::path file = dir / "mine" / ".bashrc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, kOtherGroup), 0);
        // The link's owner makes it while the folder is open to both; then the folder gets its mode.
        ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
        const fs::path link = shared / "status.txt";
        ASSERT_TRUE(MakeLink(file, link, c.linkOwner));
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        Put(file, "export PATH\n");
        if (c.followed) {
            EXPECT_EQ(platform::LinkTarget(link), file);
            platform::WriteFileAtomic(link, "3 days", false);
            EXPECT_EQ(Get(file), "3 days");
        } else {
            try {
                platform::WriteFileAtomic(link, "3 days", false);
                ADD_FAILURE() << "written through the link";
            } catch (const platform::FileError& e) {
                EXPECT_EQ(e.Number(), platform::err::PermissionDenied);
                EXPECT_NE(e.Description().find(link.string()), std::string::npos) << e.Description();
                EXPECT_NE(e.Description().find("another user"), std::string::npos) << e.Description();
            }
            EXPECT_EQ(ErrorOf([&] { (void)platform::LinkTarget(link); }), platform::err::PermissionDenied);
            EXPECT_EQ(Get(file), "export PATH\n");
            // Nor was anything made in either folder.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "mine"), fs::directory_iterator()), 1);
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
            EXPECT_TRUE(fs::is_symlink(link));
        }
        fs::remove_all(shared);
    }
}

// Every link on the way is checked: one further down a chain that starts with the user's own
// link, and a linked folder on the way to a name that is no link.
TEST_F(SafeWrite, AnotherUsersLinkAnywhereOnTheWayIsRefused) {
    ORV_SKIP_UNLESS_ROOT("making another user's link needs root");
    fs::permissions(dir, fs::perms(0755));
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    fs::create_directory(dir / "mine");
    const fs::path file = dir / "mine" / "notes.txt";
    Put(file, "mine");
    const fs::path theirs = shared / "theirs.txt";
    ASSERT_TRUE(MakeLink(file, theirs, kOtherUser));
    fs::create_symlink(theirs, dir / "own.txt");
    const fs::path folderLink = shared / "folder";
    ASSERT_TRUE(MakeLink(dir / "mine", folderLink, kOtherUser));
    for (const fs::path& path : {dir / "own.txt", folderLink / "notes.txt", folderLink / "new.txt"}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(path, "theirs", false); }), platform::err::PermissionDenied);
    }
    // Not following the name's own link still walks the folders' links.
    EXPECT_EQ(ErrorOf([&] { SafeFile open(folderLink / "notes.txt", false); }), platform::err::PermissionDenied);
    EXPECT_EQ(Get(file), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "mine"), fs::directory_iterator()), 1);
}

// A file that replaces another user's file gets the user's own permissions (the creation mask's),
// never the other user's: a file of the user's own keeps its permissions (see above).
TEST_F(SafeWrite, AReplacedFileOfAnotherUserGetsTheUsersOwnPermissions) {
    ORV_SKIP_UNLESS_ROOT("making another user's file needs root");
    const ::mode_t maskBefore = ::umask(077);
    fs::permissions(dir, fs::perms(0755));
    fs::create_directory(dir / "theirs");
    fs::permissions(dir / "theirs", fs::perms(0777));
    const fs::path file = dir / "theirs" / "shared.txt";
    const fs::path link = dir / "mine.txt";
    fs::create_symlink(file, link);
    for (const fs::path& path : {file, link}) {
        SCOPED_TRACE(path.string());
        // The other user makes the file anew, open for all to read and write.
        ASSERT_TRUE(fakes::AsAnotherUser([&] {
            (void)::unlink(file.c_str());
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            const bool made = fd >= 0 && ::fchmod(fd, 0666) == 0 && ::write(fd, "theirs", 6) == 6;
            if (fd >= 0) ::close(fd);
            return made;
        }));
        platform::WriteFileAtomic(path, "mine", false);
        platform::WriteFileAtomic(path, "mine again", false);
        struct stat now {};
        ASSERT_EQ(::stat(file.c_str(), &now), 0);
        EXPECT_EQ(Get(file), "mine again");
        EXPECT_EQ(now.st_uid, ::geteuid());
        EXPECT_EQ(now.st_mode & 07777, 0600u) << std::oct << (now.st_mode & 07777);
    }
    ::umask(maskBefore);
}

// A folder on the way exchanged for another user's link to the user's home while a write goes on:
// the write goes on in the folder it walked to (or is refused where it meets the link), never in
// the home. The exchange comes at each step of the write in turn, right after the path was
// walked, and also from a thread that exchanges the two as fast as it can while writes go on.
class SwappedFolder : public SafeWrite {
protected:
    void SetUp() override {
        ORV_SKIP_UNLESS_ROOT("making another user's link and folder needs root");
        fs::permissions(dir, fs::perms(01777));
        fs::create_directory(home);
        Put(home / "precious.txt", "the user's own");
        fs::permissions(home / "precious.txt", fs::perms(0600));
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
        fs::create_symlink(home, decoy);
        ASSERT_EQ(::lchown(decoy.c_str(), kOtherUser, kOtherGroup), 0);
    }
    void Exchange() const {
        ASSERT_EQ(::renameat2(AT_FDCWD, shared.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
    }
    // The home holds only what the user had, byte for byte and with its permissions.
    void ExpectHomeUntouched() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"precious.txt"});
        EXPECT_EQ(Get(home / "precious.txt"), "the user's own");
        EXPECT_EQ(fs::status(home / "precious.txt").permissions() & fs::perms::all, fs::perms(0600));
    }
    // Whichever name the real folder has now.
    fs::path RealFolder() const { return fs::is_symlink(shared) ? decoy : shared; }
    fs::path home = dir / "home";
    fs::path shared = dir / "sub";
    fs::path decoy = dir / "theirs";
};

TEST_F(SwappedFolder, AFolderExchangedForALinkAtAnyStepChangesNothingOfWhereTheBytesGo) {
    for (const WriteStep at : {WriteStep::Open, WriteStep::Write, WriteStep::Flush, WriteStep::Close, WriteStep::Rename}) {
        SCOPED_TRACE(platform::WriteStepName(at));
        bool exchanged = false;
        platform::testing::setWriteStepHook([&](WriteStep step, const fs::path&) {
            if (step != at || exchanged) return;
            exchanged = true;
            Exchange();
        });
        platform::WriteFileAtomic(shared / "precious.txt", "the export's text");
        platform::testing::setWriteStepHook(nullptr);
        ASSERT_TRUE(exchanged);
        ExpectHomeUntouched();
        // The bytes went where the path led when the write began: into the real folder, now
        // under the other name, and nothing else was left there.
        EXPECT_EQ(Get(decoy / "precious.txt"), "the export's text");
        EXPECT_EQ(std::distance(fs::directory_iterator(decoy), fs::directory_iterator()), 1);
        fs::remove(decoy / "precious.txt");
        Exchange();  // back as it was
        // A write that meets the link on its way is refused naming it.
        Exchange();
        EXPECT_EQ(ErrorOf([&] { platform::WriteFileAtomic(shared / "precious.txt", "x"); }),
                  platform::err::PermissionDenied);
        Exchange();
        ExpectHomeUntouched();
    }
}

TEST_F(SwappedFolder, AFolderExchangedForALinkAllTheTimeWhileWritesGoOnReachesNothingOfTheUsers) {
    std::atomic<bool> stop{false};
    std::atomic<long> exchanges{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            if (::renameat2(AT_FDCWD, shared.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
        }
    });
    long written = 0;
    long refused = 0;
    for (int i = 0; i < 3000 || exchanges.load() < 1000; ++i) {
        try {
            platform::WriteFileAtomic(shared / "precious.txt", "the export's text " + std::to_string(i), i % 10 == 0);
            ++written;
        } catch (const platform::FileError& e) {
            EXPECT_TRUE(e.Number() == platform::err::PermissionDenied) << e.Number() << " " << e.Description();
            ++refused;
        }
        platform::RemoveAbandonedTemporaries(shared / "precious.txt");
    }
    stop = true;
    swapper.join();
    ExpectHomeUntouched();
    EXPECT_GT(written, 0);
    // No temporary file stays anywhere: not in the home, not in the real folder.
    std::vector<std::string> inReal;
    for (const auto& e : fs::directory_iterator(RealFolder())) inReal.push_back(e.path().filename().string());
    EXPECT_EQ(inReal, std::vector<std::string>{"precious.txt"});
    RecordProperty("refused", std::to_string(refused));
}

// Whose temporary files a write's clean-up takes away: this machine's of a process that is gone,
// never another machine's that still may be writing (its pid says nothing here), unless it has
// not been written for a day; the older form names no machine and goes only after a day too.
TEST_F(SafeWrite, ATemporaryOfAnotherMachineGoesOnlyWhenPlainlyStale) {
    const fs::path file = dir / "Party.QC6";
    Put(file, "the template");
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string living = std::to_string(::getpid());
    const std::string here = platform::ThisMachine();
    const std::string there = "other-host_0123456789ab";
    const std::string earlierBoot = here.substr(0, here.rfind('_')) + "_ba98765432fe";
    struct Case {
        std::string owner;  // what follows ".Party.QC6.tmp-" up to the unique part
        bool old;           // last written two days ago
        bool goes;
    };
    const std::vector<Case> cases = {
        {here + "-" + dead, false, true},          // this machine's, its process gone
        {here + "-" + living, false, false},       // this machine's, its process running
        {here + "-" + living, true, false},        // ... also when it has not written for long
        {earlierBoot + "-" + living, false, true}, // this host's before it started again
        {there + "-" + dead, false, false},        // another machine's: a pid gone here says nothing
        {there + "-" + living, false, false},
        {there + "-" + dead, true, true},          // another machine's, not written for two days
        {dead, false, false},                      // the older form, naming no machine
        {dead, true, true},
    };
    std::vector<fs::path> made;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path p = dir / (".Party.QC6.tmp-" + cases[i].owner + "-4242-" + std::to_string(i));
        Put(p, "half");
        if (cases[i].old) {
            const timespec twoDaysAgo{::time(nullptr) - 2 * 24 * 60 * 60, 0};
            const timespec times[2] = {twoDaysAgo, twoDaysAgo};
            ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        }
        made.push_back(p);
    }
    platform::RemoveAbandonedTemporaries(file);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(fs::exists(made[i]), !cases[i].goes) << made[i].filename();
    EXPECT_EQ(Get(file), "the template");
    // A write's own temporary name says which machine made it.
    const std::string name = platform::TemporaryPathBeside(file).filename().string();
    EXPECT_EQ(name.rfind(".Party.QC6.tmp-" + here + "-" + living + "-", 0), 0u) << name;
}

// A set-group-id bit the user may set stays on a replaced file: the system takes it away from a
// file that a process without the right to keep it writes, so the permissions come after the data.
// Run as an unprivileged user (a child that leaves root behind when the test runs as root).
TEST_F(SafeWrite, AReplacedFileKeepsItsSetGroupIdBitAsAnUnprivilegedUserWritesIt) {
    const fs::path folder = dir / "group";
    fs::create_directory(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            if (::chown(folder.c_str(), kOtherUser, kOtherGroup) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
                ::_exit(2);
        }
        const fs::path file = folder / "shared.txt";
        std::ofstream(file) << "first";
        if (::chmod(file.c_str(), 02750) != 0) ::_exit(3);
        try {
            platform::WriteFileAtomic(file, "second", false);
            platform::WriteFileAtomic(file, "third", false);
        } catch (...) {
            ::_exit(4);
        }
        struct stat now {};
        if (::stat(file.c_str(), &now) != 0) ::_exit(5);
        ::_exit((now.st_mode & 07777) == 02750 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the bit was lost; 2-5: the child could not get that far";
    EXPECT_EQ(Get(folder / "shared.txt"), "third");
}

// An open for reading never waits and reads only a regular file: a FIFO (nobody at its other
// end), a device, a socket and a folder are refused at once; another user's link is not followed.
class OpenForReading : public SafeWrite {
protected:
    // Opens on a thread of its own, so that an open that would wait fails the test at once rather
    // than hanging it: a writer then opens the FIFO to let the waiting open go.
    int OpenWithin(const fs::path& path, int& error) {
        auto opened = std::async(std::launch::async, [path] {
            const int fd = platform::OpenForReading(path);
            return std::make_pair(fd, errno);
        });
        if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the open of " << path << " waits";
            const int release = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (release >= 0) ::close(release);
        }
        const auto [fd, code] = opened.get();
        error = code;
        return fd;
    }
};

TEST_F(OpenForReading, OnlyARegularFileIsOpenedAndNothingWaits) {
    Put(dir / "file.txt", "the bytes");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink("fifo", dir / "link to fifo");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    int error = 0;
    const int fd = OpenWithin(dir / "file.txt", error);
    ASSERT_GE(fd, 0) << std::strerror(error);
    char bytes[32] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 9);
    EXPECT_EQ(std::string(bytes), "the bytes");
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual";
    ::close(fd);
    for (const char* name : {"fifo", "link to fifo", "device", "socket", "folder", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenWithin(dir / name, error), -1);
        EXPECT_NE(error, 0);
    }
    ::close(listener);
}

TEST_F(OpenForReading, AnotherUsersLinkIsNotFollowed) {
    ORV_SKIP_UNLESS_ROOT("making another user's link needs root");
    Put(dir / "secret.txt", "the user's own");
    fs::create_symlink(dir / "secret.txt", dir / "Shared.QC6");
    ASSERT_EQ(::lchown((dir / "Shared.QC6").c_str(), kOtherUser, kOtherGroup), 0);
    int error = 0;
    EXPECT_EQ(OpenWithin(dir / "Shared.QC6", error), -1);
    EXPECT_EQ(error, EACCES);
}

TEST(ErrorNumbers, OneMappingFromSystemCodes) {
    const fakes::TempFolder temp{"orv_errno"};
    const struct {
        int code;
        fs::path path;
        long number;
    } cases[] = {
        {EACCES, {}, 70},  {EPERM, {}, 70},        {EROFS, {}, 70},         {EBUSY, {}, 70},
        {ENOSPC, {}, 61},  {EDQUOT, {}, 61},       {ENOTDIR, {}, 76},       {ENAMETOOLONG, {}, 52},
        {EIO, {}, 75},     {ENOENT, temp.path() / "f", 53}, {ENOENT, temp.path() / "gone" / "f", 76},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ErrorNumberOf(c.code, c.path), c.number) << c.code;
    EXPECT_EQ(platform::ErrorNumberOf(std::make_error_code(std::errc::no_space_on_device)), 61);
}

}  // namespace
