// The status export as the tick runs it: only to paths the user allowed (asked once by the viewer,
// never by the screen saver), and a failing path reported once rather than on every tick.
#include "stores/StatusExport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/HeldWrites.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "platform/Date.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
using orv::ExportQuestion;
using orv::StatusExport;
using platform::MsgResult;

class StatusExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedData_ = orv::gsAppDataPath;
        savedLanguage_ = orv::gsLanguageCode;
        orv::gsAppDataPath = dir_.path().string();
        orv::gsLanguageCode = "EN";
        cd_ = std::make_unique<orv::clsCountdown>();
        cd_->OrvaneEvent().setCaption("Launch");
        cd_->Counter().setEventDate(platform::Date::FromParts(2030, 1, 1));
        cd_->Counter().setSaveToFile(true);
        cd_->Counter().setSaveFormat("5");
        SetTarget(dir_.path() / "out" / "status.csv");
        fs::create_directories(dir_.path() / "out");
    }
    void TearDown() override {
        platform::testing::setWriteStepHook(nullptr);
        orv::setExportFileWork(orv::ExportFileWork::OnTheTick);
        cd_.reset();
        orv::gsAppDataPath = savedData_;
        orv::gsLanguageCode = savedLanguage_;
    }

    void SetTarget(const fs::path& p) { cd_->Counter().setSaveFileName(p.string()); }
    fs::path Target() const { return cd_->Counter().SaveFileName(); }
    fs::path Ini() const { return dir_.path() / "State.ini"; }
    std::size_t Questions() const {
        std::size_t n = 0;
        for (const auto& b : notes_.boxes) n += b.style.buttons == platform::MsgButtons::YesNo ? 1 : 0;
        return n;
    }

    fakes::TempFolder dir_{"orv-status-export"};
    fakes::RecordingNotifier notes_;
    std::unique_ptr<orv::clsCountdown> cd_;
    std::string savedData_;
    std::string savedLanguage_;
};

