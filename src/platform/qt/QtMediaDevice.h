#pragma once
// A media device on QMediaPlayer and QAudioOutput: one sound file at a time, opened and loaded
// before Open returns, so its length is known at once.
#include <QPointer>
#include <chrono>

#include "platform/MediaDevice.h"

class QMediaPlayer;

namespace platform {

class QtMediaDevice : public MediaDevice {
public:
    QtMediaDevice() = default;
    ~QtMediaDevice() override;
    QtMediaDevice(const QtMediaDevice&) = delete;
    QtMediaDevice& operator=(const QtMediaDevice&) = delete;

    // The device types the back end plays: "MPEGVideo", "WaveAudio" and "AVIVideo", letter case
    // aside. Any other type is not known. Events keep flowing while the file loads; a file that
    // has not loaded after loadTimeout is given up.
    long Open(const std::string& deviceType, const std::string& path) override;
    long Close() override;
    long Play() override;
    long Pause() override;
    long Stop() override;
    long Seek(std::int64_t milliseconds) override;
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    MediaMode Mode() const override;

    std::chrono::milliseconds loadTimeout{10000};

    // The player of the open file (nullptr when none); for tests.
    QMediaPlayer* Player() const { return player_.data(); }

private:
    // Players belong to the application object, so they never outlive it.
    QPointer<QMediaPlayer> player_;
    bool stopped_ = false;  // Stop keeps the position, so the player itself is only paused
};

}  // namespace platform
