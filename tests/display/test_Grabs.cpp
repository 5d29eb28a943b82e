// What the alarm window and a host with a picture, a logo and the status bar look like: grabs
// written to <build>/display-grabs for a person to look at, with a few pixel checks.
#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "SecondHalfFixture.h"
#include "display/Colours.h"
#include "display/Pictures.h"
#include "display/DateFormat.h"
#include "display/ElasticPanel.h"
#include "display/StatusBarPanels.h"
#include "fakes/AtScale.h"
#include "fakes/TextFits.h"
#include "platform/qt/Twips.h"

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
    // The design's client area, wider where the text needs it.
    ASSERT_EQ(grab.size(), alarm->size());
    EXPECT_GE(grab.width(), 399);
    EXPECT_EQ(grab.height(), 206);

    EXPECT_EQ(alarm->lblErr().text().toStdString(), "Alarm sound is missing. So RING RING.");

    // Without the texts over it: the clock picture fills the panel's height, centred, with the
    // panel's own colour beside it.
    alarm->c1eAlarm().setCaption("");
    alarm->lblErr().clear();
    const QImage bare = alarm->grab().toImage();
    const QImage picture = orv::ClockPicture().toImage();
    ASSERT_EQ(picture.size(), QSize(416, 288));
    const double scale = grab.height() / 288.0;
    const int pictureLeft = (grab.width() - static_cast<int>(416 * scale + 0.5)) / 2;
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

// The alarm window's three lines stand whole on their own lines, at the panel's own 20.25 points,
// above the error line and the Ok button, for the widest dates and times English can show: every
// month (its abbreviation sets the width), hours of two digits, morning and afternoon.
TEST_F(SecondHalfTest, TheAlarmTextFitsItsPanelAtItsOwnSizeForTheWidestDatesAndTimes) {
    Attach();
    std::vector<platform::Date> moments;
    for (int month = 1; month <= 12; ++month)
        for (int hour : {10, 22}) moments.push_back(platform::Date::FromParts(2028, month, 28, hour, 58, 58));
    // The widest of them as the panel's font draws them: the moment to check last.
    const orv::ElasticPanel probe;
    double widest = 0;
    for (const platform::Date& moment : moments) {
        QFont font(probe.PaintFamily());
        font.setPointSizeF(20.25);
        font.setBold(true);
        const QString text = QString::fromStdString(orv::FormatDate(moment, "medium Date") + " " +
                                                    orv::FormatDate(moment, "Long Time"));
        const double width = QFontMetricsF(font).horizontalAdvance(text);
        if (width > widest) {
            widest = width;
            moments.push_back(moment);
        }
    }
    for (const platform::Date& moment : moments) {
        SCOPED_TRACE(orv::FormatDate(moment, "medium Date") + " " + orv::FormatDate(moment, "Long Time"));
        Reset();
        clock.Set(moment);
        mc::RingAlarm(host);
        orv::frmAlarm* alarm = orv::frmAlarm::Loaded();
        ASSERT_NE(alarm, nullptr);
        QApplication::processEvents();
        orv::ElasticPanel& panel = alarm->c1eAlarm();
        EXPECT_DOUBLE_EQ(alarm->devicePixelRatioF(), fakes::ScaleFactor());
        EXPECT_TRUE(fakes::Inside(panel, *alarm));
        EXPECT_TRUE(fakes::Inside(alarm->Command1(), *alarm));
        EXPECT_TRUE(fakes::Inside(alarm->lblErr(), *alarm));
        const QFont font = panel.CaptionFont();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 20.25) << "the text was made smaller to fit";
        EXPECT_TRUE(font.bold());
        const QFontMetricsF metrics(font, &panel);
        const QStringList lines = QString::fromStdString(panel.Caption()).split("\r\n");
        ASSERT_EQ(lines.size(), 3);
        // Each line, centred, keeps clear of the window's edges (120 twips at either side).
        const double clear = platform::twips::ToPixelEdge(120, alarm->logicalDpiX());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()) + 2 * clear, panel.width()) << line.toStdString();
        // The lines stand centred in the panel: they end above the error line and the button.
        const double height = static_cast<double>(lines.size()) * metrics.lineSpacing();
        const double bottom = (panel.height() + height) / 2.0;
        EXPECT_LE(bottom, alarm->lblErr().geometry().top());
        EXPECT_LE(bottom, alarm->Command1().geometry().top());
        EXPECT_TRUE(fakes::CaptionFits(alarm->Command1()));
    }
}

