// A countdown record loaded onto the test host: the panels after the load, after a tick, and
// as they are painted (the pictures go to <build>/display-grabs for a person to look at).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "display/Colours.h"
#include "display/modCountdown.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/modDecryption.h"

namespace fs = std::filesystem;
namespace mc = orv::modCountdown;
using platform::Date;

namespace {

constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kGreen = 0x0000FF00;
constexpr std::int32_t kGrey = 0x00808080;
constexpr std::int32_t kYellow = 0x0000FFFF;
constexpr std::int32_t kMagenta = 0x00FF00FF;
constexpr std::int32_t kRed = 0x000000FF;

// The record's elements, as the record writer writes them.
const std::vector<std::pair<std::string, std::string>> kFixture = {
    {"CountdownId", "7"},
    {"CountdownName", "Fixture"},
    {"AdvertiserLogoVisible", "True"},
    {"CountDirection", "0"},
    {"EventDate", "2025-05-06 11:15:42"},
    {"EventCaption", "Grand Opening"},
    {"EventCaptionFont", "Arial"},
    {"EventCaptionFontsize", "20"},
    {"EventCaptionFontItalic", "0"},
    {"EventCaptionFontBold", "-1"},
    {"EventCaptionForeColor", "16777215"},
    {"EventCaptionBackColor", std::to_string(kBlue)},
    {"EventCaptionVisible", "True"},
    {"EventCaptionBorder", "False"},
    {"EventDateBackColor", std::to_string(kGreen)},
    {"EventDateFont", "Tahoma"},
    {"EventDateFontsize", "12"},
    {"EventDateFontItalic", "-1"},
    {"EventDateFontBold", "0"},
    {"EventDateForeColor", "0"},
    {"EventDateFormat", "MMM dd, yyyy"},
    {"EventDateVisible", "True"},
    {"EventDateBorder", "False"},
    {"EventImageVisible", "True"},
    {"EventImageBackColor", std::to_string(kGrey)},
    {"EventImageForeColor", "0"},
    {"EventImageBorder", "True"},
    {"IntervalYearsCaption", "Years"},
    {"IntervalYearCaption", "Year"},
    {"IntervalMonthsCaption", "Months"},
    {"IntervalMonthCaption", "Month"},
    {"IntervalDaysCaption", "Days"},
    {"IntervalDayCaption", "Day"},
    {"IntervalHoursCaption", "Hours"},
    {"IntervalHourCaption", "Hour"},
    {"IntervalMinutesCaption", "Minutes"},
    {"IntervalMinuteCaption", "Minute"},
    {"IntervalSecondsCaption", "Seconds"},
    {"IntervalSecondCaption", "Second"},
    {"IntervalYearsVisible", "True"},
    {"IntervalMonthsVisible", "True"},
    {"IntervalDaysVisible", "True"},
    {"IntervalHoursVisible", "True"},
    {"IntervalMinutesVisible", "True"},
    {"IntervalSecondsVisible", "True"},
    {"Mode", "1"},
    {"StatusBarVisible", "False"},
    {"IntervalsBackColor", std::to_string(kYellow)},
    {"IntervalsFont", "Verdana"},
    {"IntervalsFontsize", "24"},
    {"IntervalsFontItalic", "0"},
    {"IntervalsFontBold", "-1"},
    {"IntervalsForeColor", std::to_string(kRed)},
    {"IntervalsVisible", "True"},
    {"IntervalsBorder", "True"},
    {"IntervalCaptionBackColor", std::to_string(kMagenta)},
    {"IntervalCaptionFont", "Times New Roman"},
    {"IntervalCaptionFontsize", "10"},
    {"IntervalCaptionFontItalic", "0"},
    {"IntervalCaptionFontBold", "0"},
    {"IntervalCaptionForeColor", "0"},
    {"IntervalCaptionVisible", "True"},
    {"IntervalCaptionBorder", "False"},
    {"CountdownFileName", "Fixture.QCD"},
    {"ViewFormat", "1"},
    {"IntervalPosition", "1"},
};

class HostLoadTest : public testhost::EngineTest {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name carries the process id and the test's name, so parallel runs and the
        // three tests here never share files; removing it first clears what a crashed run left
        // behind.
        dir_ = fs::temp_directory_path() / ("orv-display-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Temp");
        // The two globals are saved here and put back in TearDown, because pointing the data path
        // at the test folder would otherwise leak into later tests in the same process.
        savedDataPath_ = orv::gsAppDataPath;
        savedLanguage_ = orv::gsLanguageCode;
        orv::gsAppDataPath = dir_.string();
        orv::gsLanguageCode = "EN";

