#pragma once
// Sound files (MP3, WAV and whatever else the media back end reads) on QMediaPlayer and
// QAudioOutput, one player per device alias, played without waiting for them to start or end.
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

    using SoundPlayer::Play;
    // Stops what the alias played, opens the file and starts it, and returns at once: false, with
    // the reason in LastError, for a missing, unreadable or empty file. Whether it plays is not
    // asked of the list of sound devices (which may be out of date: a sound server that did not
    // answer once stays missing from it) but of the player itself, which reaches the server anew.
    // The outcome comes once the back end has read the start of the file and plays it: a failure
    // for a file it cannot decode, one that holds no sound, a player error, or a start that has not
    // come after StartWait(). A failed sound's player is closed. A failure found later, after it
    // started, is kept for LastError.
    bool Play(const std::string& alias, const std::string& path, Outcome outcome) override;
    void Close(const std::string& alias) override;
    void CloseAll() override;
    std::string LastError() const override { return lastError_; }
    // The back end plays into a silent output when it finds nowhere to play: the sound servers and
    // sound cards are asked (WhyNoSoundIsHeard).
    std::string WhyUnheard() const override;
    // A QtMediaDevice.
    std::shared_ptr<MediaDevice> NewDevice() override;

    // The player of an alias (nullptr when none is open); for tests.
    QMediaPlayer* PlayerOf(const std::string& alias) const;
    // The alias's sound is still being tried: its outcome has not come yet; for tests.
    bool Pending(const std::string& alias) const;

    static std::chrono::milliseconds StartWait() { return std::chrono::seconds(5); }

private:
    struct Sound {
        QPointer<QMediaPlayer> player;
        Outcome outcome;  // empty once told
        bool pending = true;
    };
    // Tells the outcome of the alias's sound, once, when its player is still the one given; a
    // failed sound's player goes.
    void Decide(const std::string& key, QMediaPlayer* player, const std::string& failure);

    // Players belong to the application object, so they never outlive it.
    std::map<std::string, Sound> sounds_;
    std::string lastError_;
};

}  // namespace platform
