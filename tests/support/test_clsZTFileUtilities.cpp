/*
 * These tests drive clsZTFileUtilities against a real temporary folder. Sound commands, URL
 * opening and message boxes go to the fixture's recording fakes. Many methods store their path
 * argument in KestrinFileName, and others read it from there, such as MakeDir, ztFileCopy,
 * Extension and the name views, so the tests set or check the stored path around each call. The
 * lock tests hold flock locks from a second descriptor or a forked process while IsFileLocked
 * probes the same file. The last test exercises the platform lock helpers directly.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/FileLock.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "support/clsZTFileUtilities.h"

namespace {

namespace fs = std::filesystem;
using orv::clsZTFileUtilities;

// A temporary folder of its own for each test, with recording boxes and services.
class FileUtilitiesTest : public ::testing::Test {
protected:
    // Writes the bytes in binary mode into this test's folder and returns the full path. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // test uses it.
    std::string Touch(const std::string& name, const std::string& bytes = "x") {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Only builds the path; nothing is created, which suits names meant to be missing.
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // temp is declared before dir, because dir is initialised from temp.path() and members
    // initialise in declaration order.
    fakes::TempFolder temp{"orv-fileutil"};
    fs::path dir = temp.path();
    fakes::RecordingNotifier notifier;
    fakes::FakeServices services;
};

// A sound device whose answers follow a script (then the default), recording every command.
class ScriptedSound : public platform::SoundPlayer {
public:
    // Each play takes the next scripted answer. Once the script runs out it returns fallback, so
    // an empty script means every play succeeds.
    bool Play(const std::string& alias, const std::string& path, Outcome) override {
        commands.push_back("play " + alias + " " + path);
        if (answers.empty()) return fallback;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void Close(const std::string& alias) override { commands.push_back("close " + alias); }
    void CloseAll() override { commands.push_back("close all"); }
    std::string LastError() const override { return "device error"; }

    // Consumed front first, one answer per Play call.
    std::deque<bool> answers;
    bool fallback = true;
    std::vector<std::string> commands;
};

// --------------------------------------------------------------------- existence tests

TEST_F(FileUtilitiesTest, FileExistsIsTrueOnlyForAFileOfExactlyThatPath) {
    // FileExists is true for a regular file at that exact path. It stores its argument even when
    // the answer is false, and '*' and '?' are not expanded.
    const std::string file = Touch("a.txt");
    fs::create_directory(dir / "folder");
    clsZTFileUtilities fu;
    EXPECT_TRUE(fu.FileExists(file));
    EXPECT_EQ(fu.KestrinFileName(), file);
    EXPECT_FALSE(fu.FileExists(Path("folder")));
    EXPECT_FALSE(fu.FileExists(""));
    EXPECT_FALSE(fu.FileExists(Path("*.txt")));  // a pattern is taken literally
    EXPECT_FALSE(fu.FileExists(Path("a.tx?")));
    EXPECT_FALSE(fu.FileExists(Path("missing.txt")));
    EXPECT_EQ(fu.KestrinFileName(), Path("missing.txt"));
    EXPECT_TRUE(fu.FileExistsNew(file));
    EXPECT_EQ(fu.KestrinFileName(), Path("missing.txt"));  // FileExistsNew stores nothing
}

// HiddenDirExists matches names by listing, so hidden files and wildcards count, but a matching
// folder answers false.
TEST_F(FileUtilitiesTest, HiddenDirExistsMatchesPlainAndHiddenFilesButNoFolder) {
    fs::create_directory(dir / "Temp");
    fs::create_directory(dir / ".Hidden");
    const std::string plain = Touch("plain.txt");
    const std::string hidden = Touch(".hidden");
    clsZTFileUtilities fu;
    EXPECT_FALSE(fu.HiddenDirExists(Path("Temp")));
    EXPECT_FALSE(fu.HiddenDirExists(Path(".Hidden")));
    EXPECT_TRUE(fu.HiddenDirExists(plain));
    EXPECT_TRUE(fu.HiddenDirExists(hidden));
    EXPECT_TRUE(fu.HiddenDirExists(Path("*.txt")));  // listings take patterns
    EXPECT_FALSE(fu.HiddenDirExists(Path("*.doc")));
    EXPECT_EQ(fu.KestrinFileName(), Path("*.doc"));
}

// DirExists puts each path into a box before answering, and a plain file also answers true.
TEST_F(FileUtilitiesTest, DirExistsShowsThePathAndFindsFoldersAndFiles) {
    fs::create_directory(dir / "folder");
    const std::string file = Touch("f");
    clsZTFileUtilities fu;
    EXPECT_TRUE(fu.DirExists(Path("folder")));
    EXPECT_TRUE(fu.DirExists(file));
    EXPECT_FALSE(fu.DirExists(Path("none")));
    EXPECT_EQ(notifier.texts(), (std::vector<std::string>{Path("folder"), file, Path("none")}));
}

// --------------------------------------------------------------------- delete, create, copy

TEST_F(FileUtilitiesTest, CreateDirMaybeMakesOneLevelAndLeavesExistingOnes) {
    // One level is created and the path is stored. A second call on the same folder, or a call on
    // a file of that name, does nothing and shows no box.
    clsZTFileUtilities fu;
    fu.CreateDirMaybe(Path("Countdowns"));
    EXPECT_TRUE(fs::is_directory(dir / "Countdowns"));
    EXPECT_EQ(fu.KestrinFileName(), Path("Countdowns"));
    fu.CreateDirMaybe(Path("Countdowns"));  // exists: nothing, no box
    const std::string file = Touch("plainfile");
    fu.CreateDirMaybe(file);  // a file of that name counts as there
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(notifier.boxes.empty());
}

// With the parent missing nothing is created, and a single box shows the number 76 followed
// directly by its standard description.
TEST_F(FileUtilitiesTest, CreateDirMaybeWithAMissingParentShowsNumberAndDescriptionRunTogether) {
    clsZTFileUtilities fu;
    fu.CreateDirMaybe(Path("no/such"));
    EXPECT_FALSE(fs::exists(dir / "no"));
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text, "76" + platform::StandardDescription(76));
}

TEST_F(FileUtilitiesTest, ztKillDeletesAnExistingFileAndIgnoresAMissingOne) {
    // A missing path or a folder is passed over without a box or any sound device call.
    const std::string file = Touch("old.QCD");
    clsZTFileUtilities fu;
    fu.ztKill(file);
    EXPECT_FALSE(fs::exists(file));
    fu.ztKill(Path("missing"));
    fu.ztKill(Path("."));  // a folder is no file: nothing happens
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_TRUE(services.sound.closed.empty());
}

TEST_F(FileUtilitiesTest, ztKillOfAFileInUseClosesTheVideoDeviceAndLeavesTheFile) {
    const std::string file = Touch("Alarm.wav");
    // An exclusive flock held on another descriptor makes the delete fail. ztKill answers by
    // closing the "video" sound device and leaves the file without a box. Once the holder is
    // closed, a second call deletes the file.
    const int holder = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    clsZTFileUtilities fu;
    fu.ztKill(file);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(services.sound.closed, std::vector<std::string>{"video"});
    EXPECT_TRUE(notifier.boxes.empty());

    ::close(holder);
    fu.ztKill(file);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileUtilitiesTest, MakeDirCreatesTheStoredPathAndFailsOnAnExistingFolder) {
    // MakeDir creates the stored path, not an argument. On a folder that already exists it throws
    // RunTimeError with PathFileAccess instead of passing over it.
    clsZTFileUtilities fu;
    fu.setKestrinFileName(Path("made"));
    fu.MakeDir();
    EXPECT_TRUE(fs::is_directory(dir / "made"));
    try {
        fu.MakeDir();
        ADD_FAILURE() << "no error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::PathFileAccess);
    }
}

TEST_F(FileUtilitiesTest, ztFileCopyCopiesReplacesAndStopsOnAMissingSource) {
    // ztFileCopy copies from the stored path onto its argument and replaces the old contents. A
    // target equal to the source is left alone. With a missing source the target has already been
    // removed and stays removed, without a box.
    const std::string source = Touch("source.bin", "new");
    const std::string target = Touch("target.bin", "old");
    clsZTFileUtilities fu;
    fu.setKestrinFileName(source);
    fu.ztFileCopy(target);
    EXPECT_EQ(platform::ReadFileBytes(target), "new");

    fu.ztFileCopy(source);  // the same path: nothing
    EXPECT_EQ(platform::ReadFileBytes(source), "new");

    fu.setKestrinFileName(Path("missing.bin"));
    fu.ztFileCopy(target);
    EXPECT_FALSE(fs::exists(target));  // the target stays deleted
    EXPECT_TRUE(notifier.boxes.empty());
}

// --------------------------------------------------------------------- path splitting

struct TextCase {
    const char* in;
    const char* out;
};

// StripExtension keeps the text before the last dot anywhere in the path, even one inside a folder
// name, as in "C:\\my.dir\\file" giving "C:\\my". A path with no dot gives "", and the input is
// stored.
TEST(FileUtilitiesPaths, StripExtension) {
    const TextCase cases[] = {
        {"Default", ""}, {"a.b.c", "a.b"}, {"C:\\my.dir\\file", "C:\\my"}, {"Default.QC6", "Default"},
        {".hidden", ""}, {"file.", "file"}, {"", ""},
    };
    clsZTFileUtilities fu;
    for (const auto& c : cases) {
        EXPECT_EQ(fu.StripExtension(c.in), c.out) << c.in;
        EXPECT_EQ(fu.KestrinFileName(), c.in);
    }
}

// StripDirectory returns the text after the last '\' or '/'. That is the whole input when there is
// no separator, and "" when the input ends with one.
TEST(FileUtilitiesPaths, StripDirectorySplitsAtBothSeparators) {
    const TextCase cases[] = {
        {"file.txt", "file.txt"}, {"C:\\dir\\", ""}, {"C:/dir/file", "file"}, {"C:\\dir\\file", "file"},
        {"/home/u/Default.QC6", "Default.QC6"}, {"a\\b/c", "c"}, {"", ""},
    };
    clsZTFileUtilities fu;
    for (const auto& c : cases) {
        EXPECT_EQ(fu.StripDirectory(c.in), c.out) << c.in;
        EXPECT_EQ(fu.KestrinFileName(), c.in);
    }
}

// Extension reads the stored path and returns what follows the last dot, even across separators
// ("C:\\a.b\\file" gives "b\\file"). With no dot at all it returns the whole path ("readme").
TEST(FileUtilitiesPaths, ExtensionScansBackToTheLastDot) {
    const TextCase cases[] = {
        {"readme", "readme"}, {"file.", ""}, {"Default.QC6", "QC6"}, {"", ""}, {"C:\\a.b\\file", "b\\file"},
        {"/x/list.qmf", "qmf"},
    };
    clsZTFileUtilities fu;
    for (const auto& c : cases) {
        fu.setKestrinFileName(c.in);
        EXPECT_EQ(fu.Extension(), c.out) << c.in;
        EXPECT_EQ(fu.KestrinFileName(), c.in);
    }
}

// The split is at the last '\', '/' or ':'. A colon stays with the path ("a/b:c" gives "a/b:"),
// while a slash or backslash is dropped ("C:\\file" gives "C:"). A name with no separator gets the
// current working directory as its path.
TEST(FileUtilitiesPaths, SeparatePathAndFileName) {
    struct Case {
        const char* full;
        std::string path;
        const char* file;
    };
    const Case cases[] = {
        {"C:file", "C:", "file"},
        {"file", fs::current_path().string(), "file"},
        {"C:\\dir/f", "C:\\dir", "f"},
        {"C:\\file", "C:", "file"},
        {"C:\\dir\\", "C:\\dir", ""},
        {"/tmp/a/Default.QC6", "/tmp/a", "Default.QC6"},
        {"a/b:c", "a/b:", "c"},
    };
    clsZTFileUtilities fu;
    for (const auto& c : cases) {
        // Both outputs start as "unset", so each case shows that the two are written.
        std::string path = "unset", file = "unset";
        fu.SeparatePathAndFileName(c.full, path, file);
        EXPECT_EQ(path, c.path) << c.full;
        EXPECT_EQ(file, c.file) << c.full;
    }
    EXPECT_EQ(fu.KestrinFileName(), "");  // it neither stores nor reads the stored path
}

TEST(FileUtilitiesPaths, ViewsSplitAtSlashesAndLeaveTheStoredPathAlone) {
    struct Case {
        const char* stored;
        const char* directory;
        const char* extension;
        const char* fileName;
        const char* fileTitle;
    };
    // These views work on the stored path. DirectoryName is everything before the last separator,
    // and FileName and FileTitle drop only the last extension, so "Record.x.QCD" gives "Record.x".
    const Case cases[] = {
        {"a/b.txt", "a", "txt", "b", "b"},
        {"C:\\Templates\\Demo.QC6", "C:\\Templates", "QC6", "Demo", "Demo"},
        {"/data/Temp/Record.x.QCD", "/data/Temp", "QCD", "Record.x", "Record.x"},
    };
    clsZTFileUtilities fu;
    for (const auto& c : cases) {
        fu.setKestrinFileName(c.stored);
        EXPECT_EQ(fu.DirectoryName(), c.directory) << c.stored;
        EXPECT_EQ(fu.Extension(), c.extension) << c.stored;
        EXPECT_EQ(fu.FileName(), c.fileName) << c.stored;
        EXPECT_EQ(fu.FileTitle(), c.fileTitle) << c.stored;
        EXPECT_EQ(fu.KestrinFileName(), c.stored);
    }
}

TEST(FileUtilitiesPaths, SmallTextHelpers) {
    clsZTFileUtilities fu;
    // RemoveNulls cuts at the first NUL and returns text without one unchanged.
    EXPECT_EQ(fu.RemoveNulls(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(fu.RemoveNulls("abc"), "abc");

    // StripFileName returns the text before the last separator and stores that result, not its
    // input.
    EXPECT_EQ(fu.StripFileName("C:\\dir\\file.txt"), "C:\\dir");
    EXPECT_EQ(fu.KestrinFileName(), "C:\\dir");  // the result is stored last
    EXPECT_EQ(fu.StripFileName("/a/b"), "/a");
    // Without a separator the result depends on dots instead, as these two cases show.
    EXPECT_EQ(fu.StripFileName("name.ext.x"), "ext.x");
    EXPECT_EQ(fu.StripFileName("name"), "");

    // The level counts separators from the start, so level 0 of "C:\\a\\b" is "C:" and level 1 is
    // "C:\\a". A level past the last separator gives the whole path.
    EXPECT_EQ(fu.sGetNextDirLevel("C:\\a\\b", 0), "C:");
    EXPECT_EQ(fu.sGetNextDirLevel("C:\\a\\b", 1), "C:\\a");
    EXPECT_EQ(fu.sGetNextDirLevel("C:\\a\\b", 5), "C:\\a\\b");
    EXPECT_EQ(fu.sGetNextDirLevel("/x/y", 1), "/x");

    // AddDirSep trims trailing blanks and appends '/' unless the path already ends in '\' or '/'.
    // It stores the untrimmed input, and calling it again changes nothing.
    std::string p = "/data/dir  ";
    fu.AddDirSep(p);
    EXPECT_EQ(p, "/data/dir/");
    EXPECT_EQ(fu.KestrinFileName(), "/data/dir  ");
    p = "C:\\dir\\";
    fu.AddDirSep(p);
    EXPECT_EQ(p, "C:\\dir\\");
    p = "/tmp";
    fu.AddDirSep(p);
    EXPECT_EQ(p, "/tmp/");
    fu.AddDirSep(p);
    EXPECT_EQ(p, "/tmp/");

    EXPECT_EQ(fu.GetWindowsDir(), "");
}

// --------------------------------------------------------------------- text files (no callers)

TEST_F(FileUtilitiesTest, SaveAndReadTextFiles) {
    // SaveFileAs trims the text and ends it with CR LF. The bytes on disk differ from the UTF-8
    // text, and sFileOpenProc converts them back; a missing file reads as "".
    clsZTFileUtilities fu;
    fu.SaveFileAs(Path("one.txt"), "  Zoë  ");
    EXPECT_EQ(platform::ReadFileBytes(Path("one.txt")), "Zo\xEB\r\n");
    EXPECT_EQ(fu.sFileOpenProc(Path("one.txt")), "Zoë\r\n");
    EXPECT_EQ(fu.sFileOpenProc(Path("missing.txt")), "");

    // Each item is split at commas outside quotes, the quotes are dropped and blanks trimmed, and
    // every piece becomes a line. ReadTextFile returns the lines joined by CR LF with no final
    // line end.
    fu.SaveFileAsArray(Path("many.txt"), {"a,\"b,c\",  d  ", "", "x"});
    EXPECT_EQ(fu.ReadTextFile(Path("many.txt")), "a\r\nb,c\r\nd\r\n\r\nx");

    std::vector<std::string> items{"keep", "drop"};
    // ReadTextFileArray replaces the list with the file's lines and returns "".
    EXPECT_EQ(fu.ReadTextFileArray(Path("many.txt"), items), "");
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b,c", "d", "", "x"}));

    items = {"keep", "drop"};
    // For a missing file the list is cut down to its first element, with no box.
    fu.ReadTextFileArray(Path("missing.txt"), items);
    EXPECT_EQ(items, std::vector<std::string>{"keep"});
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(FileUtilitiesTest, TextFilesAbove65000BytesAreRefused) {
    // 65000 bytes is the largest size these readers accept. GetFileSizeEx gives 0 for a missing
    // path or a folder, and each refused read shows one Information box.
    const std::string big = Touch("big.txt", std::string(65001, 'a'));
    const std::string limit = Touch("limit.txt", std::string(65000, 'a'));
    clsZTFileUtilities fu;
    EXPECT_EQ(fu.GetFileSizeEx(big), 65001);
    EXPECT_EQ(fu.GetFileSizeEx(Path("missing")), 0);
    EXPECT_EQ(fu.GetFileSizeEx(dir.string()), 0);
    EXPECT_EQ(fu.sFileOpenProc(big), "");
    EXPECT_EQ(fu.ReadTextFile(big), "");
    EXPECT_EQ(fu.sFileOpenProc(limit).size(), 65000u);
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].text, "The file is too large to open.");
    EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::Information);
}

// --------------------------------------------------------------------- alarm media

TEST_F(FileUtilitiesTest, PlayOfAMissingFileAnswersFalseAndSendsNothing) {
    // A missing file answers false before any device command, but the path is still stored.
    clsZTFileUtilities fu;
    EXPECT_FALSE(fu.Play_AviMCI(Path("Alarm.wav")));
    EXPECT_FALSE(fu.Play_AviMCI(Path("Bell.mp3")));
    EXPECT_TRUE(services.sound.played.empty());
    EXPECT_TRUE(services.sound.closed.empty());
    EXPECT_EQ(fu.KestrinFileName(), Path("Bell.mp3"));
}

TEST_F(FileUtilitiesTest, PlayTakesTheMp3DeviceForMp3InAnyCaseAndVideoOtherwise) {
    // The extension is compared ignoring case: ".MP3" goes to "MP3_Device1" and anything else to
    // "video". A video play first closes the previous "video" device, and the caller's string is
    // not modified.
    const std::string mp3 = Touch("ALARM.MP3");
    const std::string wav = Touch("Alarm.wav");
    clsZTFileUtilities fu;
    std::string caller = mp3;
    EXPECT_TRUE(fu.Play_AviMCI(caller));
    EXPECT_EQ(caller, mp3);  // the caller's path is left alone
    EXPECT_TRUE(fu.Play_AviMCI(wav));
    using Played = std::pair<std::string, std::string>;
    EXPECT_EQ(services.sound.played, (std::vector<Played>{{"MP3_Device1", mp3}, {"video", wav}}));
    EXPECT_EQ(services.sound.closed, std::vector<std::string>{"video"});  // the earlier "video" ends first
}

TEST_F(FileUtilitiesTest, AFailedOpenOrPlayIsReportedAsFailure) {
    const std::string mp3 = Touch("Bell.mp3");
    const std::string wav = Touch("Alarm.wav");
    // With every play failing, the wav tries once. The mp3 tries, closes all devices and tries
    // again, which makes 3 plays in total.
    services.sound.succeed = false;
    clsZTFileUtilities fu;
    EXPECT_FALSE(fu.Play_AviMCI(wav));
    EXPECT_FALSE(fu.Play_AviMCI(mp3));
    // The mp3 way retried once after closing every device.
    EXPECT_EQ(services.sound.played.size(), 3u);
    EXPECT_EQ(services.sound.closed, (std::vector<std::string>{"video", "all"}));
}

TEST_F(FileUtilitiesTest, SecondMp3AlarmClosesAllAndPlaysOnRetry) {
    ScriptedSound sound;
    // This replaces the fixture's sound fake for the rest of the test, so only ScriptedSound sees
    // the commands.
    platform::services().sound = &sound;
    const std::string first = Touch("One.mp3");
    const std::string second = Touch("Two.mp3");
    // The first mp3 plays. The second one's first try fails, so all devices are closed and the
    // retry succeeds, all without a box.
    sound.answers = {true, false, true};  // the device is still open for the second alarm
    clsZTFileUtilities fu;
    EXPECT_TRUE(fu.Play_AviMCI(first));
    EXPECT_TRUE(fu.Play_AviMCI(second));
    EXPECT_EQ(sound.commands, (std::vector<std::string>{"play MP3_Device1 " + first, "play MP3_Device1 " + second,
                                                         "close all", "play MP3_Device1 " + second}));
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(FileUtilitiesTest, CloseCommands) {
    clsZTFileUtilities fu;
    // Close_AviMCI and freeMCI both close "video", and CloseAllMCI closes every device.
    fu.Close_AviMCI();
    fu.freeMCI();
    fu.CloseAllMCI();
    EXPECT_EQ(services.sound.closed, (std::vector<std::string>{"video", "video", "all"}));
}

TEST_F(FileUtilitiesTest, MediaPlayOfAMissingFileSaysSo) {
    clsZTFileUtilities fu;
    // A missing file gives the box naming the path. The first argument 2 sends an existing mp3 to
    // "MP3_Device1", while 3 does nothing.
    fu.MediaPlay(1, Path("gone.avi"), 0);
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text,
              "Media " + Path("gone.avi") + " multimedia file is missing. Please import or create a new one");
    const std::string mp3 = Touch("a.mp3");
    fu.MediaPlay(3, mp3, 0);  // other types do nothing
    EXPECT_TRUE(services.sound.played.empty());
    fu.MediaPlay(2, mp3, 0);
    ASSERT_EQ(services.sound.played.size(), 1u);
    EXPECT_EQ(services.sound.played[0].first, "MP3_Device1");
}

// --------------------------------------------------------------------- shell

TEST_F(FileUtilitiesTest, InternetOpenOpensOnlyWebAndMailAddresses) {
    const char* allowed[] = {"http://www.example.com/", "HTTPS://example.com/a?b=c", "MailTo:someone@example.com"};
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "C:\\Windows\\notepad.exe",
                             "/usr/bin/xterm", "", "www.example.com", "httpx://a"};
    clsZTFileUtilities fu;
    for (const char* url : allowed) fu.InternetOpen(url, 0);
    EXPECT_EQ(services.urls.opened, (std::vector<std::string>{std::begin(allowed), std::end(allowed)}));
    EXPECT_TRUE(notifier.boxes.empty());
    for (const char* url : refused) {
        // Boxes are cleared per address, so each refused address must show exactly one box of its
        // own.
        notifier.clear();
        fu.InternetOpen(url, 0);
        EXPECT_EQ(fu.KestrinFileName(), url);
        ASSERT_EQ(notifier.boxes.size(), 1u) << url;
        EXPECT_EQ(notifier.boxes[0].text, std::string(url) + "\r\nCannot Display URL");
        EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::Information);
    }
    EXPECT_EQ(services.urls.opened.size(), 3u);
}

TEST_F(FileUtilitiesTest, InternetOpenThatFailsShowsTheAddressAndCannotDisplay) {
    class FailingUrls : public platform::UrlOpener {
    public:
        // An opener that reports failure leads to the same box as a refused address.
        bool Open(const std::string&) override { return false; }
    } failing;
    platform::services().urls = &failing;
    clsZTFileUtilities fu;
    fu.InternetOpen("http://unreachable.example/", 0);
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text, "http://unreachable.example/\r\nCannot Display URL");
}

// --------------------------------------------------------------------- lock test

TEST_F(FileUtilitiesTest, IsFileLockedOfMissingOrFreeFilesIsFalse) {
    // A missing file, a free file and a folder all answer false.
    const std::string file = Touch("State.ini");
    clsZTFileUtilities fu;
    EXPECT_FALSE(fu.IsFileLocked(Path("State.xml")));
    EXPECT_FALSE(fu.IsFileLocked(file));
    EXPECT_FALSE(fu.IsFileLocked(dir.string()));  // a folder is no file
    // The test leaves no lock behind: an exclusive lock can be taken afterwards.
    const int fd = ::open(file.c_str(), O_RDONLY);
    EXPECT_TRUE(platform::TryLockFd(fd, platform::LockKind::Exclusive));
    ::close(fd);
}

TEST_F(FileUtilitiesTest, IsFileLockedPassesOverAFailingListingWithoutABox) {
    // A link that points at itself cannot be listed: the folder test reports that with the
    // standard error box, the lock test answers false and shows nothing.
    fs::create_symlink(dir / "loop", dir / "loop");
    clsZTFileUtilities fu;
    // Here the failed listing gives false quietly. The box from CreateDirMaybe starts with its
    // number and CR LF, unlike the run-together form of the missing-parent case.
    EXPECT_FALSE(fu.IsFileLocked(Path("loop")));
    EXPECT_TRUE(notifier.boxes.empty());
    fu.CreateDirMaybe(Path("loop"));
    ASSERT_FALSE(notifier.boxes.empty());  // the same listing elsewhere does show its failure
    EXPECT_EQ(notifier.boxes[0].text.rfind("75\r\n", 0), 0u) << notifier.boxes[0].text;
}

TEST_F(FileUtilitiesTest, IsFileLockedSeesAnotherOpenHoldingALock) {
    const std::string file = Touch("State.ini");
    // A lock held on another descriptor in the same process is seen, whether exclusive or shared.
    // Closing the holder ends its flock, and the answer turns false.
    const int holder = ::open(file.c_str(), O_RDWR);
    ASSERT_TRUE(platform::TryLockFd(holder, platform::LockKind::Exclusive));
    clsZTFileUtilities fu;
    EXPECT_TRUE(fu.IsFileLocked(file));
    platform::UnlockFd(holder);
    EXPECT_FALSE(fu.IsFileLocked(file));
    ASSERT_TRUE(platform::TryLockFd(holder, platform::LockKind::Shared));
    EXPECT_TRUE(fu.IsFileLocked(file));  // the test wants the file to itself, like a reader-denying open
    ::close(holder);
    EXPECT_FALSE(fu.IsFileLocked(file));
}

TEST_F(FileUtilitiesTest, IsFileLockedSeesAnotherProcessHoldingItExclusively) {
    const std::string file = Touch("VLDXEN.XML");
    // Two pipes order the handshake. The child writes '1' on ready once it holds the exclusive
    // flock, then blocks reading release. So the parent probes only while the lock is certainly
    // held, and again only after the child has exited and dropped it.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    // This starts at '0', so a child that could not open or lock the file fails the assertion
    // instead of letting the probe run unlocked.
    char ok = '0';
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    clsZTFileUtilities fu;
    EXPECT_TRUE(fu.IsFileLocked(file));

    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(fu.IsFileLocked(file));
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST_F(FileUtilitiesTest, FileLockHelpers) {
    const std::string file = Touch("lock");
    const int a = ::open(file.c_str(), O_RDONLY);
    const int b = ::open(file.c_str(), O_RDONLY);
    using platform::LockKind;
    // Shared locks on two descriptors coexist, but an exclusive one is refused while any shared
    // lock remains.
    EXPECT_TRUE(platform::TryLockFd(a, LockKind::Shared));
    EXPECT_TRUE(platform::TryLockFd(b, LockKind::Shared));   // readers share
    EXPECT_FALSE(platform::TryLockFd(b, LockKind::Exclusive));  // but a writer waits for them
    platform::UnlockFd(b);

    const auto start = std::chrono::steady_clock::now();
    // LockFdWithin retries every 20 ms until 120 ms pass and then gives up. It waits at least the
    // full timeout; the 2 s bound only catches a hang.
    EXPECT_FALSE(platform::LockFdWithin(b, LockKind::Exclusive, std::chrono::milliseconds(120),
                                        std::chrono::milliseconds(20)));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(120));
    EXPECT_LT(waited, std::chrono::seconds(2));

    platform::UnlockFd(a);
    // Even with a zero timeout it tries once, and that succeeds now that a's shared lock is gone.
    EXPECT_TRUE(platform::LockFdWithin(b, LockKind::Exclusive, std::chrono::milliseconds(0)));
    ::close(a);
    ::close(b);

    int calls = 0;
    // WaitUntil polls the predicate until it returns true, here on the third call, well within the
    // 5 s limit.
    EXPECT_TRUE(platform::WaitUntil([&] { return ++calls == 3; }, std::chrono::seconds(5), std::chrono::milliseconds(1)));
    EXPECT_EQ(calls, 3);
}

}  // namespace
