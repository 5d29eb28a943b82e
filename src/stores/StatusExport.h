#pragma once
// The status export as a host window's tick runs it: the path must be one the user allowed on
// this machine, the file is replaced whole (modCounter::SaveCountdownToFile), and a failing path
// is reported once, not on every tick.
//
// Both programs make the same one call from every tick of their window, after the recount, and
// also while a timer waits for Start (the export writes what the window shows, counting or not):
//     orv::ExportStatusOnTick(countdown, orv::ExportQuestion::AskOnce, shown);   // the viewer
//     orv::ExportStatusOnTick(countdown, orv::ExportQuestion::NeverAsk, shown);  // the screen saver
// where `shown` is the text the window's picture panel shows (the message on show when the
// event picture is a message list; the HTML page writes it in place of the picture). A program
// that stops ticking while it still runs (a window that closes, a screen saver past the end of its
// count) calls orv::ReleaseExportFile(question) as it stops, so another program may write the
// file; a tick after that takes the file again.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "model/clsCountdown.h"
#include "platform/FileLock.h"

namespace orv {

// What to do with a path the user has not allowed yet.
enum class ExportQuestion {
    AskOnce,   // ask (Yes/No, default No) without waiting for the answer: nothing is written while
               // the question waits; "Yes" is kept in State.ini, "No" holds until the next start
    NeverAsk,  // write nothing to it (the screen saver: nobody is there to answer)
};

// The allowed export paths, kept in State.ini (section "StatusExport", keys "Path1", "Path2",
// ...). A path is compared as its absolute, lexically normal form, letter case included.
class ExportPathAllowance {
public:
    // An empty path means State.ini in the per-user data folder, found again at every call.
    explicit ExportPathAllowance(std::filesystem::path stateFile = {});

    bool IsAllowed(const std::string& fullPath) const;
    // Adds the path to the list; false when State.ini could not be written (a file that takes
    // nothing is told once per run: SettingsNotKept).
    bool Allow(const std::string& fullPath);

    static constexpr const char* kSection = "StatusExport";

private:
    std::filesystem::path StateFile() const;
    std::filesystem::path m_stateFile;
};

// The lock that the program writing an export file holds while it runs: in the per-user data
// folder (not beside the file, in a folder the user chose), named by a digest of the file's
// full path: "Export-<16 hex digits>.lock". Empty while there is no data folder.
std::filesystem::path ExportLockPath(const std::string& fullPath);

// The form a path is allowed and asked about in: absolute and lexically normal.
std::string ExportFullPath(const std::string& saveFileName);

// The question put to the user for a path (translated, naming the full path).
std::string ExportQuestionText(const std::string& fullPath);

// One program run's export: which paths were allowed, declined and reported, and the file it
// writes. One export file has one writer at a time: two programs showing the same countdown (the
// viewer and the screen saver, or two viewers) would otherwise replace it in turn, each with its
// own state. The first that writes it holds its lock (ExportLockPath) from tick to tick, and
// writes its own state for as long as it writes at every tick; another leaves the file alone and
// takes it over at its first tick after the holder has ended or stopped writing. The lock is
// looked at before each write: when its file was removed (a clean-up of the data folder) the
// writer takes a new one, or stops writing when another program has taken it first.
class StatusExport {
public:
    explicit StatusExport(ExportQuestion question, std::filesystem::path stateFile = {});
    ~StatusExport();
    StatusExport(StatusExport&&) noexcept = default;
    StatusExport& operator=(StatusExport&&) noexcept = default;

    // Does nothing unless the counter's SaveToFile is on and SaveFileName names a file. Puts
    // the question for a path not yet allowed (AskOnce: once, without waiting for the answer; the
    // ticks until it comes write nothing) or skips it (NeverAsk); writes an allowed path unless
    // another program holds it; a failure shows one box with the path and the reason, and the
    // same path is reported again only after it has been written once since. `shownMessage` as
    // for ExportStatusOnTick. A tick that writes nothing (the export off, a path not allowed or
    // waiting for its answer, a failed write) gives the file's lock back.
    void Tick(const clsCountdown& countdown, std::string_view shownMessage = {});
    // Gives the file's lock back, for a program that stops ticking though it runs; the next
    // Tick takes it again.
    void ReleaseFile();
    // Whether file work given out off the tick has not come back yet.
    bool WorkOut() const;

    // The file work as it runs off the tick: what it was given and what it found.
    struct Work;
    struct Shared;

private:
    void Ask(const std::string& fullPath);
    void TakeOutcome();
    void GiveOut(const std::string& fullPath, bool known, const std::string& bytes);
    bool ReleaseWhenBack();
    void ReleaseOnTick();
    void Run(std::function<void(Shared&)> work);

    // What the user answered, and the questions still waiting: shared with the answers to come,
    // which may come after this export has gone.
    struct Answers {
        std::set<std::string> allowed;   // allowed, known without reading State.ini again
        std::set<std::string> declined;  // answered "No" in this run
        std::set<std::string> waiting;   // asked, not answered yet
    };

    ExportQuestion m_question;
    ExportPathAllowance m_allowance;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
    std::set<std::string> m_failing;   // failed and reported, not written since
    std::set<std::string> m_askedOnTick;  // paths whose allowance the viewer's tick read itself
    // The lock of the file written last and the work out: shared with the thread the work runs on,
    // which may come back after this export has gone.
    std::shared_ptr<Shared> m_shared;
};

// Where an export's file work runs: the reading of the allowed paths in State.ini, the lock in the
// data folder and the write of the file. On the tick (the default, as unit tests drive it), or
// off the tick on a thread of its own, as the programs run it: the count on screen and the alarm
// never wait on a disk that stops answering. Off the tick one piece of work is out at a time: a
// tick while it has not come back writes nothing (no work piles up behind a write that hangs), and
// the tick after it has come back takes its outcome (a failure is told then, once) and writes
// again. Set before the first tick.
enum class ExportFileWork { OnTheTick, OffTheTick };
void setExportFileWork(ExportFileWork where);
ExportFileWork ExportFileWorkPlace();

// The tick's one call: one StatusExport per question kind for the whole run of the program.
void ExportStatusOnTick(const clsCountdown& countdown, ExportQuestion question, std::string_view shownMessage);
// StatusExport::ReleaseFile of that one: the window ticks no more, so another program may write
// the file.
void ReleaseExportFile(ExportQuestion question);
// StatusExport::WorkOut of that one.
bool ExportWorkOut(ExportQuestion question);

}  // namespace orv
