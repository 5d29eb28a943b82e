// The program's sounds through the real Qt player on a real (null) sound device.
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTest>
#include <gtest/gtest.h>
#include <fstream>
#include <memory>

#include "PrivatePulseAudio.h"
#include "display/frmAlarm.h"
#include "display/modCountdown.h"
#include "fakes/FakeClock.h"
#include "fakes/RecordingNotifier.h"
#include "platform/Services.h"
#include "platform/qt/QtSoundPlayer.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"

namespace fs = std::filesystem;

namespace {

class RealSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pulse_ = new soundtest::PrivatePulseAudio(); }
    static void TearDownTestSuite() {
        delete pulse_;
        pulse_ = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(pulse_->Error(), "");
        saved_ = platform::services();
        platform::services().sound = &player_;
    }
    void TearDown() override {
        player_.CloseAll();
        platform::services() = saved_;
    }

    static fs::path Shipped(const char* name) { return fs::path(ORV_DATA_DIR) / name; }
    fs::path Write(const char* name, const std::string& bytes) {
        const fs::path p = folder_.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    static soundtest::PrivatePulseAudio* pulse_;
    platform::QtSoundPlayer player_;
    platform::Services saved_;
    fakes::TempFolder folder_{"orv-sound"};
};

soundtest::PrivatePulseAudio* RealSoundTest::pulse_ = nullptr;

// Both sounds last two seconds. The device (a null sink) takes samples at the rate they play, so a
// sound that really played to its end on it took at least about that long from the call to its
// end; one that ended without playing (nothing decoded, no device) ends at once. The player's
// position after the end is not looked at: a backend may report it reset to 0 by then.
TEST_F(RealSoundTest, TheShippedSoundsPlayToTheirEndOnTheDevice) {
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    ASSERT_EQ(outputs.size(), 1);
    for (const char* name : {"Alarm.wav", "Bell.mp3"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(Shipped(name)));
        QElapsedTimer playing;
        playing.start();
        ASSERT_TRUE(player_.Play("alarm", Shipped(name).string())) << player_.LastError();
        EXPECT_EQ(player_.LastError(), "");
        QMediaPlayer* player = player_.PlayerOf("alarm");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
        QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 20000);
        EXPECT_GE(playing.elapsed(), 1500) << "ended before the sound could have played";
        EXPECT_EQ(player->error(), QMediaPlayer::NoError);
        EXPECT_EQ(player_.LastError(), "");
    }
}

TEST_F(RealSoundTest, ACorruptFileIsAFailureWithAText) {
    for (const char* name : {"broken.mp3", "broken.wav"}) {
        SCOPED_TRACE(name);
        std::string noise(6000, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) % 251u);
        const fs::path bad = Write(name, noise);
        EXPECT_FALSE(player_.Play("alarm", bad.string()));
        EXPECT_NE(player_.LastError(), "");
        EXPECT_EQ(player_.PlayerOf("alarm"), nullptr);
    }
    // The file utilities pass the failure on.
    EXPECT_FALSE(orv::clsZTFileUtilities().Play_AviMCI(Write("again.mp3", std::string(3000, 'x')).string()));
}

TEST_F(RealSoundTest, CloseStopsTheSound) {
    ASSERT_TRUE(player_.Play("video", Shipped("Alarm.wav").string()));
    ASSERT_TRUE(player_.Play("mp3", Shipped("Bell.mp3").string()));
    player_.Close("VIDEO");
    EXPECT_EQ(player_.PlayerOf("video"), nullptr);
    EXPECT_NE(player_.PlayerOf("mp3"), nullptr);
    player_.CloseAll();
    EXPECT_EQ(player_.PlayerOf("mp3"), nullptr);
}

// The alarm window tells a sound that fails in its text, without a box: a sound that cannot be
// decoded on a device that is there is no missing device.
TEST_F(RealSoundTest, TheAlarmWindowShowsWhyTheSoundFailed) {
    fakes::RecordingNotifier notifier;
    fakes::FakeClock clock;
    const std::string savedAlarm = orv::gsAlarmFileName, savedLanguage = orv::gsLanguageCode;
    orv::gsLanguageCode = "EN";
    orv::gsAlarmFileName = Write("Own.mp3", std::string(4000, 'z')).string();
    orv::frmAlarm& alarm = orv::frmAlarm::Default();
    const std::string text = alarm.lblErr().text().toStdString();
    const std::string why = player_.LastError();
    EXPECT_NE(why, "");
    EXPECT_NE(why, "There is no sound device to play on.");
    EXPECT_EQ(text, "The alarm sound could not be played.\r\n" + why);
    EXPECT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().text;
    alarm.Command1_Click();
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    orv::gsAlarmFileName = savedAlarm;
    orv::gsLanguageCode = savedLanguage;
}

}  // namespace
