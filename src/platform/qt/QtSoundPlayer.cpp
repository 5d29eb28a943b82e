#include "platform/qt/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "platform/Text.h"
#include "platform/qt/QtMediaDevice.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

constexpr const char* kCannotPlay =
    "The specified file cannot be played on the specified MCI device. The file may be corrupt, not in the correct "
    "format, or no file handler available for this format.";
constexpr const char* kNoDevice = "There is no sound device to play on.";
constexpr const char* kNoStart = "The sound did not start in time.";

// Aliases name devices without regard to case, as the multimedia commands do.
std::string KeyOf(const std::string& alias) { return ToLowerAscii(alias); }

// Stops and frees a player that still exists.
void Discard(QMediaPlayer* player) {
    if (!player) return;
    player->stop();
    delete player;
}

// The back end has read the start of the file (or all of it, for a very short one).
bool Started(const QMediaPlayer& player) {
    switch (player.mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia: return true;
        default: return false;
    }
}

bool Refused(const QMediaPlayer& player) {
    return player.error() != QMediaPlayer::NoError || player.mediaStatus() == QMediaPlayer::InvalidMedia;
}

}  // namespace

QtSoundPlayer::~QtSoundPlayer() { CloseAll(); }

QMediaPlayer* QtSoundPlayer::PlayerOf(const std::string& alias) const {
    auto it = players_.find(KeyOf(alias));
    return it == players_.end() ? nullptr : it->second.data();
}

bool QtSoundPlayer::Play(const std::string& alias, const std::string& path) {
    Close(alias);
    const QString file = ToQ(path);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isReadable()) {
        lastError_ = kCannotPlay;
        return false;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        lastError_ = kNoDevice;
        return false;
    }
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [this](QMediaPlayer::Error, const QString& text) { lastError_ = FromQ(text); });
    players_[KeyOf(alias)] = player;
    lastError_.clear();

    // Wait for the back end's verdict on the file: it starts, or it refuses.
    QEventLoop loop;
    const auto decide = [&] {
        if (Started(*player) || Refused(*player)) loop.quit();
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &loop, decide);
    QObject::connect(player, &QMediaPlayer::errorOccurred, &loop, decide);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    player->play();
    if (!Started(*player) && !Refused(*player)) {
        deadline.start(StartWait());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (Refused(*player)) {
        if (lastError_.empty()) lastError_ = player->errorString().isEmpty() ? kCannotPlay : FromQ(player->errorString());
        Close(alias);
        return false;
    }
    if (!Started(*player)) {
        lastError_ = kNoStart;
        Close(alias);
        return false;
    }
    return true;
}

void QtSoundPlayer::Close(const std::string& alias) {
    auto it = players_.find(KeyOf(alias));
    if (it == players_.end()) return;
    Discard(it->second.data());
    players_.erase(it);
}

std::shared_ptr<MediaDevice> QtSoundPlayer::NewDevice() { return std::make_shared<QtMediaDevice>(); }

void QtSoundPlayer::CloseAll() {
    for (auto& [alias, player] : players_) Discard(player.data());
    players_.clear();
}

}  // namespace platform