        // Each element becomes one line between the two wrapping tags. Every line is then
        // encrypted on its own with EncryptString before the lines are written to
        // Temp/Fixture.QCD, which is where Load points the countdown.
        std::vector<std::string> lines{"<OrvaneChronelle>", "<Countdown>"};
        for (const auto& [tag, value] : kFixture) lines.push_back("<" + tag + ">" + value + "</" + tag + ">");
        lines.push_back("</Countdown>");
        lines.push_back("</OrvaneChronelle>");
        for (auto& line : lines) line = orv::modDecryption::EncryptString(line);
        platform::WriteTextLinesAtomic(dir_ / "Temp" / "Fixture.QCD", lines, false);

        // The clock stands exactly one year and two hours before the EventDate of 2025-05-06
        // 11:15:42. That is why ATickWritesTheTimeLeft expects 1 Year, 0 Months, 0 Days, 2 Hours,
        // 0 Minutes and 0 Seconds.
        clock.Set(Date::FromParts(2024, 5, 6, 9, 15, 42));
        // Load runs only after the record file exists and the clock is set, because the refresh
        // reads the file and the first tick reads the clock.
        Load();
    }

    // The globals are put back even if a test failed part-way.
    void TearDown() override {
        host.hide();
        orv::gsAppDataPath = savedDataPath_;
        orv::gsLanguageCode = savedLanguage_;
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing inside teardown.
        fs::remove_all(dir_, ec);
    }

    // What a host window's load does with its countdown, as far as this half of the engine goes.
    void Load() {
        // A fresh countdown is made each time. Its database location is set before its file name,
        // so the name is resolved inside Temp.
        countdown = std::make_shared<orv::clsCountdown>();
        countdown->setDatabaseLocation((dir_ / "Temp").string());
        countdown->setCountdownFileName("Fixture.QCD");
        // The host is given the countdown before Refresh reads the record, so the values the
        // refresh sets reach the host's panels, as TheLoadPaintsEveryPanelFromTheRecord checks.
        host.setCountdown(countdown);
        countdown->Refresh();
        // The tick fills the interval panels, so they show the time left straight after the load
        // rather than only after the first timer tick.
        Tick();
    }

    // One tick runs in three steps. The counter takes the fixture clock's time through
    // platform::Now, Refresh recomputes what is left, and UpdateIntervals writes the numbers and
    // captions into the host's panels. After clock.Advance(1), the two hours left become 1 Hour,
    // 59 Minutes, 59 Seconds.
    void Tick() {
        countdown->Counter().setCurrentDate(platform::Now());
        countdown->Counter().Refresh();
        mc::UpdateIntervals(host);
    }

    // dir_ is the per-test folder made in SetUp; gsAppDataPath points at it until TearDown.
    fs::path dir_;
    std::string savedDataPath_, savedLanguage_;
};

