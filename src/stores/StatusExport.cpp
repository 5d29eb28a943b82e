#include "stores/StatusExport.h"

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <system_error>

#include "model/modCounter.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/SafeWrite.h"
#include "support/FileDigest.h"
#include "stores/IniFile.h"
#include "stores/clsStateDb.h"
#include "support/Globals.h"
#include "support/modTranslation.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Long enough for any path the file system takes; a longer value would never compare equal.
constexpr std::size_t kPathBufferSize = 8192;

std::string KeyName(int n) { return "Path" + std::to_string(n); }

std::string Tr(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

}  // namespace

// ---- ExportPathAllowance ------------------------------------------------------------------

ExportPathAllowance::ExportPathAllowance(fs::path stateFile) : m_stateFile(std::move(stateFile)) {}

fs::path ExportPathAllowance::StateFile() const {
    return m_stateFile.empty() ? fs::path(clsStateDb().DatabaseLocation()) : m_stateFile;
}

bool ExportPathAllowance::IsAllowed(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    const fs::path file = StateFile();
    // The keys run Path1, Path2, ... without a gap; the first missing one ends the list.
    for (int n = 1;; ++n) {
        const std::string stored =
            IniFile::GetPrivateProfileString(kSection, KeyName(n), "", kPathBufferSize, file);
        if (stored.empty()) return false;
        if (stored == fullPath) return true;
    }
}

bool ExportPathAllowance::Allow(const std::string& fullPath) {
    if (fullPath.empty()) return false;
    const fs::path file = StateFile();
    int n = 1;
    for (;; ++n) {
        const std::string stored =
            IniFile::GetPrivateProfileString(kSection, KeyName(n), "", kPathBufferSize, file);
        if (stored.empty()) break;
        if (stored == fullPath) return true;
    }
    // In quotes, so blanks at either end of the path survive the reader's trimming. A settings
    // file that takes nothing is told once, as every setting's write tells it.
    std::string problem;
    if (IniFile::WritePrivateProfileString(kSection, KeyName(n), "\"" + fullPath + "\"", file, problem)) return true;
    if (!problem.empty()) SettingsNotKept(file.string(), problem);
    return false;
}

// ---- the question -------------------------------------------------------------------------

std::string ExportFullPath(const std::string& saveFileName) {
    if (saveFileName.empty()) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(saveFileName), ec);
    if (ec) return {};
    return absolute.lexically_normal().string();
}

fs::path ExportLockPath(const std::string& fullPath) {
    if (gsAppDataPath.empty()) return {};  // no data folder: no lock, and none in the current folder
    FileDigest digest;
    digest.Add(fullPath);
    char name[40];
    std::snprintf(name, sizeof name, "Export-%016llx.lock", static_cast<unsigned long long>(digest.Value()));
    return fs::path(gsAppDataPath) / name;
}

std::string ExportQuestionText(const std::string& fullPath) {
    return Tr("This countdown wants to write its status to the file") + "\r\n\r\n" + fullPath + "\r\n\r\n" +
           Tr("The file will be replaced every second while the countdown runs.") + "\r\n" +
           Tr("Do you want to allow this?");
}

// ---- StatusExport -------------------------------------------------------------------------

namespace {

ExportFileWork& FileWorkPlace() {
    static ExportFileWork place = ExportFileWork::OnTheTick;
    return place;
}

}  // namespace

void setExportFileWork(ExportFileWork where) { FileWorkPlace() = where; }
ExportFileWork ExportFileWorkPlace() { return FileWorkPlace(); }

// What one piece of file work found.
struct StatusExport::Work {
    enum class Outcome { Written, NotAllowed, HeldElsewhere, Failed, Released } outcome = Outcome::Released;
    std::string fullPath;
    bool allowed = false;  // the path was found allowed in State.ini
    long number = 0;       // a failed write's error
    std::string description;
};

struct StatusExport::Shared {
    std::mutex mutex;
    bool out = false;              // work given out that has not come back
    std::optional<Work> done;      // come back, not taken by a tick yet
    bool releaseWanted = false;    // the lock is to go once the work out comes back
    // Touched only by the work, one piece at a time.
    platform::HeldLockFile writerLock;  // of the file written last
    std::string writerOf;               // that file's full path
};

namespace {

// Whether this program writes the file: it holds the file's lock, or no lock can be had at all.
bool IsWriterOf(StatusExport::Shared& shared, const std::string& fullPath, const fs::path& lockPath) {
    // A lock whose file was removed guards nothing: another program may hold a new one of that
    // name, so it is taken again, and the file is left alone when that fails.
    if (shared.writerOf == fullPath && shared.writerLock.KeepIfStillNamed()) return true;
    shared.writerOf = fullPath;
    switch (shared.writerLock.TryTake(lockPath)) {
        case platform::HeldLockFile::Take::Taken: return true;
        case platform::HeldLockFile::Take::HeldElsewhere: return false;
        case platform::HeldLockFile::Take::Failed: break;
    }
    // A lock that cannot be made (a data folder that no longer takes files) does not stop the
    // export: it is written as it was before there were locks, and the lock is tried again on
    // the next tick.
    return true;
}

}  // namespace