TEST_F(StatusExportTest, TheViewerAsksOnceAndNoHoldsUntilTheNextStart) {
    {
        StatusExport run(ExportQuestion::AskOnce, Ini());
        notes_.answers = {MsgResult::No};
        for (int i = 0; i < 10; ++i) run.Tick(*cd_);
        ASSERT_EQ(notes_.boxes.size(), 1u);
        const auto& q = notes_.boxes[0];
        EXPECT_EQ(q.style.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(q.style.defaultButton, 2) << "No is the default";
        EXPECT_NE(q.text.find(Target().string()), std::string::npos) << q.text;
        EXPECT_NE(q.text.find("replaced every second"), std::string::npos) << q.text;
        EXPECT_FALSE(fs::exists(Target()));
        EXPECT_FALSE(fs::exists(Ini())) << "No is not remembered";
    }
    {
        // The next start asks again; Yes writes at once and from then on without a question.
        StatusExport run(ExportQuestion::AskOnce, Ini());
        notes_.answers = {MsgResult::Yes};
        run.Tick(*cd_);
        EXPECT_EQ(Questions(), 2u);
        EXPECT_EQ(fakes::FileBytes(Target()).rfind("EventCaption,", 0), 0u);
        run.Tick(*cd_);
        EXPECT_EQ(Questions(), 2u);
    }
    {
        // And on every later start, in either program.
        {
            StatusExport viewer(ExportQuestion::AskOnce, Ini());
            fs::remove(Target());
            viewer.Tick(*cd_);
            EXPECT_TRUE(fs::exists(Target()));
        }
        StatusExport saver(ExportQuestion::NeverAsk, Ini());
        fs::remove(Target());
        saver.Tick(*cd_);
        EXPECT_TRUE(fs::exists(Target()));
        EXPECT_EQ(Questions(), 2u);
    }
}

// The question does not hold the ticks back: they go on while it waits, write nothing to the
// path and ask nothing more. The answer counts from the next tick: Yes writes and is kept; No
// writes nothing and asks nothing more in this run. An answer that comes after the run's export
// has gone is still kept.
TEST_F(StatusExportTest, TheTicksGoOnWhileTheQuestionWaitsAndTheAnswerCountsFromTheNextTick) {
    notes_.holdQuestions = true;
    struct Case {
        const char* name;
        MsgResult answer;
        bool written;
    };
    for (const Case& c : {Case{"Yes", MsgResult::Yes, true}, Case{"No", MsgResult::No, false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(Ini());
        fs::remove(Target());
        notes_.clear();
        StatusExport run(ExportQuestion::AskOnce, Ini());
        for (int i = 0; i < 5; ++i) run.Tick(*cd_);
        EXPECT_EQ(Questions(), 1u);
        EXPECT_FALSE(fs::exists(Target())) << "written while the question waits";
        ASSERT_TRUE(notes_.Answer(c.answer));
        for (int i = 0; i < 3; ++i) run.Tick(*cd_);
        EXPECT_EQ(fs::exists(Target()), c.written);
        EXPECT_EQ(orv::ExportPathAllowance(Ini()).IsAllowed(orv::ExportFullPath(Target().string())), c.written);
        EXPECT_EQ(Questions(), 1u);
    }
    fs::remove(Ini());
    {
        StatusExport gone(ExportQuestion::AskOnce, Ini());
        gone.Tick(*cd_);
    }
    ASSERT_TRUE(notes_.Answer(MsgResult::Yes));
    EXPECT_TRUE(orv::ExportPathAllowance(Ini()).IsAllowed(orv::ExportFullPath(Target().string())));
}

TEST_F(StatusExportTest, TheScreenSaverNeverAsksAndWritesOnlyAllowedPaths) {
    StatusExport saver(ExportQuestion::NeverAsk, Ini());
    for (int i = 0; i < 5; ++i) saver.Tick(*cd_);
    EXPECT_TRUE(notes_.boxes.empty());
    EXPECT_FALSE(fs::exists(Target()));

    // The viewer allows the path (and writes it) while the screen saver runs: once the viewer has
    // ended, the screen saver's next tick writes.
    {
        StatusExport viewer(ExportQuestion::AskOnce, Ini());
        notes_.answers = {MsgResult::Yes};
        viewer.Tick(*cd_);
    }
    fs::remove(Target());
    saver.Tick(*cd_);
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_EQ(notes_.boxes.size(), 1u);
}

TEST_F(StatusExportTest, NothingHappensWhileTheExportIsOff) {
    StatusExport run(ExportQuestion::AskOnce, Ini());
    cd_->Counter().setSaveToFile(false);
    run.Tick(*cd_);
    cd_->Counter().setSaveToFile(true);
    cd_->Counter().setSaveFileName("");
    run.Tick(*cd_);
    EXPECT_TRUE(notes_.boxes.empty());
    EXPECT_FALSE(fs::exists(Ini()));
}

// Two programs showing the same countdown, each with its own state (here its own caption): the
// file has one writer, the first, until that one ends or stops writing it; then the other takes
// it over at its next tick. Each StatusExport opens the lock file itself, so two in one process
// compete for it as two programs do.
class OneWriterTest : public StatusExportTest {
protected:
    void SetUp() override {
        StatusExportTest::SetUp();
        ASSERT_TRUE(orv::ExportPathAllowance(Ini()).Allow(Target().string()));
        other_.OrvaneEvent().setCaption("Other");
        other_.Counter().setEventDate(platform::Date::FromParts(2040, 1, 1));
        other_.Counter().setSaveToFile(true);
        other_.Counter().setSaveFormat("5");
        other_.Counter().setSaveFileName(Target().string());
        shared_ = Target();
    }
    // The caption the shared export file holds now.
    std::string WrittenCaption() const {
        const std::string bytes = fakes::FileBytes(shared_);
        const auto row = bytes.find("\r\n");
        return row == std::string::npos ? bytes : bytes.substr(row + 2, bytes.find(',', row) - row - 2);
    }
    fs::path Lock() const { return orv::ExportLockPath(shared_.string()); }

    orv::clsCountdown other_;
    fs::path shared_;
};

TEST_F(OneWriterTest, TheFirstWriterKeepsTheFileUntilItEnds) {
    auto first = std::make_unique<StatusExport>(ExportQuestion::AskOnce, Ini());
    StatusExport second(ExportQuestion::NeverAsk, Ini());
    first->Tick(*cd_);
    ASSERT_EQ(WrittenCaption(), "Launch");
    EXPECT_EQ(Lock().parent_path(), dir_.path()) << "the lock is kept in the data folder";
    EXPECT_TRUE(fs::exists(Lock()));
    for (int i = 0; i < 3; ++i) {
        second.Tick(other_);
        EXPECT_EQ(WrittenCaption(), "Launch");
        first->Tick(*cd_);
    }
    first.reset();
    EXPECT_FALSE(fs::exists(Lock())) << "the writer that ended took its lock away";
    second.Tick(other_);
    EXPECT_EQ(WrittenCaption(), "Other");
    // The new writer keeps it in turn against a program that starts later.
    StatusExport third(ExportQuestion::AskOnce, Ini());
    third.Tick(*cd_);
    EXPECT_EQ(WrittenCaption(), "Other");
    EXPECT_TRUE(notes_.boxes.empty());
}

// A writer that no longer writes the file (the export switched off, or another file chosen) lets
// it go at once; a lock file left by a program that died is taken as it is.
TEST_F(OneWriterTest, AWriterThatStopsLetsTheFileGoAndALeftLockIsTaken) {
    std::ofstream(Lock()) << "";
    ASSERT_TRUE(orv::ExportPathAllowance(Ini()).Allow((dir_.path() / "out" / "elsewhere.csv").string()));
    StatusExport first(ExportQuestion::AskOnce, Ini());
    StatusExport second(ExportQuestion::NeverAsk, Ini());
    first.Tick(*cd_);
    ASSERT_EQ(WrittenCaption(), "Launch");
    for (const auto& stop : std::vector<std::function<void()>>{
             [&] { cd_->Counter().setSaveToFile(false); },
             [&] { SetTarget(dir_.path() / "out" / "elsewhere.csv"); }}) {
        stop();
        first.Tick(*cd_);
        second.Tick(other_);
        EXPECT_EQ(WrittenCaption(), "Other");
        // Back to the file: now the second program is its writer.
        cd_->Counter().setSaveToFile(true);
        SetTarget(shared_);
        first.Tick(*cd_);
        EXPECT_EQ(WrittenCaption(), "Other");
        // The second program switches off in its turn, and the first takes the file back.
        other_.Counter().setSaveToFile(false);
        second.Tick(other_);
        other_.Counter().setSaveToFile(true);
        first.Tick(*cd_);
        ASSERT_EQ(WrittenCaption(), "Launch");
    }
}

// The lock file removed while the writer holds it (a clean-up of the data folder): the writer
// makes it again at its next write while nobody else has; when another program has taken a new
// lock of that name first, the writer stops writing, and leaves that program's lock as it ends.
TEST_F(OneWriterTest, ALockFileRemovedWhileHeldStillLetsOneProgramWrite) {
    auto first = std::make_unique<StatusExport>(ExportQuestion::AskOnce, Ini());
    StatusExport second(ExportQuestion::NeverAsk, Ini());
    first->Tick(*cd_);
    fs::remove(Lock());
    first->Tick(*cd_);
    EXPECT_TRUE(fs::exists(Lock())) << "the writer did not make its lock again";
    second.Tick(other_);
    EXPECT_EQ(WrittenCaption(), "Launch");

    fs::remove(Lock());
    second.Tick(other_);
    EXPECT_EQ(WrittenCaption(), "Other");
    for (int i = 0; i < 3; ++i) {
        first->Tick(*cd_);
        EXPECT_EQ(WrittenCaption(), "Other") << "both programs write the file";
        second.Tick(other_);
    }
    first.reset();
    EXPECT_TRUE(fs::exists(Lock())) << "the first program removed the second's lock";
    StatusExport third(ExportQuestion::AskOnce, Ini());
    third.Tick(*cd_);
    EXPECT_EQ(WrittenCaption(), "Other");
}

// A lock that cannot be made (the data folder no longer takes files) does not stop the export.
TEST_F(OneWriterTest, WithoutALockTheExportIsWrittenAsBefore) {
    orv::gsAppDataPath = (dir_.path() / "no-such-folder").string();
    StatusExport first(ExportQuestion::AskOnce, Ini());
    first.Tick(*cd_);
    EXPECT_EQ(WrittenCaption(), "Launch");
    EXPECT_TRUE(notes_.boxes.empty());
}

TEST_F(StatusExportTest, AllowedPathsAreKeptExactlyBesideTheOtherSettings) {
    {
        std::ofstream(Ini(), std::ios::binary) << "[Orvane]\r\nShowBorder=False\r\n";
    }
    orv::ExportPathAllowance allowance(Ini());
    const std::string odd = (dir_.path() / "a=b [c]" / "Status.html ").string();
    const std::string second = (dir_.path() / "other.txt").string();
    EXPECT_FALSE(allowance.IsAllowed(odd));
    ASSERT_TRUE(allowance.Allow(odd));
    ASSERT_TRUE(allowance.Allow(second));
    ASSERT_TRUE(allowance.Allow(odd)) << "allowing twice keeps one entry";
    EXPECT_TRUE(allowance.IsAllowed(odd));
    EXPECT_TRUE(allowance.IsAllowed(second));
    // Paths compare exactly: letter case and blanks count here.
    EXPECT_FALSE(allowance.IsAllowed((dir_.path() / "a=b [c]" / "status.html ").string()));
    EXPECT_FALSE(allowance.IsAllowed((dir_.path() / "a=b [c]" / "Status.html").string()));
    const std::string ini = fakes::FileBytes(Ini());
    EXPECT_EQ(ini.rfind("[Orvane]\r\nShowBorder=False\r\n", 0), 0u) << ini;
    EXPECT_EQ(ini.find("Path3"), std::string::npos) << ini;
    // A path that cannot be stored (a line break would add lines of its own) is not allowed.
    EXPECT_FALSE(allowance.Allow((dir_.path() / "x\ny").string()));
    EXPECT_FALSE(allowance.IsAllowed((dir_.path() / "x\ny").string()));
}

TEST_F(StatusExportTest, ARelativePathIsAskedAboutAndAllowedInFull) {
    const fs::path saved = fs::current_path();
    fs::current_path(dir_.path() / "out");
    SetTarget("sub/../status.csv");
    StatusExport run(ExportQuestion::AskOnce, Ini());
    notes_.answers = {MsgResult::Yes};
    run.Tick(*cd_);
    fs::current_path(saved);
    const std::string full = (dir_.path() / "out" / "status.csv").string();
    ASSERT_EQ(notes_.boxes.size(), 1u);
    EXPECT_NE(notes_.boxes[0].text.find("\r\n" + full + "\r\n"), std::string::npos) << notes_.boxes[0].text;
    EXPECT_TRUE(orv::ExportPathAllowance(Ini()).IsAllowed(full));
    EXPECT_TRUE(fs::exists(full));
}

// The box does not wait for its Ok: the ticks (and the alarm they ring) go on while it is open.
TEST_F(StatusExportTest, AFailingPathIsReportedOnceUntilItHasWorkedAgain) {
    SetTarget(dir_.path() / "gone" / "status.csv");
    ASSERT_TRUE(orv::ExportPathAllowance(Ini()).Allow(Target().string()));
    StatusExport run(ExportQuestion::AskOnce, Ini());
    notes_.holdQuestions = true;
    for (int i = 0; i < 100; ++i) run.Tick(*cd_);
    ASSERT_EQ(notes_.boxes.size(), 1u);
    EXPECT_TRUE(notes_.Answer(MsgResult::OK)) << "the tick waited for the box's Ok";
    notes_.holdQuestions = false;
    EXPECT_FALSE(fs::exists(orv::ExportLockPath(Target().string())))
        << "a tick that wrote nothing kept the file from another program";
    const std::string& box = notes_.boxes[0].text;
    EXPECT_EQ(box.rfind("This error occur while writing to \r\n" + Target().string() + "\r\n76\r\nPath not found\r\n", 0),
              0u)
        << box;

    // Tried again silently: once the folder is back the export is written ...
    fs::create_directories(Target().parent_path());
    run.Tick(*cd_);
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_EQ(notes_.boxes.size(), 1u);
    // ... and a new failure after that is reported again, once.
    fs::remove_all(Target().parent_path());
    fs::create_directories(Target());  // now a folder stands where the file was
    for (int i = 0; i < 100; ++i) run.Tick(*cd_);
    ASSERT_EQ(notes_.boxes.size(), 2u);
    EXPECT_NE(notes_.boxes[1].text.find("\r\n75\r\nPath/File access error\r\n"), std::string::npos)
        << notes_.boxes[1].text;
    EXPECT_TRUE(fs::is_directory(Target()));
}

TEST_F(StatusExportTest, TheOneTickCallUsesStateIniInTheDataFolder) {
    ASSERT_TRUE(orv::ExportPathAllowance().Allow(Target().string()));
    EXPECT_TRUE(fs::exists(Ini()));
    orv::ExportStatusOnTick(*cd_, ExportQuestion::NeverAsk, "");
    EXPECT_EQ(fakes::FileBytes(Target()), "EventCaption,YearsLeft,MonthsLeft,DaysLeft,HoursLeft,MinutesLeft,SecondsLeft\r\n" +
                                   std::string("Launch,") + std::to_string(cd_->Counter().YearsLeft()) + "," +
                                   std::to_string(cd_->Counter().MonthsLeft()) + "," +
                                   std::to_string(cd_->Counter().DaysLeft()) + "," +
                                   std::to_string(cd_->Counter().HoursLeft()) + "," +
                                   std::to_string(cd_->Counter().MinutesLeft()) + "," +
                                   std::to_string(cd_->Counter().SecondsLeft()) + "\r\n");
    EXPECT_TRUE(notes_.boxes.empty());
}

// A disk that stops answering: the export's write hangs. The ticks go on at once (the count on
// screen and the alarm run on the tick), give out no more work while the write is out, so nothing
// piles up behind it, and the export is written again once the write has come back.
TEST_F(StatusExportTest, AWriteThatHangsHoldsNoTickAndNothingPilesUp) {
    ASSERT_TRUE(orv::ExportPathAllowance(Ini()).Allow(Target().string()));
    orv::setExportFileWork(orv::ExportFileWork::OffTheTick);
    fakes::HeldWrites held(Target());
    StatusExport run(ExportQuestion::NeverAsk, Ini());
    run.Tick(*cd_);
    ASSERT_TRUE(held.WaitForBegun(1));
    // Each of these ticks would wait for the disk if the export's file work were on the tick.
    for (int i = 0; i < 50; ++i) run.Tick(*cd_);
    EXPECT_EQ(held.Begun(), 1) << "work piled up behind the write that hangs";
    EXPECT_TRUE(run.WorkOut());
    EXPECT_FALSE(fs::exists(Target()));
    held.LetGo();
    ASSERT_TRUE(platform::WaitUntil([&] { return !run.WorkOut(); }, std::chrono::minutes(1)));
    EXPECT_TRUE(fs::exists(Target()));
    // The next tick writes again.
    fs::remove(Target());
    run.Tick(*cd_);
    ASSERT_TRUE(held.WaitForBegun(2));
    ASSERT_TRUE(platform::WaitUntil([&] { return !run.WorkOut(); }, std::chrono::minutes(1)));
    EXPECT_TRUE(fs::exists(Target()));
    EXPECT_TRUE(notes_.boxes.empty());
}

// A write that fails off the tick is told once, at a tick after it came back, in words that say
// what became of the disk; the run time's number stays the one the system's error maps to.
TEST_F(StatusExportTest, AFailureOffTheTickIsToldOnceAndSaysWhatHappenedToTheDisk) {
    ASSERT_TRUE(orv::ExportPathAllowance(Ini()).Allow(Target().string()));
    orv::setExportFileWork(orv::ExportFileWork::OffTheTick);
    struct Case {
        int error;
        const char* says;
    };
    for (const Case& c : {Case{EROFS, "\r\n70\r\nPermission denied: the disk is read-only\r\n"},
                          Case{EIO, "\r\n75\r\nPath/File access error: the disk cannot be read or written (an "
                                    "input/output error)\r\n"}}) {
        SCOPED_TRACE(c.error);
        notes_.clear();
        platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
            if (step == platform::WriteStep::Open && target == Target()) platform::RaiseSystemError(c.error, target);
        });
        StatusExport run(ExportQuestion::NeverAsk, Ini());
        for (int i = 0; i < 20; ++i) {
            run.Tick(*cd_);
            ASSERT_TRUE(platform::WaitUntil([&] { return !run.WorkOut(); }, std::chrono::minutes(1)));
        }
        run.Tick(*cd_);
        ASSERT_EQ(notes_.boxes.size(), 1u);
        const std::string& box = notes_.boxes[0].text;
        EXPECT_EQ(box.rfind("This error occur while writing to \r\n" + Target().string() + c.says, 0), 0u) << box;
        ASSERT_TRUE(platform::WaitUntil([&] { return !run.WorkOut(); }, std::chrono::minutes(1)));
        platform::testing::setWriteStepHook(nullptr);
    }
}

}  // namespace
