// The alarm: from the counter reaching its event to the alarm window and its sound, and the
// sound's fallbacks.
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <QPushButton>
#include <QKeyEvent>
#include <QtTest/QTest>

#include "SecondHalfFixture.h"
#include "display/ToolBarButtons.h"
#include "display/clsZTFormUtilities.h"
#include "fakes/WaitUntil.h"

namespace fs = std::filesystem;
namespace mc = orv::modCountdown;
using platform::Date;

namespace {

using testhost::SecondHalfTest;

class AlarmTest : public SecondHalfTest {
protected:
    AlarmTest() {
        Attach();
        countdown->setMode(1);
        countdown->Counter().setAlarmSound(true);
        countdown->Counter().setAlarmFileName("Ring.mp3");
        Write(Temp() / "Ring.mp3", "own sound");
        countdown->Counter().setEventDate(Date::FromParts(2006, 1, 1, 0, 0, 10));
    }

    // The host window's tick: the counter's present time, the count, the numbers.
    void Tick(std::int64_t seconds = 1) {
        clock.Advance(seconds);
        countdown->Counter().setCurrentDate(platform::Now());
        countdown->Counter().Refresh();
        mc::UpdateIntervals(host);
    }

    std::vector<std::string> PlayedPaths() const {
        std::vector<std::string> paths;
        for (const auto& [alias, path] : services.sound.played) paths.push_back(path);
        return paths;
    }