StatusExport::StatusExport(ExportQuestion question, fs::path stateFile)
    : m_question(question), m_allowance(std::move(stateFile)), m_shared(std::make_shared<Shared>()) {}

StatusExport::~StatusExport() {
    if (!m_shared) return;  // moved from
    // Work still out keeps what it shares and lets the lock go as it comes back.
    const std::lock_guard<std::mutex> hold(m_shared->mutex);
    m_shared->releaseWanted = true;
}

bool StatusExport::WorkOut() const {
    const std::lock_guard<std::mutex> hold(m_shared->mutex);
    return m_shared->out;
}

void StatusExport::Run(std::function<void(Shared&)> work) {
    const auto piece = [shared = m_shared, work = std::move(work)] {
        work(*shared);
        const std::lock_guard<std::mutex> hold(shared->mutex);
        if (shared->releaseWanted) {
            shared->writerLock.Release();
            shared->releaseWanted = false;
        }
        shared->out = false;
    };
    {
        const std::lock_guard<std::mutex> hold(m_shared->mutex);
        m_shared->out = true;
    }
    if (FileWorkPlace() == ExportFileWork::OnTheTick) {
        piece();
        return;
    }
    // A thread of its own that nothing waits for: a disk that hangs holds only it. Where no
    // thread can be had, the work is done on the tick.
    try {
        std::thread(piece).detach();
    } catch (const std::system_error&) {
        piece();
    }
}

void StatusExport::Ask(const std::string& fullPath) {
    Answers& answers = *m_answers;
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::YesNo;
    style.icon = platform::MsgIcon::Question;
    style.defaultButton = 2;  // No
    // The countdown runs on while the question waits (its window shows, its alarm rings): the
    // ticks write nothing to the path until the answer allows it.
    answers.waiting.insert(fullPath);
    platform::notifier().AskWithoutWaiting(
        ExportQuestionText(fullPath), style,
        [kept = std::weak_ptr<Answers>(m_answers), allowance = m_allowance, fullPath](platform::MsgResult answer) mutable {
            // Allowed for this run even when State.ini cannot keep the answer.
            if (answer == platform::MsgResult::Yes) (void)allowance.Allow(fullPath);
            const std::shared_ptr<Answers> now = kept.lock();
            if (!now) return;
            now->waiting.erase(fullPath);
            (answer == platform::MsgResult::Yes ? now->allowed : now->declined).insert(fullPath);
        });
}

void StatusExport::TakeOutcome() {
    std::optional<Work> done;
    {
        const std::lock_guard<std::mutex> hold(m_shared->mutex);
        done.swap(m_shared->done);
    }
    if (!done) return;
    Answers& answers = *m_answers;
    if (done->allowed) answers.allowed.insert(done->fullPath);
    switch (done->outcome) {
        case Work::Outcome::Written: m_failing.erase(done->fullPath); break;
        case Work::Outcome::NotAllowed:
            // Asked once, without waiting for the answer (the screen saver never asks).
            if (m_question == ExportQuestion::AskOnce && answers.allowed.count(done->fullPath) == 0 &&
                answers.declined.count(done->fullPath) == 0 && answers.waiting.count(done->fullPath) == 0)
                Ask(done->fullPath);
            break;
        case Work::Outcome::Failed:
            // Told once for the path, without waiting: the ticks and the alarm go on while it is open.
            if (m_failing.insert(done->fullPath).second) {
                platform::TellStandardErrorWithoutWaiting(
                    platform::ErrorLabel::Line("This error occur while writing to \r\n" + done->fullPath), done->number,
                    done->description);
            }
            break;
        case Work::Outcome::HeldElsewhere:
        case Work::Outcome::Released: break;
    }
}

