/*
 * Tests clsRandom, a wrapper around one open file at a time that reads and writes bytes at a
 * movable position and reports every failure as a platform::RunTimeError with a number, a
 * description and the source "Win32File Object". The fixture gives each test a folder of its own
 * and shortens the class-wide wait for a locked file, so that opens of a held file fail within a
 * test's time. The tests cover creating and truncating files, seeking, converting text, copying
 * between two objects, and the bounded wait when another object or process holds the file. They
 * also cover IsFileOpen, which reports through message boxes rather than by raising.
 */
#include "support/clsRandom.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "fakes/RecordingNotifier.h"
#include "platform/RunTimeError.h"

namespace fs = std::filesystem;
using orv::clsRandom;

namespace {

class RandomFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The pid, a random number and the test's name together keep folders apart when tests run
        // at once, in one process or in several.
        dir = fs::temp_directory_path() /
              ("orv-clsRandom-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The lock wait is static and outlives the test, so it is saved here and restored in
        // TearDown; 200 ms keeps a failing open of a held file short.
        savedWait = clsRandom::LockWait();
        clsRandom::setLockWait(std::chrono::milliseconds(200));
    }
    void TearDown() override {
        clsRandom::setLockWait(savedWait);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // B and S convert byte for byte between text and clsRandom::Bytes, so expected bytes can be
    // written as string literals.
    static clsRandom::Bytes B(const std::string& s) { return clsRandom::Bytes(s.begin(), s.end()); }
    static std::string S(const clsRandom::Bytes& b) { return std::string(b.begin(), b.end()); }

    // Runs the call and hands back the error it raised (number 0 when it raised none).
    static platform::RunTimeError Caught(const std::function<void()>& call) {
        // Only RunTimeError is caught: any other exception leaves Caught and fails the test.
        try {
            call();
        } catch (const platform::RunTimeError& e) {
            return e;
        }
        return platform::RunTimeError(0, "none");
    }

    // The tests expect every message box a clsRandom call raises to be recorded here, and most
    // check that none was.
    fakes::RecordingNotifier boxes;
    fs::path dir;
    std::chrono::milliseconds savedWait{};
};

// Builds the system part of a description, e.g. Suffix(ENOENT) is CR LF, "Error " and ENOENT's
// number, CR LF, then strerror's text for it.
std::string Suffix(int code) { return "\r\nError " + std::to_string(code) + "\r\n" + std::strerror(code); }

TEST_F(RandomFile, NewObjectHasNoFileAndEveryFileMemberRaises45603) {
    clsRandom f;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(f.ReadBytes(0).empty());  // a count of 0 needs no file
    // Each member that needs a file must raise the same 45603 error, with the same description and
    // source, before touching anything.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"FileName", [&] { (void)f.FileName(); }},
        {"FileHandle", [&] { (void)f.FileHandle(); }},
        {"AutoFlush", [&] { (void)f.AutoFlush(); }},
        {"setAutoFlush", [&] { f.setAutoFlush(true); }},
        {"CloseFile", [&] { f.CloseFile(); }},
        {"Flush", [&] { f.Flush(); }},
        {"WriteBytes", [&] { f.WriteBytes(B("x")); }},
        {"WriteString", [&] { f.WriteString("x"); }},
        {"SeekAbsolute", [&] { f.SeekAbsolute(0, 0); }},
        {"SeekRelative", [&] { f.SeekRelative(1); }},
        {"ReadBytes", [&] { (void)f.ReadBytes(1); }},
        {"FileLength", [&] { (void)f.FileLength(); }},
    };
    for (const auto& [name, call] : calls) {
        const auto e = Caught(call);
        EXPECT_EQ(e.Number(), 45603) << name;
        EXPECT_EQ(e.Description(), "There is no open file.") << name;
        EXPECT_EQ(e.Source(), "Win32File Object") << name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RandomFile, ReadOnlyOpenOfAMissingFileFailsAndCreatesNothing) {
    clsRandom f;
    const std::string path = Path("missing.bin");
    const auto e = Caught([&] { f.OpenFileReadOnly(path); });
    // A failed open is 45602, with the path quoted and the system error appended.
    EXPECT_EQ(e.Number(), 45602);
    EXPECT_EQ(e.Description(), "Error opening '" + path + "'." + Suffix(ENOENT));
    // A read-only open must not create the file it fails to find.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(RandomFile, OpenInAMissingFolderRaises45602WithTheSystemText) {
    clsRandom f;
    const std::string path = Path("no-such-folder/file.bin");
    const auto e = Caught([&] { f.OpenFile(path); });
    EXPECT_EQ(e.Number(), 45602);
    EXPECT_EQ(e.Description(), "Error opening '" + path + "'." + Suffix(ENOENT));
    EXPECT_EQ(e.Source(), "Win32File Object");
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(RandomFile, OpenFileCreatesAMissingFileAndStartsAtZero) {
    clsRandom f;
    const std::string path = Path("new.bin");
    f.OpenFile(path);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.FileName(), path);
    EXPECT_GE(f.FileHandle(), 0);
    EXPECT_FALSE(f.AutoFlush());
    f.WriteString("abc");
    f.CloseFile();
    EXPECT_EQ(Get(path), "abc");
}

TEST_F(RandomFile, ASecondOpenWhileOpenRaises45601AndKeepsTheFirstFile) {
    Put(Path("first.bin"), "0123456789");
    clsRandom f;
    f.OpenFile(Path("first.bin"));
    const auto e = Caught([&] { f.OpenFileReadOnly(Path("other.bin")); });
    // The second open is refused before it reaches the file system: the first file stays readable
    // and the other name is never created.
    EXPECT_EQ(e.Number(), 45601);
    EXPECT_EQ(e.Description(), "The file '" + Path("first.bin") + "' is already open.");
    EXPECT_EQ(f.FileName(), Path("first.bin"));
    EXPECT_EQ(S(f.ReadBytes(4)), "0123");
    EXPECT_FALSE(fs::exists(Path("other.bin")));
}

TEST_F(RandomFile, WritingKeepsTheTailUnlessAskedToReplace) {
    Put(Path("keep.bin"), "0123456789");
    Put(Path("replace.bin"), "0123456789");
    {
        clsRandom f;
        f.OpenFile(Path("keep.bin"));
        f.WriteBytes(B("abc"));
        f.CloseFile();
    }
    {
        clsRandom f;
        // The second argument truncates on open, so the length is 0 before anything is written.
        f.OpenFile(Path("replace.bin"), true);
        EXPECT_EQ(f.FileLength(), 0);
        f.WriteBytes(B("abc"));
        f.CloseFile();
    }
    // Without truncation the write overwrites in place: "abc" over "0123456789" leaves
    // "abc3456789".
    EXPECT_EQ(Get(Path("keep.bin")), "abc3456789");
    EXPECT_EQ(Get(Path("replace.bin")), "abc");
}

TEST_F(RandomFile, SeeksMoveTheNextReadAndWrite) {
    Put(Path("seek.bin"), "0123456789");
    clsRandom f;
    f.OpenFile(Path("seek.bin"));
    EXPECT_EQ(S(f.ReadBytes(5)), "01234");
    // Trace: after reading 5 the position is 5; seeking to 0 and reading "01" leaves 2; +3 gives 5
    // and "56" leaves 7; -4 gives 3, where "X" replaces '3'.
    f.SeekAbsolute(0, 0);
    EXPECT_EQ(S(f.ReadBytes(2)), "01");
    f.SeekRelative(3);
    EXPECT_EQ(S(f.ReadBytes(2)), "56");
    f.SeekRelative(-4);
    f.WriteString("X");
    f.SeekAbsolute(0, 8);
    EXPECT_EQ(S(f.ReadBytes(2)), "89");
    f.CloseFile();
    EXPECT_EQ(Get(Path("seek.bin")), "012X456789");
}

TEST_F(RandomFile, ReadingPastTheEndIsAnErrorNotZeros) {
    Put(Path("short.bin"), "0123456789");
    clsRandom f;
    f.OpenFileReadOnly(Path("short.bin"));
    f.SeekAbsolute(0, 6);
    // From position 6 only 4 of the 10 bytes exist, so the read raises 62 rather than padding with
    // zeros.
    const auto e = Caught([&] { (void)f.ReadBytes(10); });
    EXPECT_EQ(e.Number(), 62);
    EXPECT_EQ(e.Description(), "Input past end of file");
    // A negative count raises 9.
    EXPECT_EQ(Caught([&] { (void)f.ReadBytes(-1); }).Number(), 9);
}

TEST_F(RandomFile, EmptyBlocksAndTextsRaise9AndWriteNothing) {
    clsRandom f;
    f.OpenFile(Path("empty.bin"));
    // An empty text or block raises 9, and the length check shows nothing was written.
    EXPECT_EQ(Caught([&] { f.WriteString(""); }).Number(), 9);
    EXPECT_EQ(Caught([&] { f.WriteBytes({}); }).Number(), 9);
    EXPECT_EQ(f.FileLength(), 0);
}

TEST_F(RandomFile, WriteStringWritesWindows1252) {
    clsRandom f;
    f.OpenFile(Path("text.bin"));
    // The UTF-8 input becomes Windows-1252: é (C3 A9) is written as E9 and € (E2 82 AC) as 80.
    f.WriteString("caf\xC3\xA9 \xE2\x82\xAC");  // "café €"
    f.CloseFile();
    EXPECT_EQ(Get(Path("text.bin")), "caf\xE9 \x80");
}

TEST_F(RandomFile, AFailedWriteIsReported) {
    Put(Path("ro.bin"), "0123456789");
    clsRandom f;
    f.OpenFileReadOnly(Path("ro.bin"));
    // Writing through a read-only handle fails with EBADF, raised as 70, and the file keeps its
    // bytes.
    const auto e = Caught([&] { f.WriteBytes(B("abc")); });
    EXPECT_EQ(e.Number(), 70);
    EXPECT_EQ(e.Description(), "Permission denied" + Suffix(EBADF));
    EXPECT_EQ(e.Source(), "Win32File Object");
    f.CloseFile();
    EXPECT_EQ(Get(Path("ro.bin")), "0123456789");
}

TEST_F(RandomFile, AFailedSeekIsReported) {
    Put(Path("seek.bin"), "0123456789");
    clsRandom f;
    f.OpenFileReadOnly(Path("seek.bin"));
    // A negative absolute position and a relative move to before the start, 0 - 20, both raise
    // 45604.
    const auto absolute = Caught([&] { f.SeekAbsolute(-1, 0); });  // a negative position
    EXPECT_EQ(absolute.Number(), 45604);
    EXPECT_EQ(absolute.Description(), "Seek Error.\r\nError " + std::to_string(EINVAL) + ".\r\n" + std::to_string(EINVAL));
    const auto relative = Caught([&] { f.SeekRelative(-20); });
    EXPECT_EQ(relative.Number(), 45604);
    // The position stays where it was.
    EXPECT_EQ(S(f.ReadBytes(3)), "012");
}

TEST_F(RandomFile, CopyBytesFromMovesBytesBetweenThePositionsOfTwoFiles) {
    Put(Path("from.bin"), "0123456789");
    clsRandom from;
    clsRandom to;
    from.OpenFileReadOnly(Path("from.bin"));
    to.OpenFile(Path("to.bin"), true);
    to.WriteString("AB");
    from.SeekAbsolute(0, 3);
    // Trace: "to" is at 2 and "from" at 3; copying 4 writes "3456" and moves both, "from" to 7 and
    // "to" to 6, and a count of 0 moves neither.
    to.CopyBytesFrom(from, 4);
    to.CopyBytesFrom(from, 0);
    EXPECT_EQ(S(from.ReadBytes(1)), "7");  // both positions moved on
    // "!" lands at offset 6; "from" now stands at 8 with only two bytes left, so asking for 5
    // raises 62.
    to.WriteString("!");
    // A source that ends early is an error, not zeros.
    EXPECT_EQ(Caught([&] { to.CopyBytesFrom(from, 5); }).Number(), 62);
    to.CloseFile();
    // Only the first 7 bytes are checked, since the failed copy's effect past them is left open.
    EXPECT_EQ(Get(Path("to.bin")).substr(0, 7), "AB3456!");

    clsRandom closed;
    // An unopened object on either side of the copy raises 45603.
    EXPECT_EQ(Caught([&] { closed.CopyBytesFrom(from, 1); }).Number(), 45603);
    EXPECT_EQ(Caught([&] { from.CopyBytesFrom(closed, 1); }).Number(), 45603);
    // Into a file opened for reading only: a failed write.
    Put(Path("ro.bin"), "xyz");
    clsRandom readOnly;
    readOnly.OpenFileReadOnly(Path("ro.bin"));
    from.SeekAbsolute(0, 0);
    // The copy reads from "from" but fails on writing into the read-only target with 70, leaving
    // its bytes as they were.
    EXPECT_EQ(Caught([&] { readOnly.CopyBytesFrom(from, 3); }).Number(), 70);
    readOnly.CloseFile();
    EXPECT_EQ(Get(Path("ro.bin")), "xyz");
}

TEST_F(RandomFile, CloseClearsTheFileAndAutoFlush) {
    clsRandom f;
    f.OpenFile(Path("a.bin"));
    f.setAutoFlush(true);
    EXPECT_TRUE(f.AutoFlush());
    f.WriteString("flushed");
    f.CloseFile();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(Caught([&] { (void)f.FileName(); }).Number(), 45603);
    EXPECT_EQ(Caught([&] { f.CloseFile(); }).Number(), 45603);
    f.OpenFile(Path("a.bin"));  // the same object opens again
    // Reopening starts with AutoFlush off again, whatever it was before the close.
    EXPECT_FALSE(f.AutoFlush());
    EXPECT_EQ(S(f.ReadBytes(7)), "flushed");
}

TEST_F(RandomFile, IsFileOpenAnswersWhetherAnotherOpenHoldsTheFile) {
    Put(Path("held.bin"), "x");
    clsRandom probe;
    EXPECT_FALSE(probe.IsFileOpen(Path("held.bin")));
    {
        clsRandom holder;
        holder.OpenFileReadOnly(Path("held.bin"));
        EXPECT_TRUE(probe.IsFileOpen(Path("held.bin")));
        // The probe counts any open of the path, the calling object's own included.
        EXPECT_TRUE(holder.IsFileOpen(Path("held.bin")));  // its own handle counts as another open
    }
    // Releasing the object closed its file.
    EXPECT_FALSE(probe.IsFileOpen(Path("held.bin")));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RandomFile, IsFileOpenOnAMissingFileShowsTheErrorAndAnswersFalse) {
    clsRandom probe;
    EXPECT_FALSE(probe.IsFileOpen(Path("missing.bin")));
    EXPECT_FALSE(probe.IsFileOpen(Path("missing-folder/x.bin")));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // Each failure shows one OK box with the error number and text and answers false; a missing
    // file gives 53, a missing folder 76.
    EXPECT_EQ(boxes.boxes[0].text, "53\r\nFile not found");
    EXPECT_EQ(boxes.boxes[1].text, "76\r\nPath not found");
    EXPECT_EQ(boxes.boxes[0].style.buttons, platform::MsgButtons::OK);
    EXPECT_FALSE(fs::exists(Path("missing.bin")));
}

TEST_F(RandomFile, AnOpenOfAHeldFileFailsAfterABoundedWait) {
    Put(Path("held.bin"), "x");
    clsRandom holder;
    holder.OpenFile(Path("held.bin"));
    clsRandom other;
    const auto start = std::chrono::steady_clock::now();
    // The open retries while another object holds the file and gives up after the 200 ms set in
    // SetUp, hence the lower bound of 150 ms and the upper bound of 2 s.
    const auto e = Caught([&] { other.OpenFileReadOnly(Path("held.bin")); });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.Number(), 45602);
    EXPECT_EQ(e.Description(), "Error opening '" + Path("held.bin") + "'.\r\nError " + std::to_string(EWOULDBLOCK) +
                                   "\r\nThe process cannot access the file because it is being used by another process.");
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(RandomFile, AnOpenWaitsForAHolderThatLetsGo) {
    // The wait is raised to 3 s so that the holder, closing after 100 ms on another thread, lets
    // the open go through before it gives up.
    clsRandom::setLockWait(std::chrono::seconds(3));
    Put(Path("held.bin"), "x");
    auto holder = std::make_unique<clsRandom>();
    holder->OpenFile(Path("held.bin"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder->CloseFile();
    });
    clsRandom other;
    other.OpenFile(Path("held.bin"));
    release.join();
    EXPECT_TRUE(other.IsOpen());
}

// The held file is replaced by a rename before its holder closes; the open that waited must end on
// the file the name now leads to, so it reads "new!".
TEST_F(RandomFile, AnOpenThatWaitedOnAReplacedFileOpensTheNewOne) {
    clsRandom::setLockWait(std::chrono::seconds(3));
    Put(Path("t.bin"), "old");
    auto holder = std::make_unique<clsRandom>();
    holder->OpenFileReadOnly(Path("t.bin"));
    std::thread replace([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Put(Path("t.new"), "new!");
        fs::rename(Path("t.new"), Path("t.bin"));
        holder->CloseFile();
    });
    clsRandom reader;
    reader.OpenFileReadOnly(Path("t.bin"));
    replace.join();
    EXPECT_EQ(S(reader.ReadBytes(4)), "new!");
}

TEST_F(RandomFile, AnotherProgramsOpenExcludesOurs) {
    const std::string path = Path("shared.bin");
    Put(path, "0123");
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens the file, signals on ready, and keeps it open until the parent writes to
    // done; _exit skips the test framework's clean-up in the child.
    if (child == 0) {
        clsRandom held;
        held.OpenFile(path);
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    clsRandom probe;
    EXPECT_TRUE(probe.IsFileOpen(path));
    // Another process's open excludes this one too: after the lock wait the open fails with 45602.
    EXPECT_EQ(Caught([&] { probe.OpenFile(path); }).Number(), 45602);
    (void)!::write(done[1], &c, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Once the child has exited its open is gone, so the probe sees the file free and can open it.
    EXPECT_FALSE(probe.IsFileOpen(path));
    probe.OpenFile(path);
    EXPECT_TRUE(probe.IsOpen());
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
