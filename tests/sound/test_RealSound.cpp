// The program's sounds through the real Qt player on a real (null) sound device.
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>

#include "PrivatePulseAudio.h"
#include "display/frmAlarm.h"
#include "display/modCountdown.h"
#include "fakes/FakeClock.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/WaitUntil.h"
#include "platform/Services.h"
#include "platform/qt/QtSoundPlayer.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

class RealSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pulse_ = new soundtest::PrivatePulseAudio(); }
    static void TearDownTestSuite() {
        delete pulse_;
        pulse_ = nullptr;
    }

    void SetUp() override {
        saved_ = platform::services();
        if (!pulse_->Unavailable().empty()) GTEST_SKIP() << pulse_->Unavailable();
        ASSERT_EQ(pulse_->Error(), "");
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

// What the player told of a sound it began.
struct Told {
    bool told = false;
    std::string failure;
};

std::shared_ptr<Told> Recorder(platform::SoundPlayer::Outcome& outcome) {
    auto told = std::make_shared<Told>();
    outcome = [told](const std::string& failure) {
        told->told = true;
        told->failure = failure;
    };
    return told;
}

// A WAV file of a quiet tone of the given length (whole milliseconds): 8,000 samples a second of
// 16 bits, mono. Of length 0 it is headers alone.
std::string Wav(std::chrono::milliseconds length) {
    const auto samples = static_cast<std::uint32_t>(length.count() * 8);
    std::string wav = "RIFF";
    const auto le = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xffu);
    };
    le(36 + 2 * samples, 4);
    wav += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
    wav += "data";
    le(2 * samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) le((i / 10) % 2 ? 0x0400u : 0xfc00u, 2);  // 400 Hz
    return wav;
}

// Both sounds last two seconds. The device (a null sink) takes samples at the rate they play, so a
// sound that really played to its end on it took at least about that long from the call to its
// end; one that ended without playing (nothing decoded, no device) ends at once. The player's
// position after the end is not looked at: a backend may report it reset to 0 by then.
TEST_F(RealSoundTest, TheShippedSoundsPlayToTheirEndOnTheDevice) {
    for (const char* name : {"Alarm.wav", "Bell.mp3"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(Shipped(name)));
        const int streams = pulse_->StreamsOpened();
        platform::SoundPlayer::Outcome outcome;
        const auto told = Recorder(outcome);
        QElapsedTimer playing;
        playing.start();
        ASSERT_TRUE(player_.Play("alarm", Shipped(name).string(), outcome)) << player_.LastError();
        ORV_ASSERT_WITHIN(20s, told->told);
        EXPECT_EQ(told->failure, "");
        EXPECT_EQ(player_.LastError(), "");
        QMediaPlayer* player = player_.PlayerOf("alarm");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
        ORV_ASSERT_WITHIN(20s, player->mediaStatus() == QMediaPlayer::EndOfMedia);
        EXPECT_GE(playing.elapsed(), 1500) << "ended before the sound could have played";
        EXPECT_EQ(player->error(), QMediaPlayer::NoError);
        EXPECT_EQ(player_.LastError(), "");
        // The sound server itself was given the sound.
        ORV_ASSERT_WITHIN(10s, pulse_->StreamsOpened() > streams);
    }
}

// The start limit bounds the wait for a sound to begin, never the sound: one that lasts longer
// plays on past it, to its end, and its player stays open with nothing to report.
TEST_F(RealSoundTest, ASoundLongerThanTheStartLimitPlaysToItsEnd) {
    const std::chrono::milliseconds length = platform::QtSoundPlayer::StartWait() + 2s;
    const fs::path sound = Write("Long.wav", Wav(length));
    platform::SoundPlayer::Outcome outcome;
    const auto told = Recorder(outcome);
    QElapsedTimer playing;
    playing.start();
    ASSERT_TRUE(player_.Play("alarm", sound.string(), outcome)) << player_.LastError();
    ORV_ASSERT_WITHIN(20s, told->told);
    EXPECT_EQ(told->failure, "");
    const QPointer<QMediaPlayer> player = player_.PlayerOf("alarm");
    ASSERT_TRUE(player);
    ORV_ASSERT_WITHIN(length + 20s, !player || player->mediaStatus() == QMediaPlayer::EndOfMedia);
    ASSERT_TRUE(player) << "the sound was stopped while it played: " << player_.LastError();
    EXPECT_GE(playing.elapsed(), (platform::QtSoundPlayer::StartWait() + 1s).count()) << "ended before its time";
    EXPECT_EQ(player_.PlayerOf("alarm"), player.data());
    EXPECT_EQ(player->error(), QMediaPlayer::NoError);
    EXPECT_EQ(player_.LastError(), "");
}