    std::string PauseCaption() { return orv::ButtonCaption(orv::ToolBarButton(host.tbrTimerBar(), "Pause")); }
};

TEST_F(AlarmTest, TheCounterRingsOncePerEventDateAndTheWindowPlaysTheSound) {
    Tick(5);
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_TRUE(services.sound.played.empty());

    Tick(5);  // the event is reached
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    EXPECT_TRUE(alarm->isVisible());
    EXPECT_TRUE(alarm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(PlayedPaths(), std::vector<std::string>{(Temp() / "Ring.mp3").string()});
    EXPECT_EQ(alarm->SoundFile(), (Temp() / "Ring.mp3").string());
    EXPECT_EQ(alarm->lblErr().text().toStdString(), "");
    // The caption holds the moment the window opened.
    EXPECT_EQ(alarm->c1eAlarm().Caption(), "You have reached your Event \r\nIt is now \r\n01-Jan-06 12:00:10 AM");
    // The running counter was paused, and the tool bar says so.
    EXPECT_TRUE(countdown->Counter().IsPaused());
    EXPECT_EQ(PauseCaption(), "Unpause");

    // Later ticks ring no more for this event date.
    Tick(1);
    Tick(60);
    EXPECT_EQ(services.sound.played.size(), 1u);

    // Ok stops every sound and closes the window.
    alarm->Command1().click();
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_EQ(services.sound.closed.front(), "all");

    // A new event date rings again, in a new window with the new time.
    countdown->Counter().Pause();  // the user goes on counting
    countdown->Counter().setEventDate(Date::FromParts(2006, 1, 1, 0, 5, 0));
    Tick(200);
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    Tick(100);
    ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_EQ(services.sound.played.size(), 2u);
    EXPECT_NE(orv::frmAlarm::Loaded()->c1eAlarm().Caption().find("12:06:11 AM"), std::string::npos);
}

TEST_F(AlarmTest, APausedCounterStaysPaused) {
    countdown->Counter().Pause();
    ASSERT_TRUE(countdown->Counter().IsPaused());
    Tick(10);
    ASSERT_NE(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_TRUE(countdown->Counter().IsPaused());
    EXPECT_EQ(services.sound.played.size(), 1u);
}

TEST_F(AlarmTest, ASecondAlarmWhileTheWindowIsOpenRaisesItWithoutASecondSound) {
    Tick(10);
    orv::frmAlarm* first = orv::frmAlarm::Loaded();
    ASSERT_NE(first, nullptr);
    const std::string caption = first->c1eAlarm().Caption();
    first->hide();

    clock.Advance(30);
    countdown->RingAlarm();  // by hand: the popup menu's demo alarm
    EXPECT_EQ(orv::frmAlarm::Loaded(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->c1eAlarm().Caption(), caption);
    EXPECT_EQ(services.sound.played.size(), 1u);
    // The alarm does not unpause what it paused.
    EXPECT_TRUE(countdown->Counter().IsPaused());
}

TEST_F(AlarmTest, NoAlarmWhileTheCountdownLoads) {
    countdown->setLoading(true);
    Tick(10);
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    countdown->setLoading(false);
}

TEST_F(AlarmTest, TheWindowCannotBeClosedButWithOk) {
    Tick(10);
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    EXPECT_FALSE(alarm->close());
    EXPECT_EQ(orv::frmAlarm::Loaded(), alarm);
    EXPECT_FALSE(alarm->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // A window of its own, which window managers keep on the screen, list and place where the
    // user is; never a dialog of the countdown window, nor a tool window.
    EXPECT_EQ(alarm->windowType(), Qt::Window);
    EXPECT_EQ(alarm->Command1().text().toStdString(), "&Ok");
    EXPECT_EQ(alarm->Command1().toolTip().toStdString(), "This is your Orvane Alarm form");
    // Centred in the work area.
    const QRect area = alarm->screen()->availableGeometry();
    EXPECT_NEAR(alarm->frameGeometry().center().x(), area.center().x(), 2);
    EXPECT_NEAR(alarm->frameGeometry().center().y(), area.center().y(), 2);
}

// Keys typed for another program do not answer the alarm: Enter and Space in its first second
// with the keyboard (the program's clock), a key's repeats, and a key pressed before that second
// and let go after it. After its first second Enter answers it; a click on Ok answers it at once.
class AlarmKeysTest : public AlarmTest {
protected:
    // The alarm window, rung, once it has the keyboard.
    orv::frmAlarm* RungWithTheKeyboard() {
        Tick(10);
        orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
        if (!alarm) return nullptr;
        alarm->activateWindow();
        EXPECT_TRUE(fakes::WaitUntil([&] { return alarm->isActiveWindow(); }, std::chrono::seconds(30), "the alarm's keyboard"));
        return alarm;
    }
};

TEST_F(AlarmKeysTest, KeysInItsFirstSecondWithTheKeyboardOrRepeatedDoNotAnswerIt) {
    orv::frmAlarm* alarm = RungWithTheKeyboard();
    ASSERT_NE(alarm, nullptr);
    QPushButton& ok = alarm->Command1();
    // Its first second: Enter on the button and on the picture, the keypad's Enter, Space.
    QTest::keyClick(&ok, Qt::Key_Return);
    QTest::keyClick(&alarm->c1eAlarm(), Qt::Key_Return);
    QTest::keyClick(&ok, Qt::Key_Enter);
    QTest::keyClick(&ok, Qt::Key_Space);
    clock.AdvanceMilliseconds(999);
    QTest::keyClick(&ok, Qt::Key_Return);
    // Space pressed in it and let go after it.
    QTest::keyPress(&ok, Qt::Key_Space);
    clock.AdvanceMilliseconds(1);
    QTest::keyRelease(&ok, Qt::Key_Space);
    ASSERT_EQ(orv::frmAlarm::Loaded(), alarm) << "a key in its first second answered it";
    // A key held down: its repeats.
    for (QWidget* target : {static_cast<QWidget*>(&ok), static_cast<QWidget*>(&alarm->c1eAlarm())}) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(target, &repeat);
    }
    ASSERT_EQ(orv::frmAlarm::Loaded(), alarm) << "a repeated key answered it";
    // Read by now: Enter answers it.
    QTest::keyClick(&alarm->c1eAlarm(), Qt::Key_Return);
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr) << "Enter did not answer it after its first second";
}

TEST_F(AlarmKeysTest, AClickOnOkAnswersItAtOnce) {
    orv::frmAlarm* alarm = RungWithTheKeyboard();
    ASSERT_NE(alarm, nullptr);
    QTest::mouseClick(&alarm->Command1(), Qt::LeftButton);
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr) << "a click on Ok did not answer it";
}

// Which sound the alarm window plays, and what it says when it cannot.
struct SoundCase {
    const char* name;
    std::string alarmFileName;  // the countdown's own sound
    bool ownPresent;
    bool programSoundPresent;   // Alarm.wav in the program folder
    bool playSucceeds;
    std::vector<std::string> played;  // "own", "program"
    std::string lblErr;
};

class AlarmSoundTest : public SecondHalfTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(AlarmSoundTest, PlaysTheFirstSoundThereIs) {
    const SoundCase& c = GetParam();
    Attach();
    countdown->Counter().setAlarmFileName(c.alarmFileName);
    if (c.ownPresent) Write(Temp() / "Own.wav", "own");
    if (c.programSoundPresent) Write(AppPath() / "Alarm.wav", "program");
    Write(AppData() / "Outside.wav", "outside the working folder");
    services.sound.succeed = c.playSucceeds;

    mc::RingAlarm(host);

    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    std::vector<std::string> played;
    for (const auto& [alias, path] : services.sound.played) {
        if (path == (Temp() / "Own.wav").string()) played.push_back("own");
        else if (path == (AppPath() / "Alarm.wav").string()) played.push_back("program");
        else played.push_back(path);
    }
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(alarm->lblErr().text().toStdString(), c.lblErr);
    EXPECT_TRUE(notifier.boxes.empty());
}

const std::string kMissing = "Alarm sound is missing. So RING RING.";
const std::string kNoDevice =
    "The alarm sound could not be played.\r\nThe specified device is not open or is not recognized by MCI.";

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, AlarmSoundTest,
    ::testing::Values(SoundCase{"OwnSoundPlays", "Own.wav", true, true, true, {"own"}, ""},
                      SoundCase{"OwnSoundFailsWithoutFallback", "Own.wav", true, true, false, {"own"}, kNoDevice},
                      SoundCase{"NoOwnSoundPlaysTheProgramSound", "", false, true, true, {"program"}, ""},
                      SoundCase{"OwnSoundMissingPlaysTheProgramSound", "Own.wav", false, true, true, {"program"}, ""},
                      SoundCase{"ProgramSoundFails", "", false, true, false, {"program"},
                                kMissing + "\r\nThe specified device is not open or is not recognized by MCI."},
                      SoundCase{"BothMissing", "Own.wav", false, false, true, {}, kMissing},
                      SoundCase{"ANameOutsideTheWorkingFolderIsNoSound", "../Outside.wav", false, true, true,
                                {"program"}, ""}),
    [](const ::testing::TestParamInfo<SoundCase>& p) { return p.param.name; });

// The window opens while the player still tries the sound. A failure it reports then comes into
// the open window as its line, which the window grows to show about the same centre; one reported
// after Ok closed the window is dropped.
TEST_F(SecondHalfTest, ASoundFailingAfterTheWindowOpenedIsToldInIt) {
    Attach();
    countdown->Counter().setAlarmFileName("Own.mp3");
    Write(Temp() / "Own.mp3", "own");
    mc::RingAlarm(host);
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    ASSERT_EQ(services.sound.outcomes.size(), 1u);
    EXPECT_TRUE(alarm->isVisible());
    EXPECT_FALSE(alarm->lblErr().isVisibleTo(alarm));
    const QRect before = alarm->geometry();

    services.sound.Tell("The sound file holds no sound.");
    EXPECT_EQ(alarm->lblErr().text().toStdString(),
              "The alarm sound could not be played.\r\nThe sound file holds no sound.");
    EXPECT_TRUE(alarm->lblErr().isVisibleTo(alarm));
    EXPECT_EQ(alarm->lblErr().accessibleName().toStdString(),
              "The alarm sound could not be played.\nThe sound file holds no sound.");
    EXPECT_LE(alarm->lblErr().heightForWidth(alarm->lblErr().width()), alarm->lblErr().height());
    EXPECT_TRUE(alarm->rect().contains(alarm->lblErr().geometry()));
    EXPECT_LE(std::abs(alarm->geometry().center().x() - before.center().x()), 1);
    EXPECT_LE(std::abs(alarm->geometry().center().y() - before.center().y()), 1);
    EXPECT_TRUE(notifier.boxes.empty());

    // A sound that plays leaves the next window without a line; an outcome that comes after Ok
    // closed the window finds none to tell.
    alarm->Command1().click();
    ASSERT_EQ(orv::frmAlarm::Loaded(), nullptr);
    mc::RingAlarm(host);
    alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    ASSERT_EQ(services.sound.outcomes.size(), 1u);
    const platform::SoundPlayer::Outcome late = services.sound.outcomes.back();
    services.sound.Tell("");
    EXPECT_FALSE(alarm->lblErr().isVisibleTo(alarm));
    alarm->Command1().click();
    late("too late");
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
}

// The player may tell a sound's outcome long after Ok closed the window and it was deleted: the
// outcome finds no window and touches nothing of the one that was (a sanitizer build would stop
// at a read of its freed memory).
TEST_F(SecondHalfTest, AnOutcomeAfterTheWindowWasDeletedTouchesNothing) {
    Attach();
    countdown->Counter().setAlarmFileName("Own.mp3");
    Write(Temp() / "Own.mp3", "own");
    mc::RingAlarm(host);
    const QPointer<orv::frmAlarm> alarm = orv::frmAlarm::Loaded();
    ASSERT_TRUE(alarm);
    ASSERT_EQ(services.sound.outcomes.size(), 1u);
    alarm->Command1().click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alarm.isNull()) << "the window was closed but not deleted";

