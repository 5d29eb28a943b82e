#include "stores/StatusExport.h"

#include <cstdio>
#include <exception>
#include <map>
#include <system_error>

#include "model/modCounter.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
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

StatusExport::StatusExport(ExportQuestion question, fs::path stateFile)
    : m_question(question), m_allowance(std::move(stateFile)) {}

bool StatusExport::MayWrite(const std::string& fullPath) {
    Answers& answers = *m_answers;
    if (answers.allowed.count(fullPath) != 0) return true;
    if (answers.declined.count(fullPath) != 0 || answers.waiting.count(fullPath) != 0) return false;
    // Read again on every tick until allowed: the viewer may allow a path while the screen saver runs.
    if (m_allowance.IsAllowed(fullPath)) {
        answers.allowed.insert(fullPath);
        return true;
    }
    if (m_question == ExportQuestion::NeverAsk) return false;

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
    // A notifier that shows no box has answered already.
    return answers.allowed.count(fullPath) != 0;
}

bool StatusExport::IsWriterOf(const std::string& fullPath) {
    // A lock whose file was removed guards nothing: another program may hold a new one of that
    // name, so it is taken again, and the file is left alone when that fails.
    if (m_writerOf == fullPath && m_writerLock.KeepIfStillNamed()) return true;
    m_writerOf = fullPath;
    switch (m_writerLock.TryTake(ExportLockPath(fullPath))) {
        case platform::HeldLockFile::Take::Taken: return true;
        case platform::HeldLockFile::Take::HeldElsewhere: return false;
        case platform::HeldLockFile::Take::Failed: break;
    }
    // A lock that cannot be made (a data folder that no longer takes files) does not stop the
    // export: it is written as it was before there were locks, and the lock is tried again on
    // the next tick.
    return true;
}

void StatusExport::Tick(const clsCountdown& countdown, std::string_view shownMessage) {
    const clsCounter& counter = countdown.Counter();
    const std::string fullPath = counter.SaveToFile() ? ExportFullPath(counter.SaveFileName()) : std::string();
    if (fullPath.empty() || !MayWrite(fullPath)) {
        // Not written any more: another program showing it may take the file over.
        ReleaseFile();
        return;
    }
    if (!IsWriterOf(fullPath)) return;
    try {
        modCounter::SaveCountdownToFile(countdown, fullPath, shownMessage);
        m_failing.erase(fullPath);
    } catch (const std::exception&) {
        const platform::CaughtError caught = platform::CurrentError();
        // Not written at this tick either: another program may write it in this one's place.
        ReleaseFile();
        // Told once for the path, without waiting: the ticks and the alarm go on while it is open.
        if (m_failing.insert(fullPath).second) {
            platform::TellStandardErrorWithoutWaiting(
                platform::ErrorLabel::Line("This error occur while writing to \r\n" + fullPath), caught.number,
                caught.description);
        }
    }
}

void StatusExport::ReleaseFile() { m_writerLock.Release(); }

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

}  // namespace orv
