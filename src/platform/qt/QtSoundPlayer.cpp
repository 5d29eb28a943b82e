#include "platform/qt/QtSoundPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "platform/Text.h"
#include "platform/qt/QtMediaDevice.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {
// Aliases name devices without regard to case, as the multimedia commands do.
std::string KeyOf(const std::string& alias) { return ToLowerAscii(alias); }

// Stops and frees a player that still exists.
void Discard(QMediaPlayer* player) {
    if (!player) return;
    player->stop();
    delete player;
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
        lastError_ = "The specified file cannot be played on the specified MCI device. The file may be "
                     "corrupt, not in the correct format, or no file handler available for this format.";
        return false;
    }
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [this](QMediaPlayer::Error, const QString& text) { lastError_ = FromQ(text); });
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    player->play();
    players_[KeyOf(alias)] = player;
    if (player->error() != QMediaPlayer::NoError) {
        lastError_ = FromQ(player->errorString());
        return false;
    }
    lastError_.clear();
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
