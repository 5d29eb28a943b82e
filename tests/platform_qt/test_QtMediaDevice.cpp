// The media device on the real Qt back end (GStreamer; with no sound server it plays into a
// fake sink): open and length, play, pause, stop and seek, and the failures an open reports.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "fakes/SoundFiles.h"
#include "fakes/TestSupport.h"
#include "platform/qt/QtMediaDevice.h"
#include "platform/qt/QtSoundPlayer.h"

namespace {

using platform::MediaMode;
namespace me = platform::mediaerr;

// Lets events flow until the device reaches the mode or the time is up; true when it did.
bool ReachesMode(const platform::QtMediaDevice& device, MediaMode mode) {
    QEventLoop loop;
    QTimer poll, deadline;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (device.Mode() == mode) loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    deadline.start(10000);
    if (device.Mode() != mode) loop.exec();
    return device.Mode() == mode;
}

class MediaDeviceTest : public ::testing::Test {
protected:
    fakes::TempFolder folder{"orv-media"};
    platform::QtMediaDevice device;
};

TEST_F(MediaDeviceTest, OpensAWavFileWithItsLengthKnownAtOnce) {
    const auto wav = fakes::WriteWav(folder.path() / "Alarm.wav", 1500);
    EXPECT_EQ(device.Mode(), MediaMode::NotOpen);
    EXPECT_EQ(device.Close(), me::None);  // closing what is not open does nothing
    ASSERT_EQ(device.Open("WaveAudio", wav.string()), me::None);
    EXPECT_NEAR(static_cast<double>(device.Length()), 1500.0, 20.0);
    EXPECT_EQ(device.Position(), 0);
    EXPECT_EQ(device.Mode(), MediaMode::Stopped);

    EXPECT_EQ(device.Play(), me::None);
    EXPECT_TRUE(ReachesMode(device, MediaMode::Playing));
    EXPECT_EQ(device.Pause(), me::None);
    EXPECT_EQ(device.Mode(), MediaMode::Paused);
    EXPECT_EQ(device.Seek(750), me::None);
    EXPECT_EQ(device.Stop(), me::None);
    EXPECT_EQ(device.Mode(), MediaMode::Stopped);

    EXPECT_EQ(device.Close(), me::None);
    EXPECT_EQ(device.Mode(), MediaMode::NotOpen);
    EXPECT_EQ(device.Length(), 0);
    EXPECT_EQ(device.Player(), nullptr);
}

TEST_F(MediaDeviceTest, PlaysAnMp3FileToItsEnd) {
    const auto mp3 = fakes::WriteMp3(folder.path() / "Bell.mp3");
    ASSERT_EQ(device.Open("mpegvideo", mp3.string()), me::None);
    EXPECT_EQ(device.Play(), me::None);
    // Played out, the device is no longer playing.
    EXPECT_TRUE(ReachesMode(device, MediaMode::Stopped));
}

TEST_F(MediaDeviceTest, AnOpenThatFailsReportsWhyAndLeavesNothingOpen) {
    const auto wav = fakes::WriteWav(folder.path() / "ok.wav");
    const auto broken = folder.path() / "broken.mp3";
    fakes::WriteBytes(broken, std::string(2000, 'x'));
    const auto fifo = folder.path() / "bell.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const struct {
        std::string type;
        std::string path;
        long error;
    } cases[] = {
        {"WaveAudio", (folder.path() / "missing.wav").string(), me::InvalidFileName},
        {"WaveAudio", folder.path().string(), me::InvalidFileName},  // a folder is no sound
        {"WaveAudio", "", me::InvalidFileName},
        {"WaveAudio", fifo.string(), me::InvalidFileName},  // a FIFO is never waited on
        {"CDAudio", wav.string(), me::DeviceNotOpen},
        {"MPEGVideo", broken.string(), me::DriverLoad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(device.Open("WaveAudio", wav.string()), me::None);
        EXPECT_EQ(device.Open(c.type, c.path), c.error);
        // The file open before was closed by the new open.
        EXPECT_EQ(device.Mode(), MediaMode::NotOpen);
        EXPECT_EQ(device.Play(), me::DeviceNotOpen);
        EXPECT_EQ(device.Seek(0), me::DeviceNotOpen);
    }
}

TEST(SoundService, GivesEachWindowADeviceOfItsOwn) {
    platform::QtSoundPlayer sound;
    const auto a = sound.NewDevice();
    const auto b = sound.NewDevice();
    ASSERT_NE(dynamic_cast<platform::QtMediaDevice*>(a.get()), nullptr);
    EXPECT_NE(a, b);
}

}  // namespace