TEST_F(RealSoundTest, ACorruptFileIsAFailureWithAText) {
    for (const char* name : {"broken.mp3", "broken.wav"}) {
        SCOPED_TRACE(name);
        std::string noise(6000, '\0');
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) % 251u);
        const fs::path bad = Write(name, noise);
        platform::SoundPlayer::Outcome outcome;
        const auto told = Recorder(outcome);
        EXPECT_TRUE(player_.Play("alarm", bad.string(), outcome));  // tried, not waited for
        ORV_ASSERT_WITHIN(20s, told->told);
        EXPECT_NE(told->failure, "");
        EXPECT_EQ(player_.LastError(), told->failure);
        EXPECT_FALSE(player_.Pending("alarm"));
        EXPECT_EQ(player_.PlayerOf("alarm"), nullptr);
    }
    // The file utilities pass the failure on.
    platform::SoundPlayer::Outcome outcome;
    const auto told = Recorder(outcome);
    EXPECT_TRUE(orv::clsZTFileUtilities().Play_AviMCI(Write("again.mp3", std::string(3000, 'x')).string(), outcome));
    ORV_ASSERT_WITHIN(20s, told->told);
    EXPECT_NE(told->failure, "");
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

class AlarmWindowSoundTest : public RealSoundTest {
protected:
    void SetUp() override {
        RealSoundTest::SetUp();
        orv::gsLanguageCode = "EN";
    }
    void TearDown() override {
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1_Click();
        orv::gsAlarmFileName = savedAlarm_;
        orv::gsLanguageCode = savedLanguage_;
        RealSoundTest::TearDown();
    }
    // The alarm window as the alarm opens it, with the sound file given.
    orv::frmAlarm& Ring(const fs::path& sound) {
        orv::gsAlarmFileName = sound.string();
        orv::frmAlarm& alarm = orv::frmAlarm::Default();
        alarm.show();
        return alarm;
    }

    fakes::RecordingNotifier notifier_;
    fakes::FakeClock clock_;
    const std::string savedAlarm_ = orv::gsAlarmFileName, savedLanguage_ = orv::gsLanguageCode;
};

// The window is open while the player still tries a file it cannot decode; the player's verdict
// then comes into it as its line, and the window grows to show it. A sound that cannot be decoded
// on a device that is there is no missing device, and no box is shown.
TEST_F(AlarmWindowSoundTest, TheWindowOpensWhileTheSoundIsTriedAndThenTellsWhyItFailed) {
    orv::frmAlarm& alarm = Ring(Write("Own.mp3", "This is a letter, not a sound.\n"));
    EXPECT_TRUE(alarm.isVisible());
    EXPECT_TRUE(player_.Pending("MP3_Device1")) << "the window waited for the player's verdict";
    EXPECT_FALSE(alarm.lblErr().isVisibleTo(&alarm));
    const int height = alarm.height();

    ORV_ASSERT_WITHIN(20s, alarm.lblErr().isVisibleTo(&alarm));
    const std::string why = player_.LastError();
    EXPECT_NE(why, "");
    EXPECT_NE(why, "There is no sound device to play on.");
    EXPECT_EQ(alarm.lblErr().text().toStdString(), "The alarm sound could not be played.\r\n" + why);
    EXPECT_GE(alarm.height(), height);
    EXPECT_LE(alarm.lblErr().heightForWidth(alarm.lblErr().width()), alarm.lblErr().height());
    EXPECT_TRUE(notifier_.boxes.empty()) << notifier_.boxes.front().text;
    alarm.Command1_Click();
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
}

// A file with nothing to play is told as any sound that cannot play: one of no bytes at once, a
// WAV of headers alone once the player has read it.
TEST_F(AlarmWindowSoundTest, ASoundFileWithoutSoundIsToldInTheWindow) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"Empty.wav", ""}, {"Empty.mp3", ""}, {"Headers.wav", Wav(0ms)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orv::frmAlarm& alarm = Ring(Write(c.name, c.bytes));
        ORV_ASSERT_WITHIN(20s, alarm.lblErr().isVisibleTo(&alarm));
        EXPECT_EQ(alarm.lblErr().text().toStdString(),
                  "The alarm sound could not be played.\r\nThe sound file holds no sound.");
        alarm.Command1_Click();
    }
}

// The sound server is away when the run plays its first sound, and back for the next alarm: that
// alarm is heard (the server gets the sound) and its window says nothing of a failure.
TEST_F(AlarmWindowSoundTest, TheNextAlarmAfterTheSoundServerCameBackIsHeard) {
    pulse_->Stop();
    const fs::path sound = Write("Own.wav", "");
    fs::copy_file(Shipped("Alarm.wav"), sound, fs::copy_options::overwrite_existing);
    {
        orv::frmAlarm& alarm = Ring(sound);
        // Whatever the player makes of it, it has decided before the server comes back.
        ORV_ASSERT_WITHIN(20s, !player_.Pending("video"));
        alarm.Command1_Click();
    }
    pulse_->Start();
    ASSERT_EQ(pulse_->Error(), "");
    ASSERT_EQ(pulse_->StreamsOpened(), 0);

    orv::frmAlarm& alarm = Ring(sound);
    ORV_ASSERT_WITHIN(20s, !player_.Pending("video"));
    EXPECT_EQ(player_.LastError(), "");
    EXPECT_FALSE(alarm.lblErr().isVisibleTo(&alarm)) << alarm.lblErr().text().toStdString();
    ORV_ASSERT_WITHIN(10s, pulse_->StreamsOpened() > 0);
    QMediaPlayer* player = player_.PlayerOf("video");
    ASSERT_NE(player, nullptr);
    ORV_ASSERT_WITHIN(20s, player->mediaStatus() == QMediaPlayer::EndOfMedia);
    EXPECT_EQ(player->error(), QMediaPlayer::NoError);
}

}  // namespace