TEST_F(HostLoadTest, TheLoadPaintsEveryPanelFromTheRecord) {
    // The load raised no message box.
    EXPECT_TRUE(TakeBoxes().empty());
    auto& caption = host.c1eEventCaption();
    EXPECT_EQ(caption.Caption(), "Grand Opening");
    EXPECT_TRUE(caption.Visible());
    EXPECT_EQ(caption.BackColor(), kBlue);
    EXPECT_EQ(caption.ForeColor(), 0x00FFFFFF);
    EXPECT_EQ(caption.FontName(), "Arial");  // kept, though painting substitutes it here
    EXPECT_NE(caption.PaintFamily(), QString("Arial"));
    EXPECT_EQ(caption.Fontsize(), 20.0f);
    EXPECT_TRUE(caption.FontBold());
    EXPECT_FALSE(caption.FontItalic());
    // EventCaptionBorder False gives Appearance 0; EventImageBorder and IntervalsBorder True give
    // 1.
    EXPECT_EQ(caption.Appearance(), 0);

    auto& date = host.c1eEventDate();
    EXPECT_EQ(date.Caption(), "May 06, 2025");
    EXPECT_EQ(date.BackColor(), kGreen);
    EXPECT_EQ(date.FontName(), "Tahoma");
    EXPECT_TRUE(date.FontItalic());

    auto& image = host.c1eImage();
    EXPECT_TRUE(image.Visible());
    EXPECT_EQ(image.BackColor(), kGrey);
    EXPECT_EQ(image.Appearance(), 1);

    // Units 1 to 6 run from years to seconds. Every number panel takes the Intervals style and
    // every unit panel takes the IntervalCaption style.
    for (std::int16_t i = 1; i <= 6; ++i) {
        auto& number = host.C1EIntervalsLeft(i);
        auto& unit = host.C1EIntervalCaption(i);
        EXPECT_TRUE(number.Visible() && unit.Visible()) << i;
        EXPECT_EQ(number.BackColor(), kYellow) << i;
        EXPECT_EQ(number.ForeColor(), kRed) << i;
        EXPECT_EQ(number.FontName(), "Verdana") << i;
        EXPECT_EQ(number.Fontsize(), 24.0f) << i;
        EXPECT_TRUE(number.FontBold()) << i;
        EXPECT_EQ(number.Appearance(), 1) << i;
        EXPECT_EQ(unit.BackColor(), kMagenta) << i;
        EXPECT_EQ(unit.FontName(), "Times New Roman") << i;
        EXPECT_EQ(unit.Fontsize(), 10.0f) << i;
        EXPECT_EQ(unit.Appearance(), 0) << i;
    }

    // Layout 1 with the logo, caption position 1, at 9000 x 6000 twips.
    EXPECT_NEAR(image.Width(), 5940.000236, 1e-6);
    // The stray decimals come from single-precision fractions widened to double. For example, 0.2f
    // × 6000 = 1200.000018, so positions are compared with EXPECT_NEAR.
    EXPECT_EQ(image.Height(), 6000);
    EXPECT_NEAR(caption.Left(), 5940.000236, 1e-6);
    EXPECT_NEAR(caption.Height(), 1200.000018, 1e-6);
    EXPECT_NEAR(date.Top(), 1200.000018, 1e-6);
    // The six rows are stacked 400 twips apart from 2400, and the logo starts right below them at
    // 4800.
    const double tops[6] = {2400, 2800, 3200, 3600, 4000, 4400};
    for (std::int16_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(host.C1EIntervalsLeft(i).Top(), tops[i - 1]) << i;
        EXPECT_NEAR(host.C1EIntervalsLeft(i).Width(), 1224.000013, 1e-6) << i;
        // A unit caption starts where its number ends: 5940.000236 + 1224.000013.
        EXPECT_NEAR(host.C1EIntervalCaption(i).Left(), 7164.000249, 1e-6) << i;
    }
    EXPECT_NEAR(host.c1eAdvertiserLogo().Top(), 4800.000072, 1e-6);
}

