#pragma once
// Sound files (MP3, WAV and whatever else the media back end reads) on QMediaPlayer and
// QAudioOutput, one player per device alias, played without waiting for the end.
#include <QPointer>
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

    // Stops what the alias played, opens the file and starts it. False (with LastError) when the
    // file is missing or the back end refuses it at once; a failure found later while the file
    // is decoded is kept for LastError.
    bool Play(const std::string& alias, const std::string& path) override;
    void Close(const std::string& alias) override;
    void CloseAll() override;
    std::string LastError() const override { return lastError_; }
    // A QtMediaDevice.
    std::shared_ptr<MediaDevice> NewDevice() override;

    // The player of an alias (nullptr when none is open); for tests.
    QMediaPlayer* PlayerOf(const std::string& alias) const;

private:
    // Players belong to the application object, so they never outlive it.
    std::map<std::string, QPointer<QMediaPlayer>> players_;
    std::string lastError_;
};

}  // namespace platform
