// An alarm that nobody can hear says so: with no sound server (the test's own PulseAudio stopped)
// and no sound card, the back end plays the alarm sound into silence without a word, and the alarm
// window's line, which a screen reader reads with it, says that no sound could be played. The
// sound is tried all the same: once the server is back, the next alarm plays on it and its window
// says nothing of the sound.
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PrivatePulseAudio.h"
#include "display/frmAlarm.h"
#include "display/modCountdown.h"
#include "fakes/FakeClock.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/WaitFor.h"
#include "platform/Services.h"
#include "platform/SoundOutputs.h"
#include "platform/qt/QtSoundPlayer.h"
#include "support/Globals.h"

namespace fs = std::filesystem;

namespace {

// The alarm's line when nothing can be heard.
const std::string kUnheard =
    "The alarm sound could not be played.\r\nNo sound server answers and there is no sound card: nothing can be heard.";

class SilentAlarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::services();
        if (!pulse_.Unavailable().empty()) GTEST_SKIP() << pulse_.Unavailable();
        ASSERT_EQ(pulse_.Error(), "");
        platform::services().sound = &player_;
        orv::gsLanguageCode = "EN";
        orv::gsAlarmFileName = (fs::path(ORV_DATA_DIR) / "Alarm.wav").string();
    }
    void TearDown() override {
        if (orv::frmAlarm* alarm = orv::frmAlarm::Loaded()) alarm->Command1_Click();
        orv::gsAlarmFileName = savedAlarm_;
        orv::gsLanguageCode = savedLanguage_;
        player_.CloseAll();
        platform::services() = saved_;
    }
    // The alarm window as the alarm opens it, its sound tried and the player's verdict in.
    orv::frmAlarm& Ring() {
        orv::frmAlarm& alarm = orv::frmAlarm::Default();
        alarm.show();
        EXPECT_TRUE(fakes::WaitFor([&] {
            QCoreApplication::processEvents();
            return !player_.Pending("video");
        }, std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        return alarm;
    }
    static std::string Line(orv::frmAlarm& alarm) {
        return alarm.lblErr().isVisibleTo(&alarm) ? alarm.lblErr().text().toStdString() : std::string();
    }

    // No box ever waits for an answer; the window's time is a fixed one.
    fakes::RecordingNotifier notifier_;
    fakes::FakeClock clock_;
    soundtest::PrivatePulseAudio pulse_;
    platform::QtSoundPlayer player_;
    platform::Services saved_;
    const std::string savedAlarm_ = orv::gsAlarmFileName, savedLanguage_ = orv::gsLanguageCode;
};

TEST_F(SilentAlarmTest, TheWindowSaysThatNoSoundCouldBePlayedUntilTheServerIsBack) {
    pulse_.Stop();
    // A machine with a sound card plays without a server: nothing to say there.
    platform::SoundOutputPlaces places = platform::SoundOutputPlaces::OfEnvironment();
    places.pulseServer = "unix:/nonexistent/orvane-no-server";
    if (platform::WhyNoSoundIsHeard(places).empty()) GTEST_SKIP() << "this machine has a sound card";
    {
        orv::frmAlarm& alarm = Ring();
        EXPECT_EQ(Line(alarm), kUnheard);
        // A screen reader reads the lines as lines.
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(&alarm.lblErr());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(QAccessible::Name).toStdString(),
                  "The alarm sound could not be played.\nNo sound server answers and there is no sound card: nothing can be heard.");
        alarm.Command1_Click();
    }
    pulse_.Start();
    ASSERT_EQ(pulse_.Error(), "");
    orv::frmAlarm& alarm = Ring();
    EXPECT_EQ(Line(alarm), "");
    EXPECT_EQ(player_.LastError(), "");
    EXPECT_TRUE(fakes::WaitFor([&] {
        QCoreApplication::processEvents();
        return pulse_.StreamsOpened() > 0;
    }, std::chrono::seconds(30))) << "the server did not get the sound";
}

}  // namespace
