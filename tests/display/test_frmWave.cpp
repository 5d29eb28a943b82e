// The media player window over a fake device: what it opens, the length and position it shows,
// how scrolling and the control's buttons drive the device, and a file that does not open.
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/MultimediaControl.h"
#include "display/frmWave.h"
#include "platform/qt/Twips.h"
#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "support/Globals.h"

namespace {

using Commands = std::vector<std::string>;
using platform::MediaMode;

// Each case gets a fresh fixture, so FakeServices, its device and the RecordingNotifier start
// empty per test; loops inside one case share them and must drain or clear them per iteration.
class WaveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is forced to EN so the message texts in the error case are the English
        // ones; the saved code is put back in TearDown so later tests see the program's own
        // setting.
        savedLanguage = orv::gsLanguageCode;
        orv::gsLanguageCode = "EN";
    }
    void TearDown() override { orv::gsLanguageCode = savedLanguage; }

    // Take() is called before each step to drop what earlier steps recorded, so each expectation
    // sees only the commands of that step.
    fakes::FakeMediaDevice& device() { return *services.sound.device; }

    // The window loaded on the file and playing it.
    void Show(orv::frmWave& w, const std::string& file) {
        w.setFileName(file);
        w.show();
    }

    std::string savedLanguage;
    fakes::FakeServices services;
    fakes::RecordingNotifier boxes;
};

// The cases pin the device choice: an ending of mp3 in any letter case picks MPEGVideo, even a
// name that is only "mp3", while "mp3x" and other endings fall back to WaveAudio.
TEST_F(WaveWindow, OpensTheFileOnTheDeviceItsExtensionNamesAndPlaysIt) {
    const struct {
        std::string file;
        std::string type;
    } cases[] = {
        {"/snd/Alarm.wav", "WaveAudio"}, {"/snd/Bell.mp3", "MPEGVideo"}, {"/snd/BELL.MP3", "MPEGVideo"},
        {"/snd/Bell.Mp3", "MPEGVideo"},  {"/snd/tune.mp3x", "WaveAudio"}, {"mp3", "MPEGVideo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        orv::frmWave w;
        // Drops the Close left by the previous iteration's window, so the expected list starts
        // with this window's own commands.
        device().Take();
        Show(w, c.file);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.mciWave()->DeviceType(), c.type);
        // Whatever was open is closed first; then the file opens and plays.
        EXPECT_EQ(device().Take(), (Commands{"Close", "Open " + c.type + " " + c.file, "Play"}));
        EXPECT_EQ(device().mode, MediaMode::Playing);
        EXPECT_TRUE(w.Timer1().isActive());
        // Two clocks run while playing: the window's timer at 1000 ms and the control's status
        // events every 50 ms.
        EXPECT_EQ(w.Timer1().interval(), 1000);
        EXPECT_EQ(w.mciWave()->UpdateInterval(), 50);
        w.close();
        // Closing the window closes the device.
        EXPECT_EQ(device().Take(), Commands{"Close"});
        EXPECT_FALSE(w.Timer1().isActive());
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The length comes from the device, not the file: 90500 ms shows as seconds with two decimals,
// "90.50".
TEST_F(WaveWindow, ShowsTheLengthInSecondsAndMovesThePlayedShare) {
    // The program's own sound, played on a device that says it is 90.5 seconds long.
    const std::filesystem::path shipped = std::filesystem::path(ORV_FIXTURES).parent_path().parent_path() / "data" / "Alarm.wav";
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped));
    orv::frmWave w;
    device().length = 90500;
    device().Take();
    Show(w, shipped.string());
    EXPECT_EQ(device().Take(), (Commands{"Close", "Open WaveAudio " + shipped.string(), "Play"}));
    EXPECT_EQ(w.lblWaveSec()->text(), "90.50");
    EXPECT_EQ(w.lblWave()->text(), "0.0");
    EXPECT_EQ(w.hsbWave()->value(), 0);
    EXPECT_EQ(w.hsbWave()->minimum(), 0);
    EXPECT_EQ(w.hsbWave()->maximum(), 100);

    const struct {
        std::int64_t position;
        int share;
    } playing[] = {{0, 0}, {45250, 50}, {905, 1}, {1357, 1}, {1358, 2}, {90500, 100}};
    for (const auto& p : playing) {
        SCOPED_TRACE(p.position);
        device().position = p.position;
        w.mciWave()->events.StatusUpdate.raise();
        EXPECT_EQ(w.hsbWave()->value(), p.share);
        EXPECT_EQ(w.mciWave()->UpdateInterval(), 50);
    }

    // Not playing any more: the bar jumps to its end and the status events stop.
    device().position = 1000;
    // Once the mode is no longer Playing, the position is ignored: 1000 ms would be 1%, but the
    // bar goes to 100 and the update interval drops to 0.
    device().mode = MediaMode::Stopped;
    w.mciWave()->events.StatusUpdate.raise();
    EXPECT_EQ(w.hsbWave()->value(), 100);
    EXPECT_EQ(w.mciWave()->UpdateInterval(), 0);
}

// With a length of 0 no share can be taken of it, so the bar stays at 0 while playing instead of
// moving.
TEST_F(WaveWindow, AMediumOfNoLengthShowsNothingPlayed) {
    orv::frmWave w;
    device().length = 0;
    Show(w, "/snd/empty.wav");
    EXPECT_EQ(w.lblWaveSec()->text(), "0.00");
    device().mode = MediaMode::Playing;
    w.mciWave()->events.StatusUpdate.raise();
    EXPECT_EQ(w.hsbWave()->value(), 0);
}

