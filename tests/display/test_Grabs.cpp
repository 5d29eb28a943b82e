// What the alarm window and a host with a picture, a logo and the status bar look like: grabs
// written to <build>/display-grabs for a person to look at, with a few pixel checks.
#include <QApplication>
#include <QDir>
#include <QPushButton>

#include "SecondHalfFixture.h"
#include "display/Colours.h"
#include "display/Pictures.h"
#include "display/StatusBarPanels.h"

namespace mc = orv::modCountdown;

namespace {

using testhost::SecondHalfTest;

QString GrabFolder() {
    const QString folder = QString::fromUtf8(ORV_BUILD_DIR) + "/display-grabs";
    QDir().mkpath(folder);
    return folder;
}

// The colour in the middle of a widget, in a grab of its window.
QColor MiddleOf(const QImage& grab, const QWidget& widget, const QWidget& window) {
    const QPoint middle = widget.mapTo(&window, widget.rect().center());
    return grab.pixelColor(middle);
}

bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(SecondHalfTest, TheAlarmWindowShowsTheClockTheTextAndTheButton) {
    Attach();
    mc::RingAlarm(host);
    orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
    ASSERT_NE(alarm, nullptr);
    QApplication::processEvents();
    const QImage grab = alarm->grab().toImage();
    EXPECT_TRUE(grab.save(GrabFolder() + "/alarm-window.png"));
    ASSERT_EQ(grab.size(), QSize(399, 206));

    EXPECT_EQ(alarm->lblErr().text().toStdString(), "Alarm sound is missing. So RING RING.");

    // Without the texts over it: the clock picture fills the panel's height, centred, with the
    // panel's own colour beside it.
    alarm->c1eAlarm().setCaption("");
    alarm->lblErr().clear();
    const QImage bare = alarm->grab().toImage();
    const QImage picture = orv::ClockPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(416, 288));
    const double scale = 206.0 / 288.0;
    const int pictureLeft = (399 - static_cast<int>(416 * scale + 0.5)) / 2;
    EXPECT_TRUE(Near(bare.pixelColor(pictureLeft / 2, 100), orv::OleColorToQColor(alarm->c1eAlarm().BackColor())));
    const QPoint caseInClock(416 / 2 - 116, 288 / 2 - 8);  // between the face and the outline
    EXPECT_TRUE(Near(picture.pixelColor(caseInClock), QColor(184, 134, 11), 30));
    const QPoint caseInGrab(pictureLeft + static_cast<int>(caseInClock.x() * scale),
                            static_cast<int>(caseInClock.y() * scale));
    EXPECT_TRUE(Near(bare.pixelColor(caseInGrab), picture.pixelColor(caseInClock), 40))
        << bare.pixelColor(caseInGrab).name().toStdString();
    // The Ok button in the bottom right corner.
    EXPECT_GT(alarm->Command1().geometry().left(), 250);
    EXPECT_GT(alarm->Command1().geometry().top(), 160);
    EXPECT_NE(bare.pixelColor(alarm->Command1().geometry().center()), bare.pixelColor(caseInGrab));
}

TEST_F(SecondHalfTest, AHostWithAPictureALogoAndTheStatusBar) {
    WriteImage(Temp() / "event.png", "PNG", QColor(220, 0, 0), 64, 48);
    WriteImage(Temp() / "logo.png", "PNG", QColor(0, 0, 220), 64, 48);
    Write(Temp() / "Bell.mp3", "sound");
    Attach();
    countdown->setViewFormat(1);
    countdown->EventImage().setVisible(true);
    countdown->EventImage().setFileName("event.png");
    countdown->AdvertiserLogo().setVisible(true);
    countdown->AdvertiserLogo().setFileName("logo.png");
    countdown->Counter().setAlarmFileName("Bell.mp3");
    auto& bar = countdown->StatusBar();
    bar.setSoundIconVisible(true);
    bar.setCurrentTimeVisible(true);
    bar.setURLVisible(true);
    bar.setURLCaption("www.example.org");
    bar.setVisible(true);
    host.resize(600, 400);
    QApplication::processEvents();
    EXPECT_TRUE(TakeBoxes().empty());

    const QImage grab = host.grab().toImage();
    EXPECT_TRUE(grab.save(GrabFolder() + "/host-picture-logo-statusbar.png"));
    ASSERT_EQ(grab.size(), QSize(600, 400));
    EXPECT_TRUE(Near(MiddleOf(grab, host.c1eImage(), host), QColor(220, 0, 0)));
    EXPECT_TRUE(Near(MiddleOf(grab, host.c1eAdvertiserLogo(), host), QColor(0, 0, 220)));
    // The status bar along the bottom edge, below every panel.
    QStatusBar& statusBar = host.StatusBar1();
    EXPECT_EQ(statusBar.geometry(), QRect(0, 378, 600, 22));
    for (const orv::ElasticPanel* panel : host.Panels())
        if (panel->Visible()) {
            EXPECT_LE(panel->geometry().bottom(), 377);
        }
    // The sound panel's notes are drawn in black on the bar.
    const orv::StatusBarPanel& notes = orv::StatusBarPanelAt(statusBar, 1);
    ASSERT_TRUE(notes.Visible());
    const QRect notesRect(notes.mapTo(&host, QPoint(0, 0)), notes.size());
    int dark = 0;
    for (int y = notesRect.top(); y <= notesRect.bottom(); ++y)
        for (int x = notesRect.left(); x <= notesRect.right(); ++x)
            if (grab.pixelColor(x, y).lightness() < 60) ++dark;
    EXPECT_GT(dark, 15);
}

}  // namespace