    services.sound.Tell("The sound file holds no sound.");
    EXPECT_EQ(orv::frmAlarm::Loaded(), nullptr);
    EXPECT_TRUE(notifier.boxes.empty());
}

// The relative luminance of a colour (sRGB), and the contrast of two.
double Luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The note that the sound could not be played is the only sign that the alarm is silent: at the
// desktop's font, small or large, it is shown whole, inside the window, clear of the caption and
// the Ok button, on a backing of its own that every pixel of it covers, in colours that contrast.
TEST_F(SecondHalfTest, TheNoteThatTheAlarmIsSilentCanBeReadAtAnyDesktopFont) {
    for (const double points : {9.0, 16.0, 24.0}) {
        SCOPED_TRACE(points);
        const QFont saved = QApplication::font();
        QFont font = saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        Attach();
        Write(AppPath() / "Alarm.wav", "program");
        services.sound.succeed = false;
        mc::RingAlarm(host);
        orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
        ASSERT_NE(alarm, nullptr);
        QApplication::processEvents();
        QLabel& note = alarm->lblErr();
        ASSERT_FALSE(note.text().isEmpty());
        EXPECT_TRUE(note.isVisible());
        // Whole: the wrapped text's height fits the note, and the note the window.
        EXPECT_LE(note.heightForWidth(note.width()), note.height());
        const QRect r = note.geometry();
        EXPECT_TRUE(alarm->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_FALSE(r.intersects(alarm->Command1().geometry()));
        // Clear of the caption's lines, centred in the window above it.
        QFont captionFont(alarm->c1eAlarm().PaintFamily());
        captionFont.setPointSizeF(static_cast<double>(alarm->c1eAlarm().Fontsize()));
        captionFont.setBold(true);
        const double captionHeight = 3 * QFontMetricsF(captionFont, alarm).lineSpacing();
        EXPECT_LE((alarm->height() + captionHeight) / 2, r.top() + 1);
        // Its own backing and legible colours.
        EXPECT_TRUE(note.autoFillBackground());
        EXPECT_FALSE(note.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_GE(Contrast(note.palette().color(QPalette::WindowText), note.palette().color(QPalette::Window)), 4.5);
        const QImage look = note.grab().toImage();
        EXPECT_FALSE(look.hasAlphaChannel() && look.pixelColor(1, 1).alpha() < 255);
        alarm->Command1().click();
        Reset();
        QApplication::setFont(saved);
    }
}

TEST_F(SecondHalfTest, RingAlarmRecordsTheSoundPathWithoutTestingIt) {
    Attach();
    countdown->Counter().setAlarmFileName("Nowhere.mp3");
    mc::RingAlarm(host);
    EXPECT_EQ(orv::gsAlarmFileName, (Temp() / "Nowhere.mp3").string());
    countdown->Counter().setAlarmFileName("");
    mc::RingAlarm(host);
    EXPECT_EQ(orv::gsAlarmFileName, Temp().string() + "/");
    // The member as the working folder spells it.
    Write(Temp() / "bell.MP3", "sound");
    countdown->Counter().setAlarmFileName("Bell.mp3");
    mc::RingAlarm(host);
    EXPECT_EQ(orv::gsAlarmFileName, (Temp() / "bell.MP3").string());
}

TEST_F(SecondHalfTest, RingAlarmWithoutACountdownReportsAndStillShowsTheWindow) {
    mc::RingAlarm(host);
    const auto boxes = TakeBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(BeginsWith(boxes.front(), "RingAlarm 91"));
    EXPECT_NE(orv::frmAlarm::Loaded(), nullptr);
}

// The alarm-sound applier: the countdown's sound, else Bell.mp3 of the data folder, else a box.
struct BellCase {
    const char* name;
    std::string alarmFileName;
    bool ownPresent, bellPresent;
    std::vector<std::string> played;
    std::vector<std::string> boxes;
};

class AlarmFileNameTest : public SecondHalfTest, public ::testing::WithParamInterface<BellCase> {};

TEST_P(AlarmFileNameTest, PlaysTheSoundTheBellOrTellsTheUser) {
    const BellCase& c = GetParam();
    Attach();
    countdown->Counter().setAlarmFileName(c.alarmFileName);
    if (c.ownPresent) Write(Temp() / "own.wav", "own");
    if (c.bellPresent) Write(AppData() / "Bell.mp3", "bell");
    mc::AlarmFileNameDataChanged(host);
    std::vector<std::string> played;
    for (const auto& [alias, path] : services.sound.played) played.push_back(fs::path(path).filename().string());
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(TakeBoxes(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, AlarmFileNameTest,
    ::testing::Values(BellCase{"Own", "own.wav", true, true, {"own.wav"}, {}},
                      BellCase{"OwnInOtherLetterCase", "OWN.WAV", true, true, {"own.wav"}, {}},
                      BellCase{"OwnMissing", "own.wav", false, true, {"Bell.mp3"}, {}},
                      BellCase{"EmptyName", "", false, true, {"Bell.mp3"}, {}},
                      BellCase{"Neither", "own.wav", false, false, {}, {"Alarm sound is missing. So RING RING."}}),
    [](const ::testing::TestParamInfo<BellCase>& p) { return p.param.name; });

}  // namespace
