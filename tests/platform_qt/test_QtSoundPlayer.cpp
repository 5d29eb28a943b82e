#include <QCoreApplication>
#include <QMediaPlayer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <optional>
#include <string>

#include "fakes/WaitUntil.h"
#include "platform/qt/QtSoundPlayer.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// This program runs with no sound server at all (tests/sound plays on a real device).
[[maybe_unused]] const bool kNoSoundServer = qputenv("PULSE_SERVER", "unix:/nonexistent/orvane-no-server");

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

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path dir_;
    platform::QtSoundPlayer player_;
};

TEST_F(SoundTest, RefusesAMissingFile) {
    EXPECT_FALSE(player_.Play("video", (dir_ / "missing.wav").string()));
    EXPECT_NE(player_.LastError(), "");
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
    EXPECT_FALSE(player_.Play("video", dir_.string()));  // a folder is no sound
    // Nor is a FIFO (nobody at its other end), which is never waited on.
    const fs::path fifo = dir_ / "Bell.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_FALSE(player_.Play("video", fifo.string()));
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
}

TEST_F(SoundTest, AnEmptyFileIsRefusedAtOnce) {
    bool told = false;
    EXPECT_FALSE(player_.Play("video", Write("Empty.wav", "").string(), [&](const std::string&) { told = true; }));
    EXPECT_EQ(player_.LastError(), "The sound file holds no sound.");
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
    EXPECT_FALSE(told);
    player_.Close("never opened");
    player_.CloseAll();
}

// Play does not wait for the back end: a file it cannot read is refused later, through the
// outcome, and its player goes. The device list (empty here) is not what decides.
TEST_F(SoundTest, AFileTheBackEndCannotReadFailsThroughTheOutcome) {
    std::optional<std::string> told;
    ASSERT_TRUE(player_.Play("video", Write("Alarm.wav", "RIFF....WAVEfmt ").string(),
                             [&](const std::string& failure) { told = failure; }));
    EXPECT_TRUE(player_.Pending("video"));
    EXPECT_FALSE(told);
    ORV_ASSERT_WITHIN(20s, told.has_value());
    EXPECT_NE(*told, "");
    EXPECT_EQ(player_.LastError(), *told);
    EXPECT_FALSE(player_.Pending("video"));
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
}

}  // namespace