void StatusExport::Tick(const clsCountdown& countdown, std::string_view shownMessage) {
    // What came back since the last tick.
    TakeOutcome();
    const clsCounter& counter = countdown.Counter();
    const std::string fullPath = counter.SaveToFile() ? ExportFullPath(counter.SaveFileName()) : std::string();
    const Answers& answers = *m_answers;
    if (fullPath.empty() || answers.declined.count(fullPath) != 0 || answers.waiting.count(fullPath) != 0) {
        // Not written any more: another program showing it may take the file over.
        ReleaseOnTick();
        return;
    }
    // A write that has not come back (a disk that stopped answering): this tick writes nothing.
    if (WorkOut()) return;
    // The bytes are made here, from the countdown as the window shows it; the work only writes.
    std::string bytes;
    try {
        bytes = modCounter::SaveFileBytes(countdown, shownMessage);
    } catch (const std::exception&) {
        const platform::CaughtError caught = platform::CurrentError();
        ReleaseOnTick();
        if (m_failing.insert(fullPath).second)
            platform::TellStandardErrorWithoutWaiting(
                platform::ErrorLabel::Line("This error occur while writing to \r\n" + fullPath), caught.number,
                caught.description);
        return;
    }
    // The viewer's question comes at the first tick that finds the path not allowed, as the window
    // shows, in its place among the other questions at start, without waiting for work to come
    // back: that tick reads the allowance itself, once a path (State.ini, which the start read too).
    if (m_question == ExportQuestion::AskOnce && answers.allowed.count(fullPath) == 0 &&
        m_askedOnTick.insert(fullPath).second) {
        if (m_allowance.IsAllowed(fullPath)) {
            m_answers->allowed.insert(fullPath);
        } else {
            // A notifier that shows no box has answered already: then this tick writes the file.
            Ask(fullPath);
            if (answers.allowed.count(fullPath) == 0) {
                ReleaseOnTick();
                return;
            }
        }
    }
    // Read again on every tick until allowed: the viewer may allow a path while the screen saver runs.
    const bool known = answers.allowed.count(fullPath) != 0;
    GiveOut(fullPath, known, bytes);
    if (FileWorkPlace() != ExportFileWork::OnTheTick) return;
    // Work done on the tick has come back already: its outcome (a question, a failure) is this
    // tick's. A notifier that shows no box has answered the question already: the file is
    // written at this tick.
    TakeOutcome();
    if (!known && answers.allowed.count(fullPath) != 0 && !WorkOut()) {
        GiveOut(fullPath, true, bytes);
        TakeOutcome();
    }
}

void StatusExport::GiveOut(const std::string& fullPath, bool known, const std::string& bytes) {
    Run([allowance = m_allowance, fullPath, known, lockPath = ExportLockPath(fullPath), bytes](Shared& shared) {
        Work work;
        work.fullPath = fullPath;
        work.allowed = !known && allowance.IsAllowed(fullPath);
        if (!known && !work.allowed) {
            work.outcome = Work::Outcome::NotAllowed;
            shared.writerLock.Release();
        } else if (!IsWriterOf(shared, fullPath, lockPath)) {
            work.outcome = Work::Outcome::HeldElsewhere;
        } else {
            try {
                // Only a file is replaced: a folder, a device, a pipe or a socket of that name is
                // left alone.
                platform::WriteFileAtomic(fs::path(fullPath), bytes, /*flushToDisk=*/false,
                                          platform::Replaceable::OnlyARegularFile);
                work.outcome = Work::Outcome::Written;
            } catch (const std::exception&) {
                const platform::CaughtError caught = platform::CurrentError();
                work.outcome = Work::Outcome::Failed;
                work.number = caught.number;
                work.description = caught.description;
                // Not written at this tick either: another program may write it in this one's place.
                shared.writerLock.Release();
            }
        }
        const std::lock_guard<std::mutex> hold(shared.mutex);
        shared.done = std::move(work);
    });
}

bool StatusExport::ReleaseWhenBack() {
    const std::lock_guard<std::mutex> hold(m_shared->mutex);
    if (m_shared->out) m_shared->releaseWanted = true;  // let go as the work comes back
    return m_shared->out;
}

void StatusExport::ReleaseOnTick() {
    // As the tick's other file work: off the tick when that runs off it.
    // Read only while no work is out: the lock is then this thread's alone.
    if (!ReleaseWhenBack() && m_shared->writerLock.Held()) Run([](Shared& shared) { shared.writerLock.Release(); });
}

void StatusExport::ReleaseFile() {
    // The program stops ticking: the lock goes now, unless work is out (it goes as that comes
    // back, or with the program).
    if (!ReleaseWhenBack()) m_shared->writerLock.Release();
}

namespace {

StatusExport& TheExport(ExportQuestion question) {
    static std::map<ExportQuestion, StatusExport> exports;
    auto it = exports.find(question);
    if (it == exports.end()) it = exports.emplace(question, StatusExport(question)).first;
    return it->second;
}

}  // namespace

void ExportStatusOnTick(const clsCountdown& countdown, ExportQuestion question, std::string_view shownMessage) {
    TheExport(question).Tick(countdown, shownMessage);
}

void ReleaseExportFile(ExportQuestion question) { TheExport(question).ReleaseFile(); }

bool ExportWorkOut(ExportQuestion question) { return TheExport(question).WorkOut(); }

}  // namespace orv
