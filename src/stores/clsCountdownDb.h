#pragma once
// The store of the countdown record (.QCD): the scrambled line-per-tag file that holds every
// setting of one countdown. Find_Countdown resets a countdown to the defaults of a new one and
// applies the record's lines through the countdown's own setters (so every change raises its
// event); CreateNewCountdown writes all 116 lines anew, replacing the old file whole.
// One instance serves one call of clsCountdown::Refresh, Update or RemoveCountdown.
#include <cstdint>
#include <string>

namespace orv {

class clsCountdown;

class clsCountdownDb {
public:
    clsCountdownDb() = default;

    // Gives the countdown every default, then reads the record file DatabaseLocation "/"
    // CountdownFileName of the countdown itself and applies it element by element. Every
    // failure is reported (message box) and reading goes on; the countdown always ends not
    // loading. A file that cannot be read, or holds more than kMaxRecordBytes, is reported once
    // and nothing of it is applied. The record's lines that fail (too long to read, a value that
    // does not read, a line too short for its tags) are reported together in one box once the
    // file is read: how many, and the first few by their error and text (a line too long to
    // read by its leading tag). The lines that read are applied; what a failed line would have
    // set keeps its value. A record without an event date that reads, and a missing record
    // (the "Untitled1" countdown of a template that could not be unpacked), leave the countdown
    // claiming no event (clsCountdown::DisclaimEvent): no alarm for a date nobody set. Returns 0.
    std::int16_t Find_Countdown(clsCountdown& countdown);

    // Writes the countdown's record file (nothing when its CountdownFileName is empty): the
    // folder is created when missing and the file is replaced whole through a temporary file.
    // Returns 0 when written (or nothing to write), -1 when the write failed; the failure has
    // then been reported once with the standard error box and the old file is left as it was.
    std::int16_t CreateNewCountdown(clsCountdown& countdown);

    // The bytes CreateNewCountdown writes, built without writing anything (a line that cannot be
    // built is reported and left out, as there).
    std::string RecordFileBytes(clsCountdown& countdown);

    // Deletes gsAppPath "/Countdowns/" sCountdownName ".QCD" when it exists. The countdown plays
    // no part. A failure reaches the caller as a platform::RunTimeError.
    void RemoveCountdown(clsCountdown& countdown, const std::string& sCountdownName);

    // The largest record file read: every record the writer can write (116 lines of at most
    // 32,767 characters of at most four bytes each) fits.
    static constexpr std::uintmax_t kMaxRecordBytes = 16 * 1024 * 1024;

    // Plain property; neither the reader nor the writer uses it (they take the folder from the
    // countdown).
    const std::string& DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& sNewValue) { m_sDatabaseLocation = sNewValue; }

private:
    std::int16_t WriteCountdown(clsCountdown& countdown);

    std::string m_sDatabaseLocation;
};

}  // namespace orv
