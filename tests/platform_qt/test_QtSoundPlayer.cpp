#include <QMediaPlayer>
#include <QTest>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "fakes/SoundFiles.h"
#include "platform/qt/QtSoundPlayer.h"

namespace fs = std::filesystem;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("orv-sound-" + std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        player_.CloseAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path WriteWav(const std::string& name) { return fakes::WriteWav(dir_ / name); }
    fs::path WriteMp3(const std::string& name) { return fakes::WriteMp3(dir_ / name); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        fakes::WriteBytes(dir_ / name, bytes);
        return dir_ / name;
    }

    // Waits until the back end has looked at the file; true when it read it.
    static bool Loads(QMediaPlayer* player) {
        for (int i = 0; i < 250; ++i) {
            switch (player->mediaStatus()) {
                case QMediaPlayer::LoadedMedia:
                case QMediaPlayer::BufferingMedia:
                case QMediaPlayer::BufferedMedia:
                case QMediaPlayer::EndOfMedia: return player->error() == QMediaPlayer::NoError;
                case QMediaPlayer::InvalidMedia: return false;
                default: QTest::qWait(20);
            }
        }
        return false;
    }

    fs::path dir_;
    platform::QtSoundPlayer player_;
};

TEST_F(SoundTest, PlaysAWavFile) {
    const fs::path wav = WriteWav("Alarm.wav");
    ASSERT_TRUE(player_.Play("video", wav.string()));
    EXPECT_EQ(player_.LastError(), "");
    ASSERT_NE(player_.PlayerOf("video"), nullptr);
    EXPECT_TRUE(Loads(player_.PlayerOf("VIDEO")));
}

TEST_F(SoundTest, PlaysAnMp3File) {
    const fs::path mp3 = WriteMp3("Bell.mp3");
    ASSERT_TRUE(player_.Play("mp3", mp3.string()));
    ASSERT_NE(player_.PlayerOf("mp3"), nullptr);
    EXPECT_TRUE(Loads(player_.PlayerOf("mp3")));
}

TEST_F(SoundTest, AFileTheBackEndCannotReadIsReportedInLastError) {
    const fs::path bad = Write("broken.mp3", std::string(2000, 'x'));
    player_.Play("mp3", bad.string());
    ASSERT_NE(player_.PlayerOf("mp3"), nullptr);
    EXPECT_FALSE(Loads(player_.PlayerOf("mp3")));
    EXPECT_NE(player_.LastError(), "");
}

TEST_F(SoundTest, RefusesAMissingFile) {
    EXPECT_FALSE(player_.Play("video", (dir_ / "missing.wav").string()));
    EXPECT_NE(player_.LastError(), "");
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
    EXPECT_FALSE(player_.Play("video", dir_.string()));  // a folder is no sound
}

TEST_F(SoundTest, CloseStopsTheAliasAndANewPlayReplacesIt) {
    const fs::path wav = WriteWav("a.wav");
    ASSERT_TRUE(player_.Play("video", wav.string()));
    ASSERT_TRUE(player_.Play("other", wav.string()));
    ASSERT_TRUE(player_.Play("video", wav.string()));
    player_.Close("video");
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
    EXPECT_NE(player_.PlayerOf("other"), nullptr);
    player_.Close("never opened");
    player_.CloseAll();
    EXPECT_EQ(player_.PlayerOf("other"), nullptr);
}

}  // namespace
