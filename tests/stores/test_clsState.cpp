/*
 * Tests for the settings store, each run against a fresh temporary folder that the fixture sets as
 * the application-data path. clsState reads and writes keys under an [Orvane] section of
 * State.ini, with no caching between calls. Its constructor waits, for a bounded time, on a lock
 * held on State.xml in the same folder. clsStateDb gives the same keys through sMaintainState and
 * names State.ini as its location. The tests also check defaults, boolean parsing, other
 * processes, and how a folder that cannot be written is reported.
 */
#include "stores/clsState.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "stores/IniFile.h"
#include "stores/StatusExport.h"
#include "stores/clsStateDb.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each test gets its own folder through temp_, so State.ini starts absent; both globals are saved
// in SetUp and restored in TearDown so later tests see their old values.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = orv::gsAppDataPath;
        savedApp_ = orv::gsAppPath;
        orv::gsAppDataPath = dir_.string();
        orv::gsAppPath = "/opt/orvane";
    }
    void TearDown() override {
        orv::gsAppDataPath = savedData_;
        orv::gsAppPath = savedApp_;
    }

    fs::path Ini() const { return dir_ / "State.ini"; }
    // Binary mode keeps the CRLF line ends, so the expected texts can compare them byte for byte.
    std::string ReadIni() const {
        std::ifstream in(Ini(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file, so each call starts the settings over from exactly these bytes.
    void WriteIni(const std::string& bytes) const {
        std::ofstream out(Ini(), std::ios::binary);
        out << bytes;
    }

    // A child process that holds State.xml locked until `holdMs` has passed; returns its id once
    // the lock is taken.
    pid_t HoldLockInChild(int holdMs) const {
        // The pipe makes the parent block until the child holds the lock; without it the parent
        // could create clsState before the lock exists and the timing tests would pass or fail by
        // chance.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const std::string path = (dir_ / "State.xml").string();
        const pid_t child = ::fork();
        // The forked copy leaves through _exit so it never runs the test framework's exit handlers
        // or the parent's static destructors.
        if (child == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
            // Any failure exits without writing; the parent has already closed its write end, so
            // its read then returns 0 and the check fails instead of hanging.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // The caller owns the child and must reap it with waitpid.
        return child;
    }

    fakes::TempFolder temp_{"orv-state"};
    fs::path dir_ = temp_.path();
    std::string savedData_;
    std::string savedApp_;
    fakes::RecordingNotifier notifier_;
};

TEST_F(StateTest, EveryKeyHasItsDefaultWhenStateIniIsMissing) {
    orv::clsState state;
    EXPECT_TRUE(state.ShowBorder());
    EXPECT_TRUE(state.ShowTipsatStartup());
    // AppPath falls back to whatever gsAppPath holds at the time of the call, as the last two
    // lines show.
    EXPECT_EQ(state.AppPath(), "/opt/orvane");
    EXPECT_EQ(state.LastOpenTemplate(), "Default");
    EXPECT_EQ(state.LanguageCode(), "EN");
    EXPECT_EQ(state.ShowScreenWarning(), "True");
    EXPECT_EQ(state.StayOnTop(), "no");
    EXPECT_FALSE(fs::exists(Ini()));  // a Get writes nothing
    EXPECT_TRUE(notifier_.boxes.empty());

    orv::gsAppPath.clear();  // the screen saver reads AppPath before it knows its own folder
    EXPECT_EQ(state.AppPath(), "");
}

TEST_F(StateTest, NewObjectPointsAtTheLockFileAndIsClean) {
    orv::clsState state;
    // clsState names the lock file, while clsStateDb names the file that actually holds the keys.
    EXPECT_EQ(state.DatabaseLocation(), (dir_ / "State.xml").string());
    EXPECT_FALSE(state.Dirty());
    EXPECT_FALSE(fs::exists(dir_ / "State.xml"));  // never created
    orv::clsStateDb db;
    EXPECT_EQ(db.DatabaseLocation(), Ini().string());
}

TEST_F(StateTest, EveryKeyIsWrittenAtOnceAndReadBack) {
    orv::clsState state;
    state.Refresh();
    state.setShowBorder(false);
    state.setShowTipsatStartup(false);
    state.setAppPath("/usr/lib/orvane");
    state.setLastOpenTemplate("/home/u/Countdowns/New Year.QC6");
    state.setLanguageCode("DE");
    state.setShowScreenWarning("n");
    state.setStayOnTop("y");
    state.Update();

    // Every set key appears in the order it was set, one CRLF line each, under a single [Orvane]
    // header.
    EXPECT_EQ(ReadIni(),
              "[Orvane]\r\nShowBorder=False\r\nShowTipsatStartup=False\r\nAppPath=/usr/lib/orvane\r\n"
              "LastOpenTemplate=/home/u/Countdowns/New Year.QC6\r\nLanguageCode=DE\r\nShowScreenWarning=n\r\n"
              "StayOnTop=y\r\n");
    orv::clsState again;
    EXPECT_FALSE(again.ShowBorder());
    EXPECT_FALSE(again.ShowTipsatStartup());
    EXPECT_EQ(again.AppPath(), "/usr/lib/orvane");
    EXPECT_EQ(again.LastOpenTemplate(), "/home/u/Countdowns/New Year.QC6");
    EXPECT_EQ(again.LanguageCode(), "DE");
    EXPECT_EQ(again.ShowScreenWarning(), "n");
    EXPECT_EQ(again.StayOnTop(), "y");

    // A set through one object is seen by another at once, so every get goes to the file.
    again.setShowBorder(true);
    EXPECT_TRUE(state.ShowBorder());  // nothing is cached
}

TEST_F(StateTest, EmptyValueReadsAsEmptyNotAsTheDefault) {
    orv::clsState state;
    state.setLastOpenTemplate("");
    EXPECT_EQ(state.LastOpenTemplate(), "");
}

TEST_F(StateTest, LongValueReadsBackAsItsFirst2047Characters) {
    orv::clsState state;
    std::string value;
    // The value is 3000 letters, a to z repeating; only its first 2047 come back.
    for (int i = 0; i < 3000; ++i) value += static_cast<char>('a' + i % 26);
    state.setLastOpenTemplate(value);
    EXPECT_EQ(state.LastOpenTemplate(), value.substr(0, 2047));
}

TEST_F(StateTest, BooleanKeysReadTheRunTimesBooleanTexts) {
    struct Case {
        const char* stored;
        bool expected;
    };
    // Case is ignored for the words, and any nonzero number counts as true, so -1 and 2 both read
    // as true.
    const Case cases[] = {{"True", true}, {"false", false}, {"FALSE", false}, {"0", false}, {"-1", true}, {"2", true}};
    orv::clsState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The same object reads each rewritten file, which again shows that no value is held
        // between calls.
        WriteIni(std::string("[Orvane]\r\nShowBorder=") + c.stored + "\r\n");
        EXPECT_EQ(state.ShowBorder(), c.expected);
    }
    // A stored "-1" is an ordinary text for a String key.
    WriteIni("[Orvane]\r\nStayOnTop=-1\r\n");
    EXPECT_EQ(state.StayOnTop(), "-1");
}

TEST_F(StateTest, BooleanKeyThatIsNoBooleanTextRaisesTypeMismatch) {
    orv::clsState state;
    // Neither an unknown word nor an empty value is a boolean text; both raise instead of falling
    // back to the default, and no box is shown.
    for (const char* stored : {"yes", ""}) {
        SCOPED_TRACE(stored);
        WriteIni(std::string("[Orvane]\r\nShowTipsatStartup=") + stored + "\r\n");
        try {
            (void)state.ShowTipsatStartup();
            ADD_FAILURE() << "no error";
        } catch (const platform::RunTimeError& e) {
            EXPECT_EQ(e.Number(), platform::err::TypeMismatch);
        }
    }
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(StateTest, MaintainStateReadsWritesOrDoesNothing) {
    orv::clsStateDb db;
    // Only mode 1 (read with a fallback) and mode 0 (write, returning "True") act; any other mode
    // returns "" and, as the next check shows, creates no file.
    EXPECT_EQ(db.sMaintainState(2, "AppPath", "x"), "");
    EXPECT_EQ(db.sMaintainState(-1, "AppPath", "x"), "");
    EXPECT_FALSE(fs::exists(Ini()));
    EXPECT_EQ(db.sMaintainState(1, "AppPath", "fallback"), "fallback");
    EXPECT_EQ(db.sMaintainState(0, "AppPath", "/a"), "True");
    // The key name is matched without regard to case.
    EXPECT_EQ(db.sMaintainState(1, "appPATH", "fallback"), "/a");
    EXPECT_EQ(db.sAppPath(), "");
}

// A settings file that takes no value (its folder gone, a folder in its place) keeps nothing of
// what is set, and says so once per run and file: the box names the file and the system's
// reason. A value refused for itself (a line break) is no fault of the file and says nothing.
TEST_F(StateTest, AFailedWriteKeepsNothingAndIsToldOncePerRun) {
    // Each case names a fault, builds it, and gives the system's reason text that the box must
    // carry.
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;  // makes the fault; the folder the program is pointed at
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"the data folder is gone", [&] { return dir_ / "missing"; }, "No such file or directory"},
        {"a folder in the place of State.ini",
         [&] {
             fs::create_directories(dir_ / "folder" / "State.ini");
             return dir_ / "folder";
         },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the count of one box holds for each fault on its own.
        notifier_.clear();
        const fs::path data = c.prepare();
        orv::gsAppDataPath = data.string();
        const std::string file = (data / "State.ini").string();
        orv::clsState state;
        state.setStayOnTop("y");
        state.setLastOpenTemplate("/home/u/Party.QC6");
        orv::clsStateDb db;
        // A write through clsStateDb still reports "True" even though nothing is kept.
        EXPECT_EQ(db.sMaintainState(0, "StayOnTop", "y"), "True");
        // Both reads give their defaults, so neither of the earlier sets survived.
        EXPECT_EQ(state.StayOnTop(), "no");
        EXPECT_EQ(state.LastOpenTemplate(), "Default");
        ASSERT_EQ(notifier_.boxes.size(), 1u) << "told once, not at every write";
        const std::string& text = notifier_.boxes[0].text;
        EXPECT_EQ(text, orv::SettingsNotKeptText(file, c.reason));
        EXPECT_NE(text.find("settings cannot be kept"), std::string::npos) << text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(notifier_.boxes[0].style.icon, platform::MsgIcon::Exclamation);
        // The allowed export paths live in the same file: their write is told by the same box.
        EXPECT_FALSE(orv::ExportPathAllowance().Allow("/tmp/status.txt"));
        EXPECT_EQ(notifier_.boxes.size(), 1u);
    }
    // The failed writes neither created the missing folder nor replaced the folder named
    // State.ini.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "State.ini"));

    notifier_.clear();
    orv::gsAppDataPath = dir_.string();
    orv::clsState state;
    state.setLastOpenTemplate("two\nlines");
    // The streamed text is only evaluated when the check fails, which is exactly when boxes has an
    // element to read.
    EXPECT_TRUE(notifier_.boxes.empty()) << notifier_.boxes[0].text;
}

TEST_F(StateTest, OtherKeysAndSectionsOfTheFileSurviveASet) {
    // The section header and the key use a different case from what the program writes, and the
    // file starts with another section followed by a blank line.
    WriteIni("[Screen]\r\nSaver=1\r\n\r\n[ORVANE]\r\nallowedpath1=/tmp/out.txt\r\nshowborder=True\r\n");
    orv::clsState state;
    state.setShowBorder(false);
    state.setStayOnTop("n");
    // The existing key is rewritten in place with its stored spelling kept, and the new key is
    // appended at the end of the matching section.
    EXPECT_EQ(ReadIni(),
              "[Screen]\r\nSaver=1\r\n\r\n[ORVANE]\r\nallowedpath1=/tmp/out.txt\r\nshowborder=False\r\nStayOnTop=n\r\n");
}

TEST_F(StateTest, KeyWrittenByOneProcessIsReadByAnother) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        orv::clsState state;
        state.setLastOpenTemplate("/data/from child.QC6");
        state.setShowBorder(false);
        ::_exit(0);
    }
    int status = 0;
    // The parent checks that the writer exited normally with 0, so a crash in the child is not
    // read as missing data.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    orv::clsState state;
    EXPECT_EQ(state.LastOpenTemplate(), "/data/from child.QC6");
    EXPECT_FALSE(state.ShowBorder());

    // And the other way round: the child checks what this process wrote.
    state.setStayOnTop("y");
    const pid_t reader = ::fork();
    if (reader == 0) {
        orv::clsState other;
        ::_exit(other.StayOnTop() == "y" && other.LastOpenTemplate() == "/data/from child.QC6" ? 0 : 3);
    }
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StateTest, CreationDoesNotWaitWithoutALockFile) {
    const auto start = Clock::now();
    orv::clsState state;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(StateTest, CreationWaitsWhileTheOtherProgramHoldsTheLockFile) {
    // The child still holds the lock for about 600 ms after this returns; the 300 ms floor leaves
    // slack for scheduling while still proving that creation waited.
    const pid_t child = HoldLockInChild(600);
    const auto start = Clock::now();
    orv::clsState state;
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    int status = 0;
    ::waitpid(child, &status, 0);
}

TEST_F(StateTest, WaitForTheLockFileIsBounded) {
    // The child would hold the lock for 20 s, so only a limit inside clsState can end the wait
    // within the 2 to 5 s window checked below.
    const pid_t child = HoldLockInChild(20000);
    const auto start = Clock::now();
    orv::clsState state;
    const auto waited = Clock::now() - start;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_GE(waited, std::chrono::milliseconds(2000));
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
    // Creation goes on and the settings work.
    state.setStayOnTop("y");
    EXPECT_EQ(state.StayOnTop(), "y");
    EXPECT_TRUE(notifier_.boxes.empty());
}

}  // namespace
