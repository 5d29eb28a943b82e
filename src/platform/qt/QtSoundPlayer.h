#pragma once
// Sound files (MP3, WAV and whatever else the media back end reads) on QMediaPlayer and
// QAudioOutput, one player per device alias, played without waiting for the end.
#include <QPointer>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/Services.h"

class QMediaPlayer;

namespace platform {

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer() = default;
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    // Stops what the alias played, opens the file and starts it, and waits (events flowing, input
    // held back; StartWait() at most) until the back end has read the start of the file. True
    // once it plays; false, with the reason in LastError, for a missing file, no sound device, a
    // file the back end cannot decode, or a start that does not come in time. A failure found
    // later, after it started, is kept for LastError.
    bool Play(const std::string& alias, const std::string& path) override;
    void Close(const std::string& alias) override;
    void CloseAll() override;
    std::string LastError() const override { return lastError_; }
    // A QtMediaDevice.
    std::shared_ptr<MediaDevice> NewDevice() override;

    // The player of an alias (nullptr when none is open); for tests.
    QMediaPlayer* PlayerOf(const std::string& alias) const;

    static std::chrono::milliseconds StartWait() { return std::chrono::seconds(5); }

private:
    // Players belong to the application object, so they never outlive it.
    std::map<std::string, QPointer<QMediaPlayer>> players_;
    std::string lastError_;
};

}  // namespace platform
