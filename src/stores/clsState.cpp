/*
 * Each setting's getter or setter builds its own clsStateDb and reads or writes one key through
 * sMaintainState, giving the text that a missing key reads as. True/false settings pass through
 * text conversion both ways. The constructor only fixes the lock file's path and waits a while for
 * it to be let go; no value is held, so each read goes to the file.
 */
#include "stores/clsState.h"

#include <chrono>
#include <filesystem>

#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/FileLock.h"
#include "stores/clsStateDb.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"

namespace orv {

namespace {

// The longest wait for the other program to let go of State.xml; creation goes on after it.
constexpr std::chrono::milliseconds kLockWaitLimit{3000};
// Polled every 50 ms within the 3000 ms limit: at most about 60 checks.
constexpr std::chrono::milliseconds kLockPoll{50};

// The mode numbers sMaintainState takes: 0 writes, 1 reads.
constexpr int kWrite = 0;
constexpr int kRead = 1;

std::string Read(const char* key, const std::string& missing) {
    clsStateDb db;
    return db.sMaintainState(kRead, key, missing);
}

void Write(const char* key, const std::string& value) {
    clsStateDb db;
    (void)db.sMaintainState(kWrite, key, value);
}

// "True", "False" (any case) or a number; anything else raises the type-mismatch error (13).
bool ReadBool(const char* key) { return platform::TextToBool(Read(key, "True")); }

// Stores BoolToText's text, which ReadBool turns back through TextToBool.
void WriteBool(const char* key, bool value) { Write(key, platform::BoolToText(value)); }

}  // namespace

clsState::clsState() {
    const auto none = platform::ErrorLabel::None();
    platform::Guarded(none, [&] {
        if (m_sDatabaseLocation.empty())
            m_sDatabaseLocation = (std::filesystem::path(gsAppDataPath) / "State.xml").string();
    });
    platform::Guarded(none, [&] {
        clsZTFileUtilities files;
        const std::string lockFile = m_sDatabaseLocation;
        (void)platform::WaitUntil([&] { return !files.IsFileLocked(lockFile); }, kLockWaitLimit, kLockPoll);
    });
    // Refresh does nothing here, and Dirty starts false.
    Refresh();
    m_bDirty = false;
}

bool clsState::ShowBorder() const { return ReadBool("ShowBorder"); }
void clsState::setShowBorder(bool v) { WriteBool("ShowBorder", v); }

bool clsState::ShowTipsatStartup() const { return ReadBool("ShowTipsatStartup"); }
void clsState::setShowTipsatStartup(bool v) { WriteBool("ShowTipsatStartup", v); }

// A missing key reads as gsAppPath as it stands at the time of the call.
std::string clsState::AppPath() const { return Read("AppPath", gsAppPath); }
void clsState::setAppPath(const std::string& v) { Write("AppPath", v); }

// CountdownSave takes this default, like the opened name, as no later choice and then records its
// own.
std::string clsState::LastOpenTemplate() const { return Read("LastOpenTemplate", kNoLastOpenTemplate); }
void clsState::setLastOpenTemplate(const std::string& v) { Write("LastOpenTemplate", v); }

std::string clsState::LanguageCode() const { return Read("LanguageCode", "EN"); }
void clsState::setLanguageCode(const std::string& v) { Write("LanguageCode", v); }

std::string clsState::ShowScreenWarning() const { return Read("ShowScreenWarning", "True"); }
void clsState::setShowScreenWarning(const std::string& v) { Write("ShowScreenWarning", v); }

std::string clsState::StayOnTop() const { return Read("StayOnTop", "no"); }
void clsState::setStayOnTop(const std::string& v) { Write("StayOnTop", v); }

}  // namespace orv
