#include "platform/qt/QtMediaDevice.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <algorithm>

#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"

namespace platform {
namespace {

bool IsKnownType(const std::string& deviceType) {
    for (const char* known : {"MPEGVideo", "WaveAudio", "AVIVideo"})
        if (EqualsIgnoreCase(deviceType, known)) return true;
    return false;
}

// The player has looked at the file: it read it, or it gave up.
bool HasLoaded(const QMediaPlayer& player) {
    if (player.error() != QMediaPlayer::NoError) return true;
    switch (player.mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
        case QMediaPlayer::EndOfMedia:
        case QMediaPlayer::InvalidMedia: return true;
        default: return false;
    }
}

// The file itself was found and readable before it was handed over, so a back end that cannot
// read it has nothing to play it with.
long ErrorNumberOf(const QMediaPlayer& player) {
    switch (player.error()) {
        case QMediaPlayer::NoError:
            return player.mediaStatus() == QMediaPlayer::InvalidMedia ? mediaerr::DriverLoad : mediaerr::None;
        case QMediaPlayer::AccessDeniedError: return mediaerr::InvalidFileName;
        case QMediaPlayer::ResourceError:
        case QMediaPlayer::FormatError: return mediaerr::DriverLoad;
        default: return mediaerr::DeviceNotOpen;
    }
}

// Lets events flow until the condition holds or the time is up.
template <typename Ready>
void WaitFor(QMediaPlayer& player, std::chrono::milliseconds timeout, Ready ready) {
    if (ready()) return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (ready()) loop.quit();
    };
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, check);
    QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, check);
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, check);
    deadline.start(static_cast<int>(timeout.count()));
    loop.exec();
}

// Some streams tell their length only a moment after they have loaded; one that has not told it
// by then counts as of no length.
constexpr std::chrono::milliseconds kLengthGrace{1000};

}  // namespace

QtMediaDevice::~QtMediaDevice() { Close(); }

long QtMediaDevice::Open(const std::string& deviceType, const std::string& path) {
    Close();
    if (!IsKnownType(deviceType)) return mediaerr::DeviceNotOpen;
    const QFileInfo info(ToQ(path));
    // Opened first without waiting: a FIFO, a device or another user's link is refused here.
    const int opened = path.empty() ? -1 : platform::OpenForReading(path);
    if (opened >= 0) ::close(opened);
    if (opened < 0 || !info.isFile() || !info.isReadable()) return mediaerr::InvalidFileName;

    auto* player = new QMediaPlayer(QCoreApplication::instance());
    if (!player->isAvailable()) {
        delete player;
        return mediaerr::DriverLoad;
    }
    player->setAudioOutput(new QAudioOutput(player));
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    WaitFor(*player, loadTimeout, [&] { return HasLoaded(*player); });
    WaitFor(*player, std::min(kLengthGrace, loadTimeout),
            [&] { return player->duration() > 0 || player->error() != QMediaPlayer::NoError; });
    long failure = ErrorNumberOf(*player);
    if (failure == mediaerr::None && !HasLoaded(*player)) failure = mediaerr::DeviceNotOpen;  // gave up waiting
    if (failure != mediaerr::None) {
        delete player;
        return failure;
    }
    player_ = player;
    stopped_ = true;
    return mediaerr::None;
}

long QtMediaDevice::Close() {
    if (player_) {
        player_->stop();
        delete player_.data();
    }
    player_ = nullptr;
    stopped_ = false;
    return mediaerr::None;
}

long QtMediaDevice::Play() {
    if (!player_) return mediaerr::DeviceNotOpen;
    // Played to its end: play again from the start, as a device does after its last stop.
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia && player_->position() >= player_->duration())
        player_->setPosition(0);
    stopped_ = false;
    player_->play();
    return mediaerr::None;
}

long QtMediaDevice::Pause() {
    if (!player_) return mediaerr::DeviceNotOpen;
    player_->pause();
    stopped_ = false;
    return mediaerr::None;
}

long QtMediaDevice::Stop() {
    if (!player_) return mediaerr::DeviceNotOpen;
    player_->pause();
    stopped_ = true;
    return mediaerr::None;
}

long QtMediaDevice::Seek(std::int64_t milliseconds) {
    if (!player_) return mediaerr::DeviceNotOpen;
    if (!player_->isSeekable() && milliseconds != player_->position()) return mediaerr::ActionNotAvailable;
    player_->setPosition(std::clamp<std::int64_t>(milliseconds, 0, std::max<std::int64_t>(0, player_->duration())));
    return mediaerr::None;
}

std::int64_t QtMediaDevice::Length() const { return player_ ? player_->duration() : 0; }

std::int64_t QtMediaDevice::Position() const { return player_ ? player_->position() : 0; }

MediaMode QtMediaDevice::Mode() const {
    if (!player_) return MediaMode::NotOpen;
    switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState:
            return player_->mediaStatus() == QMediaPlayer::EndOfMedia ? MediaMode::Stopped : MediaMode::Playing;
        case QMediaPlayer::PausedState: return stopped_ ? MediaMode::Stopped : MediaMode::Paused;
        case QMediaPlayer::StoppedState: return MediaMode::Stopped;
    }
    return MediaMode::Stopped;
}

}  // namespace platform