TEST_F(HostLoadTest, ATickWritesTheTimeLeft) {
    // Shown(i) is read as number and caption together, so both the count and its singular or
    // plural form are checked.
    EXPECT_EQ(Shown(1), "1 Year");
    EXPECT_EQ(Shown(2), "0 Months");
    EXPECT_EQ(Shown(3), "0 Days");
    EXPECT_EQ(Shown(4), "2 Hours");
    EXPECT_EQ(Shown(5), "0 Minutes");
    EXPECT_EQ(Shown(6), "0 Seconds");
    clock.Advance(1);
    Tick();
    EXPECT_EQ(Shown(1), "1 Year");
    EXPECT_EQ(Shown(4), "1 Hour");
    EXPECT_EQ(Shown(5), "59 Minutes");
    EXPECT_EQ(Shown(6), "59 Seconds");
    // the tick changes numbers and captions only
    EXPECT_EQ(host.C1EIntervalsLeft(4).BackColor(), kYellow);
    EXPECT_EQ(host.C1EIntervalsLeft(4).Top(), 3600);
    EXPECT_EQ(host.c1eEventDate().Caption(), "May 06, 2025");
}

// The colour painted a few pixels inside a panel's top left corner.
QColor Inside(const QImage& picture, const orv::ElasticPanel& panel, int inset) {
    // geometry() is in the host's coordinates, which are also the grabbed picture's coordinates.
    // Moving diagonally by inset steps past a panel's edge and border pixels.
    const QPoint p = panel.geometry().topLeft() + QPoint(inset, inset);
    return picture.pixelColor(p);
}

TEST_F(HostLoadTest, TheHostPaintsThePanelsInTheirColoursInEveryLayout) {
    // The host must be shown for grab to paint real panels.
    host.show();
    const QString folder = QString::fromUtf8(ORV_BUILD_DIR) + "/display-grabs";
    QDir().mkpath(folder);
    // Four layouts are tried, including 6 and 9, where the picture block is empty.
    for (std::int16_t layout : {std::int16_t{1}, std::int16_t{3}, std::int16_t{6}, std::int16_t{9}}) {
        countdown->setViewFormat(layout);  // the host lays itself out again
        // processEvents lets the new layout and its repaint happen before the grab.
        QApplication::processEvents();
        const QImage picture = host.grab().toImage();
        // 600 × 400 pixels is the 9000 × 6000 twip layout at 15 twips a pixel. Every panel check
        // below relies on that size.
        ASSERT_EQ(picture.size(), QSize(600, 400));
        EXPECT_TRUE(picture.save(folder + QString("/layout-%1.png").arg(layout))) << layout;

        const auto check = [&](const orv::ElasticPanel& panel, std::int32_t colour, int inset, const char* what) {
            // A panel too small to hold a point inset pixels inside its edges is skipped rather
            // than failed.
            if (panel.width() <= 2 * inset || panel.height() <= 2 * inset) return;  // no room in this layout
            EXPECT_EQ(Inside(picture, panel, inset), orv::OleColorToQColor(colour)) << what << " in layout " << layout;
        };
        check(host.c1eEventCaption(), kBlue, 2, "caption");
        check(host.c1eEventDate(), kGreen, 2, "date");
        check(host.c1eImage(), kGrey, 4, "picture");  // inside its sunken border
        for (std::int16_t i = 1; i <= 6; ++i) {
            check(host.C1EIntervalsLeft(i), kYellow, 4, "number");
            check(host.C1EIntervalCaption(i), kMagenta, 2, "unit caption");
        }
        // the sunken border of a number panel is not its back colour
        EXPECT_NE(picture.pixelColor(host.C1EIntervalsLeft(1).geometry().topLeft()), orv::OleColorToQColor(kYellow));
        // the picture block is empty in layouts 6 and 9
        if (layout == 6 || layout == 9) {
            // A zero-width picture panel is also why the check skips it in these layouts.
            EXPECT_EQ(host.c1eImage().width(), 0);
        }
    }
}

}  // namespace