// A released drag seeks to value times length over 100, so 50 on 90500 ms is 45250 and 1 is 905.
TEST_F(WaveWindow, DraggingTheBarPlaysFromThatShareOfTheLength) {
    orv::frmWave w;
    device().length = 90500;
    Show(w, "/snd/Alarm.wav");
    device().Take();
    const struct {
        int value;
        std::string seek;
    } cases[] = {{50, "Seek 45250"}, {1, "Seek 905"}, {0, "Seek 0"}, {100, "Seek 90500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QScrollBar& bar = *w.hsbWave();
        // Pressing, moving and releasing the slider stands for a user's drag; the device sees
        // nothing until the release, then Pause, Seek and Play in that order.
        bar.setSliderDown(true);
        bar.setSliderPosition(c.value);
        bar.setSliderDown(false);
        EXPECT_EQ(device().Take(), (Commands{"Pause", c.seek, "Play"}));
        EXPECT_TRUE(w.Timer1().isActive());
    }
    // Halfway between two whole milliseconds goes to the even one: 1% and 3% of 90650 are
    // 906.5 and 2719.5.
    device().length = 90650;
    for (const auto& [value, seek] : {std::pair{1, "Seek 906"}, std::pair{3, "Seek 2720"}}) {
        w.hsbWave()->setSliderDown(true);
        w.hsbWave()->setSliderPosition(value);
        w.hsbWave()->setSliderDown(false);
        EXPECT_EQ(device().Take(), (Commands{"Pause", seek, "Play"}));
    }
    // A value set by the window itself is no scroll.
    w.hsbWave()->setValue(30);
    EXPECT_TRUE(device().Take().empty());
}

// A click runs the window's handler first, then the control's own command for that button: Stop
// thus reaches the device twice, Prev seeks to 0 and plays before the control's own Seek 0, and
// Next seeks to the fake's length of 90500, which this case never sets.
TEST_F(WaveWindow, TheButtonsRunTheirHandlerAndThenTheirOwnCommand) {
    using B = orv::MultimediaControl::Button;
    const struct {
        B button;
        Commands commands;
        bool timer;
        int updateInterval;
    } cases[] = {
        {B::Play, {"Play"}, true, 50},
        {B::Pause, {"Pause"}, false, 0},
        {B::Stop, {"Stop", "Stop"}, false, 0},
        {B::Prev, {"Seek 0", "Play", "Seek 0"}, true, 0},
        {B::Next, {"Seek 90500", "Stop", "Seek 90500"}, true, 0},
    };
    for (const auto& c : cases) {
        // The button is cast to int so the trace names which case failed.
        SCOPED_TRACE(static_cast<int>(c.button));
        orv::frmWave w;
        Show(w, "/snd/Alarm.wav");
        // Quiet the window first, so each button shows what it switches on.
        w.Timer1().stop();
        w.mciWave()->setUpdateInterval(0);
        device().Take();
        w.mciWave()->ButtonOf(c.button)->click();
        EXPECT_EQ(device().Take(), c.commands);
        EXPECT_EQ(w.Timer1().isActive(), c.timer);
        EXPECT_EQ(w.mciWave()->UpdateInterval(), c.updateInterval);
        w.close();
    }
}

// Each open error code maps to a fixed text; a code with no text of its own is shown as its
// number, so 77 becomes "Unknown error ( 77).".
TEST_F(WaveWindow, AFileThatDoesNotOpenShowsTheDeviceErrorAndTheWindowStaysClosed) {
    const struct {
        long error;
        std::string text;
    } cases[] = {
        {platform::mediaerr::InvalidFileName, "Invalid filename."},
        {platform::mediaerr::DriverLoad, "Error load media device driver."},
        {77, "Unknown error ( 77)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The notifier is shared by the loop, so it is cleared first to count only this
        // iteration's box.
        boxes.clear();
        device().openError = c.error;
        orv::frmWave w;
        Show(w, "/snd/missing.wav");
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.Timer1().isActive());
        // Exactly one box: a failed open reports once and does not go on to play.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(boxes.boxes[0].style.buttons, platform::MsgButtons::OK);
        // Nothing plays; the device is closed again.
        const Commands commands = device().Take();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "Play"), 0);
        // Whatever was tried, the last command leaves the device closed.
        EXPECT_EQ(commands.back(), "Close");
    }
}

// A new window, never shown, has no caption, no minimize or maximize button, equal minimum and
// maximum sizes, and an idle timer.
TEST_F(WaveWindow, IsASmallFixedWindowWithoutCaption) {
    orv::frmWave w;
    EXPECT_EQ(w.windowTitle(), "");
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // The width is fixed in twips and turned into pixels at the window's own logical DPI, so the
    // expected width follows the screen the test runs on.
    const int width = platform::twips::ToPixelEdge(orv::frmWave::kWidthTwips, w.logicalDpiX());
    EXPECT_EQ(w.width(), width);
    EXPECT_FALSE(w.Timer1().isActive());
    EXPECT_EQ(w.lblWave()->font().pointSize(), 12);
    EXPECT_TRUE(w.lblWave()->font().bold());
}

}  // namespace
