#include "platform/qt/QtSoundPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include "platform/SafeWrite.h"
#include "platform/SoundOutputs.h"
#include "platform/Text.h"
#include "platform/qt/QtMediaDevice.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

constexpr const char* kCannotPlay =
    "The specified file cannot be played on the specified MCI device. The file may be corrupt, not in the correct "
    "format, or no file handler available for this format.";
constexpr const char* kNoStart = "The sound did not start in time.";
constexpr const char* kNoSound = "The sound file holds no sound.";

// Aliases name devices without regard to case, as the multimedia commands do.
std::string KeyOf(const std::string& alias) { return ToLowerAscii(alias); }

// Stops and frees a player that still exists.
void Discard(QMediaPlayer* player) {
    if (!player) return;
    player->stop();
    delete player;
}

// The player has sound to play and plays it: the back end has read the start of the file and
// found it of some length, or the sound has moved on (a stream whose length is not told).
bool Started(const QMediaPlayer& player) {
    if (player.position() > 0) return true;
    switch (player.mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia: return player.duration() > 0;
        default: return false;
    }
}

// Read to its end without a moment of sound: a file of headers alone.
bool Soundless(const QMediaPlayer& player) {
    return player.mediaStatus() == QMediaPlayer::EndOfMedia && !Started(player);
}

bool Refused(const QMediaPlayer& player) {
    return player.error() != QMediaPlayer::NoError || player.mediaStatus() == QMediaPlayer::InvalidMedia;
}

}  // namespace

QtSoundPlayer::~QtSoundPlayer() { CloseAll(); }

QMediaPlayer* QtSoundPlayer::PlayerOf(const std::string& alias) const {
    auto it = sounds_.find(KeyOf(alias));
    return it == sounds_.end() ? nullptr : it->second.player.data();
}

bool QtSoundPlayer::Pending(const std::string& alias) const {
    auto it = sounds_.find(KeyOf(alias));
    return it != sounds_.end() && it->second.pending;
}

bool QtSoundPlayer::Play(const std::string& alias, const std::string& path, Outcome outcome) {
    Close(alias);
    const QString file = ToQ(path);
    const QFileInfo info(file);
    // Opened first without waiting, as every file of the user's is: a FIFO, a device or another
    // user's link at the name is refused here and never reaches the back end, which would wait on it.
    const int opened = file.isEmpty() ? -1 : platform::OpenForReading(path);
    if (opened >= 0) ::close(opened);
    if (opened < 0 || !info.isFile() || !info.isReadable()) {
        lastError_ = kCannotPlay;
        return false;
    }
    if (info.size() == 0) {
        lastError_ = kNoSound;
        return false;
    }
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    player->setAudioOutput(new QAudioOutput(player));
    const std::string key = KeyOf(alias);
    sounds_[key] = Sound{player, std::move(outcome)};
    lastError_.clear();

    // The back end's verdict on the file comes through the player's signals: it plays, it holds
    // nothing to play, or it is refused; no verdict in time is a failure too.
    const auto decide = [this, key, player] {
        if (Refused(*player)) {
            Decide(key, player, player->errorString().isEmpty() ? kCannotPlay : FromQ(player->errorString()));
        } else if (Soundless(*player)) {
            Decide(key, player, kNoSound);
        } else if (Started(*player)) {
            Decide(key, player, {});
        }
    };
    // An error after the start is kept for LastError as well.
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this, decide](QMediaPlayer::Error, const QString& text) {
        lastError_ = FromQ(text);
        decide();
    });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, decide);
    QObject::connect(player, &QMediaPlayer::durationChanged, player, decide);
    QObject::connect(player, &QMediaPlayer::positionChanged, player, decide);
    auto* deadline = new QTimer(player);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, player, [this, key, player] { Decide(key, player, kNoStart); });
    deadline->start(StartWait());
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // A back end may refuse the file while it is handed over; its player is then on its way out.
    if (PlayerOf(alias) == player) player->play();
    return true;
}

void QtSoundPlayer::Decide(const std::string& key, QMediaPlayer* player, const std::string& failure) {
    auto it = sounds_.find(key);
    if (it == sounds_.end() || it->second.player != player || !it->second.pending) return;
    it->second.pending = false;
    Outcome outcome = std::move(it->second.outcome);
    if (!failure.empty()) {
        lastError_ = failure;
        sounds_.erase(it);
        // Called from the player's own signal: it goes once that has returned.
        player->stop();
        player->deleteLater();
    }
    if (outcome) outcome(failure);
}

void QtSoundPlayer::Close(const std::string& alias) {
    auto it = sounds_.find(KeyOf(alias));
    if (it == sounds_.end()) return;
    QMediaPlayer* player = it->second.player.data();
    sounds_.erase(it);
    Discard(player);
}

std::string QtSoundPlayer::WhyUnheard() const { return WhyNoSoundIsHeard(); }

std::shared_ptr<MediaDevice> QtSoundPlayer::NewDevice() { return std::make_shared<QtMediaDevice>(); }

void QtSoundPlayer::CloseAll() {
    std::map<std::string, Sound> sounds;
    sounds.swap(sounds_);
    for (auto& [alias, sound] : sounds) Discard(sound.player.data());
}

}  // namespace platform