TEST(AlarmAtScale, TheAlarmTextFitsItsPanelAtScaleFactor2) {
    EXPECT_TRUE(fakes::PassesAtScale("SecondHalfTest.TheAlarmTextFitsItsPanelAtItsOwnSizeForTheWidestDatesAndTimes", "2"));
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

// Records the rectangles that a widget's paint events repaint.
class PaintedRects : public QObject {
public:
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// What the window's backing store holds: every repaint so far, as the screen shows it.
QImage OnScreen(QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A number panel and the status bar clock move on by a second at a time: each repaints the places
// of the digits that changed, and the window then looks as if painted anew.
TEST(Ticks, RepaintOnlyTheChangedDigitsAndLeaveTheWindowAsAFullRepaint) {
    QWidget window;
    window.resize(1000, 300);
    auto* seconds = new orv::ElasticPanel(&window);
    seconds->Move(0, 0, 6000, 3000);
    seconds->setFontName("DejaVu Sans");
    seconds->setFontsize(60);
    seconds->setAppearance(1);
    seconds->setBackColor(0x00402010);
    seconds->setForeColor(0x0000FFFF);
    seconds->setCaption("00");  // the layout of "00" serves the numbers to come
    auto* bar = new QStatusBar(&window);
    bar->setGeometry(0, 270, 1000, 30);
    orv::AddStatusBarPanels(*bar);
    // The test gives the clock its texts: its own tick, which would write the real time between
    // them whenever the real second turns during the test, is stopped.
    for (QTimer* tick : bar->findChildren<QTimer*>()) tick->stop();
    orv::StatusBarPanel& clock = orv::StatusBarPanelAt(*bar, 5);
    clock.setText("10:42:07 PM");
    window.show();
    QApplication::processEvents();
    PaintedRects secondsPaints;
    PaintedRects clockPaints;
    PaintedRects barPaints;
    seconds->installEventFilter(&secondsPaints);
    clock.installEventFilter(&clockPaints);
    bar->installEventFilter(&barPaints);
    const struct {
        const char* seconds;
        const char* clock;
        bool partial;  // only some digits changed, in texts no wider than before
    } ticks[] = {
        // The first tick after the window is shown finds the bar's own first repaint still due.
        {"01", "10:42:08 PM", false}, {"02", "10:42:09 PM", true},    {"10", "10:42:10 PM", true},
        {"59", "10:42:59 PM", true},  {"00", "10:43:00 PM", true},    {"7", "9:59:59 AM", false},
        {"1234", "10:00:00 AM", false}, {"1235", "10:00:01 AM", true},
    };
    for (const auto& tick : ticks) {
        secondsPaints.rects.clear();
        clockPaints.rects.clear();
        barPaints.rects.clear();
        seconds->setCaption(tick.seconds);
        clock.setText(tick.clock);
        QApplication::processEvents();
        ASSERT_FALSE(secondsPaints.rects.empty()) << tick.seconds;
        ASSERT_FALSE(clockPaints.rects.empty()) << tick.clock;
        if (tick.partial) {
            for (const QRect& r : secondsPaints.rects) EXPECT_LT(r.width(), seconds->width() / 2) << tick.seconds;
            for (const QRect& r : clockPaints.rects) EXPECT_LT(r.width(), clock.width() / 2) << tick.clock;
            // The clock fills its own background: the bar behind it is not repainted.
            EXPECT_TRUE(barPaints.rects.empty()) << tick.clock;
        }
        // What the window shows after these repaints is what it shows painted anew as a whole.
        const QImage shown = OnScreen(window);
        window.repaint();
        EXPECT_EQ(shown, OnScreen(window)) << tick.seconds << " " << tick.clock;
    }
}

}  // namespace
