#include <QMediaPlayer>
#include <QTest>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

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

    static void Put16(std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    // A tenth of a second of silence, 8 kHz mono 16 bit.
    fs::path WriteWav(const std::string& name) {
        const std::uint32_t samples = 800;
        std::string data;
        data += "RIFF";
        Put32(data, 36 + samples * 2);
        data += "WAVEfmt ";
        Put32(data, 16);
        Put16(data, 1);
        Put16(data, 1);
        Put32(data, 8000);
        Put32(data, 16000);
        Put16(data, 2);
        Put16(data, 16);
        data += "data";
        Put32(data, samples * 2);
        data.append(samples * 2, '\0');
        return Write(name, data);
    }

    // Half a second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, joint stereo).
    fs::path WriteMp3(const std::string& name) {
        std::string data;
        for (int frame = 0; frame < 20; ++frame) {
            std::string f(417, '\0');
            f[0] = static_cast<char>(0xFF);
            f[1] = static_cast<char>(0xFB);
            f[2] = static_cast<char>(0x90);
            f[3] = static_cast<char>(0x64);
            data += f;
        }
        return Write(name, data);
    }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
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
