// The status export: the six formats byte for byte, the format number, the helpers, escaping,
// the file text encodings, what may be replaced, and a reader that never sees a partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/CountdownMode.h"
#include "model/clsCountdown.h"
#include "model/modCounter.h"
#include "platform/Date.h"
#include "platform/Text.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
using orv::clsCountdown;
using platform::Date;
namespace mc = orv::modCounter;

std::string Fixture(const std::string& name) {
    const fs::path path = fs::path(ORV_FIXTURES) / "status-export" / name;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    return fakes::FileBytes(path);
}

// The worked example: "New Year", 2007-01-01 at midnight, 0 years, 0 months, 15 days, 6 hours,
// 30 minutes and 5 seconds, all units visible, with colours, fonts, a picture and a logo.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAppData_ = orv::gsAppDataPath;
        orv::gsAppDataPath = "/home/ann/.local/share/Orvane Chronelle";
        cd_ = std::make_unique<clsCountdown>();
        auto& ev = cd_->OrvaneEvent();
        ev.setCaption("New Year");
        ev.setVisible(true);
        ev.setBackColor(0x00402010);
        ev.setForeColor(0x0000FFFF);
        ev.setFont("Arial Black");
        ev.setFontBold(-1);
        ev.setFontItalic(0);
        auto& date = cd_->EventDate();
        date.setFont("Tahoma");
        date.setForeColor(0x00FFFFFF);
        date.setFontBold(0);
        date.setFontItalic(-1);
        auto& in = cd_->Interval();
        in.setBackColor(static_cast<std::int32_t>(0x80000005u));
        in.setForeColor(0x00123456);
        in.setFont("Verdana");
        in.setFontBold(-1);
        in.setFontItalic(-1);
        in.setYearsCaption("Years");
        in.setMonthsCaption("Months");
        in.setDaysCaption("Days");
        in.setHoursCaption("Hours");
        in.setMinutesCaption("Minutes");
        in.setSecondsCaption("Seconds");
        cd_->EventImage().setFileName("Fireworks.jpg");
        cd_->AdvertiserLogo().setFileName("Logo.png");
        auto& counter = cd_->Counter();
        counter.setEventDate(Date::FromParts(2007, 1, 1));  // recounts: the results are set after it
        SetResults(0, 0, 15, 6, 30, 5);
        counter.setSaveToFile(true);
        counter.setSaveFileName((dir_.path() / "status.out").string());
    }
    void TearDown() override { orv::gsAppDataPath = savedAppData_; }

    void SetResults(std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h, std::int64_t mi, std::int64_t s) {
        auto& counter = cd_->Counter();
        counter.setYearsLeft(y);
        counter.setMonthsLeft(mo);
        counter.setDaysLeft(d);
        counter.setHoursLeft(h);
        counter.setMinutesLeft(mi);
        counter.setSecondsLeft(s);
    }
    std::string Bytes(const std::string& format) {
        cd_->Counter().setSaveFormat(format);
        return mc::SaveFileBytes(*cd_);
    }
    fs::path Target() const { return cd_->Counter().SaveFileName(); }

    fakes::TempFolder dir_{"orv-export"};
    std::unique_ptr<clsCountdown> cd_;
    std::string savedAppData_;
};

TEST_F(ExportTest, EachFormatWritesTheWorkedExampleByteForByte) {
    const struct {
        const char* format;
        const char* fixture;
    } cases[] = {
        {"1", "new-year.1.html"}, {"2", "new-year.2.html"}, {"3", "new-year.3.txt"},
        {"4", "new-year.4.csv"},  {"5", "new-year.5.csv"},  {"6", "new-year.6.xml"},
    };
    for (const auto& c : cases) {
        cd_->Counter().setSaveFormat(c.format);
        mc::SaveCountdownToFile(*cd_);
        EXPECT_EQ(fakes::FileBytes(Target()), Fixture(c.fixture)) << "format " << c.format;
    }
}

TEST_F(ExportTest, FormatNumberIsTheLeadingNumberOfTheTrimmedText) {
    const struct {
        const char* format;
        const char* fixture;  // nullptr: the file is left empty
    } cases[] = {
        {"", nullptr},    {"0", nullptr},   {"7", nullptr},     {"1.5", nullptr}, {"abc", nullptr},
        {"-5", nullptr},  {" 5 ", "new-year.5.csv"}, {"5.0", "new-year.5.csv"}, {"5 x", "new-year.5.csv"},
        {"  3", "new-year.3.txt"},
    };
    for (const auto& c : cases) {
        // An old export is there: an unknown format replaces it with an empty file.
        std::ofstream(Target(), std::ios::binary) << "old export";
        cd_->Counter().setSaveFormat(c.format);
        mc::SaveCountdownToFile(*cd_);
        EXPECT_EQ(fakes::FileBytes(Target()), c.fixture ? Fixture(c.fixture) : "") << "SaveFormat \"" << c.format << "\"";
    }
    EXPECT_EQ(mc::FormatOf("6"), mc::SaveFormatKind::TagBlock);
    EXPECT_EQ(mc::FormatOf("1.5"), mc::SaveFormatKind::None);
}

TEST(ColorToHtml, LowTwentyFourBitsAsRedGreenBlue) {
    const struct {
        std::uint32_t colour;
        const char* html;
    } cases[] = {
        {0, "#000000"},          {255, "#FF0000"},        {255u * 256u, "#00FF00"},
        {255u * 65536u, "#0000FF"}, {0x123456, "#563412"}, {0x01123456, "#563412"},
        {0xFFFFFFFF, "#FFFFFF"}, {0x00ABCDEF, "#EFCDAB"},
    };
    for (const auto& c : cases) EXPECT_EQ(mc::ColorToHtml(static_cast<std::int32_t>(c.colour)), c.html) << c.colour;
}

// A system colour (0x80000000 + index) is written as the colour the panels paint for it, not as
// the bits of its index; an index beyond the table paints black.
TEST(ColorToHtml, SystemColoursAsThePanelsPaintThem) {
    const struct {
        std::uint32_t colour;
        const char* html;
    } cases[] = {
        {0x80000005, "#FFFFFF"}, {0x80000008, "#000000"}, {0x8000000F, "#F0F0F0"},
        {0x8000000D, "#3399FF"}, {0x80000018, "#FFFFE1"}, {0x8000001F, "#000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(mc::ColorToHtml(static_cast<std::int32_t>(c.colour)), c.html) << c.colour;
}

TEST(WrapBoldItalic, ItalicOutsideBold) {
    EXPECT_EQ(mc::WrapBoldItalic(0, 0, "t"), "t");
    EXPECT_EQ(mc::WrapBoldItalic(-1, 0, "t"), "<b>t</b>");
    EXPECT_EQ(mc::WrapBoldItalic(0, 1, "t"), "<i>t</i>");
    EXPECT_EQ(mc::WrapBoldItalic(5, -1, "t"), "<i><b>t</b></i>");
}

TEST_F(ExportTest, LogoRowHasFourLinesWithALogoAndThreeWithout) {
    const std::string logoLine = "<img border=\"0\" src=\"Logo.png\"></Td>\r\n";
    std::string withoutLogo = Fixture("new-year.1.html");
    const auto at = withoutLogo.find(logoLine);
    ASSERT_NE(at, std::string::npos);
    withoutLogo.erase(at, logoLine.size());

    EXPECT_EQ(Bytes("1"), Fixture("new-year.1.html"));
    cd_->AdvertiserLogo().setFileName("");
    EXPECT_EQ(Bytes("1"), withoutLogo);
    EXPECT_NE(withoutLogo.find("<td bgcolor=\"#102040\">\r\n</tr>\r\n</table>"), std::string::npos);
}

TEST_F(ExportTest, HiddenUnitsAndCaption) {
    auto& in = cd_->Interval();
    in.setSecondsVisible(false);
    EXPECT_EQ(Bytes("3"), "New Year 1/1/2007 in 0 Years, 0 Months, 15 Days, 6 Hours, 30 Minutes, \r\n");
    EXPECT_EQ(Bytes("5"), Fixture("new-year.5.csv")) << "the CSV formats write every unit";
    EXPECT_EQ(Bytes("4"), Fixture("new-year.4.csv"));
    EXPECT_EQ(Bytes("6"), Fixture("new-year.6.xml"));
    const std::string simple = Bytes("2");
    EXPECT_NE(simple.find("<i><b>30 Minutes</b></i>, \r\n</BODY>"), std::string::npos) << simple;

    // The sentence starts with the first visible unit when the caption panel is hidden.
    cd_->OrvaneEvent().setVisible(false);
    in.setYearsVisible(false);
    EXPECT_EQ(Bytes("3"), "0 Months, 15 Days, 6 Hours, 30 Minutes, \r\n");

    for (auto set : {&orv::IntervalPanelSettings::setMonthsVisible, &orv::IntervalPanelSettings::setDaysVisible,
                     &orv::IntervalPanelSettings::setHoursVisible, &orv::IntervalPanelSettings::setMinutesVisible})
        (in.*set)(false);
    EXPECT_EQ(Bytes("3"), "\r\n");
    // Simple HTML writes the caption and date lines whatever the caption panel's visibility.
    EXPECT_EQ(Bytes("2"), Fixture("new-year.2.html").substr(0, Fixture("new-year.2.html").find(" <i><b>0 Years")) +
                              "</BODY>\r\n</HTML>\r\n");
    const std::string page = Bytes("1");
    EXPECT_EQ(page.find("Years"), std::string::npos);
    EXPECT_NE(page.find("id=\"AutoNumber2\">\r\n<tr>\r\n<td bgcolor="), std::string::npos);
}

TEST_F(ExportTest, DateTextAndNumbers) {
    // A date with a time of day shows both; a negative result keeps its sign.
    cd_->Counter().setEventDate(Date::FromParts(2007, 1, 1, 18, 5, 9));
    SetResults(-1, 0, -15, 0, 0, -5);
    EXPECT_EQ(Bytes("3"), "New Year 1/1/2007 6:05:09 PM in -1 Years, 0 Months, -15 Days, 0 Hours, 0 Minutes, -5 Seconds\r\n");
    EXPECT_EQ(Bytes("5").substr(Bytes("5").find("\r\n") + 2), "New Year,-1,0,-15,0,0,-5\r\n");
    // A picture file name that is empty still writes the picture line, ending in the Temp folder.
    cd_->EventImage().setFileName("");
    EXPECT_NE(Bytes("1").find("src=\"/home/ann/.local/share/Orvane Chronelle/Temp/\" width"), std::string::npos);
}

// A timer waiting for Start names the end it has if started now, at every tick of the wait, in the
// sentence and both HTML formats; started, the end it runs to; paused after a while, the end it has
// if the pause ends now (the time left then runs from now).
TEST_F(ExportTest, AWaitingTimerNamesTheEndItHasIfStartedNow) {
    fakes::FakeClock clock(Date::FromParts(2027, 3, 1, 2, 59, 22));
    cd_->setMode(orv::kTimerMode);
    cd_->setTimerString("=0d0h1n0s");
    cd_->SetTimer();
    cd_->Counter().Pause();  // the wait for Start of a countdown opened in timer mode
    const auto names = [&](const std::string& date) {
        EXPECT_EQ(Bytes("3").rfind("New Year " + date + " in ", 0), 0u) << Bytes("3");
        EXPECT_NE(Bytes("1").find(">" + date + "<"), std::string::npos) << Bytes("1");
        EXPECT_NE(Bytes("2").find(">" + date + "<"), std::string::npos) << Bytes("2");
    };
    names("3/1/2027 3:00:22 AM");
    clock.Advance(15);
    names("3/1/2027 3:00:37 AM");
    clock.Advance(30);
    names("3/1/2027 3:01:07 AM");
    // Start, as the timer bar's button does it: the amounts set run from now.
    cd_->SetTimer();
    cd_->Counter().Pause();
    ASSERT_FALSE(cd_->TimerHeld());
    clock.Advance(20);
    names("3/1/2027 3:01:07 AM");
    // Paused with 40 s left; 30 s later those 40 s run from now.
    cd_->Counter().Pause();
    clock.Advance(30);
    names("3/1/2027 3:01:37 AM");
}

// Splits one CSV line by the usual rules: quoted fields, "" inside quotes for a quote.
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(ExportTest, CaptionsAndFileNamesAreTextNotMarkup) {
    const std::string caption = R"(<script>alert(1)</script> & "x", y)";
    const std::string asText = "&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;, y";
    cd_->OrvaneEvent().setCaption(caption);
    cd_->OrvaneEvent().setFont(R"x(Arial" onmouseover="alert(2))x");
    cd_->AdvertiserLogo().setFileName(R"x(x.png" onerror="alert(3))x");
    cd_->EventImage().setFileName("<b>.jpg");

    for (const char* format : {"1", "2", "6"}) {
        const std::string out = Bytes(format);
        EXPECT_EQ(out.find("<script"), std::string::npos) << format;
        EXPECT_EQ(out.find("alert(1)</script"), std::string::npos) << format;
        EXPECT_NE(out.find(asText), std::string::npos) << format << "\n" << out;
    }
    const std::string page = Bytes("1");
    EXPECT_NE(page.find("<title>" + asText + "</title>"), std::string::npos);
    EXPECT_NE(page.find(R"x(face="Arial&quot; onmouseover=&quot;alert(2)")x"), std::string::npos);
    EXPECT_NE(page.find(R"x(src="x.png&quot; onerror=&quot;alert(3)"></Td>)x"), std::string::npos);
    EXPECT_NE(page.find("/Temp/&lt;b&gt;.jpg\""), std::string::npos);
    EXPECT_NE(Bytes("6").find("<EventCaption>" + asText + "</EventCaption>\r\n"), std::string::npos);

    for (const char* format : {"4", "5"}) {
        const std::string out = Bytes(format);
        const std::string data = out.substr(out.find("\r\n") + 2);
        const auto fields = CsvFields(data.substr(0, data.size() - 2));
        ASSERT_EQ(fields.size(), 7u) << format << ": " << data;
        EXPECT_EQ(fields[0], caption) << format;
        EXPECT_EQ(fields[3], "15") << format;
    }
    // A line break inside a caption stays inside its field.
    cd_->OrvaneEvent().setCaption("two\r\nlines");
    EXPECT_NE(Bytes("5").find("\"two\r\nlines\",0,0,15"), std::string::npos);
    EXPECT_NE(Bytes("4").find("\"two\r\nlines\",\"0\""), std::string::npos);
}

TEST_F(ExportTest, CharactersBeyondWindows1252) {
    // Western text stays Windows-1252 in every format.
    cd_->OrvaneEvent().setCaption("Café Noël — 2007");
    EXPECT_NE(Bytes("3").find("Caf\xE9 No\xEBl \x97 2007 1/1/2007"), std::string::npos);
    EXPECT_NE(Bytes("1").find("<title>Caf\xE9 No\xEBl \x97 2007</title>"), std::string::npos);
    // The tag block names the character set once it holds a byte beyond ASCII.
    EXPECT_EQ(Bytes("6"), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n" +
                              std::string(Fixture("new-year.6.xml")).replace(46, 8, "Caf\xE9 No\xEBl \x97 2007"));

    // Markup formats write the rest as character references; the text formats switch to UTF-8.
    const std::string cyrillic = "Юля — день 🎉";
    cd_->OrvaneEvent().setCaption(cyrillic);
    const std::string refs = "&#1070;&#1083;&#1103; \x97 &#1076;&#1077;&#1085;&#1100; &#127881;";
    EXPECT_NE(Bytes("1").find("<title>" + refs + "</title>"), std::string::npos);
    EXPECT_NE(Bytes("2").find("<p><b>" + refs + "</b> - "), std::string::npos);
    EXPECT_EQ(Bytes("6").rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<OrvaneChronelle>\r\n", 0), 0u);
    EXPECT_NE(Bytes("6").find("<EventCaption>" + refs + "</EventCaption>"), std::string::npos);
    EXPECT_EQ(Bytes("3"), cyrillic + " 1/1/2007 in 0 Years, 0 Months, 15 Days, 6 Hours, 30 Minutes, 5 Seconds\r\n");
    EXPECT_NE(Bytes("5").find("\r\n" + cyrillic + ",0,0,15"), std::string::npos);
}

// What xmllint makes of a file: whether it parses, and the text of its EventCaption element
// (UTF-8), or its complaint.
struct XmlReading {
    bool parsed = false;
    std::string text;
};
XmlReading ReadWithXmllint(const fs::path& file) {
    const std::string command =
        "xmllint --xpath 'string(/OrvaneChronelle/Countdown/EventCaption)' '" + file.string() + "' 2>&1";
    XmlReading reading;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return reading;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) reading.text.append(buffer, n);
    reading.parsed = ::pclose(pipe) == 0;
    if (reading.parsed && reading.text.ends_with('\n')) reading.text.pop_back();  // xmllint ends its answer so
    return reading;
}

// A caption may hold any character a record holds. The tag block parses as XML whatever it is:
// a character XML allows nowhere reads as U+FFFD, the others as they are. The other formats
// keep the caption's bytes.
TEST_F(ExportTest, TheTagBlockParsesAsXmlWhateverTheCaptionHolds) {
    std::string everyControl;
    for (char c = 1; c < 0x20; ++c) everyControl += c;
    std::string everyControlRead;
    for (char c = 1; c < 0x20; ++c) everyControlRead += c == '\t' || c == '\n' || c == '\r' ? std::string(1, c) : "\uFFFD";
    const struct {
        std::string caption;
        std::string read;  // the caption as an XML reader reads it
    } cases[] = {
        {"New\x01Year", "New\uFFFDYear"},
        {"New\x0BYear", "New\uFFFDYear"},
        {"Caf\u00E9\x01\x0B", "Caf\u00E9\uFFFD\uFFFD"},  // with the declaration of Windows-1252
        {everyControl, everyControlRead},
        {"\u0081\u008D\u008F\u0090\u009D", "\u0081\u008D\u008F\u0090\u009D"},
        {"\uFFFE\uFFFF", "\uFFFD\uFFFD"},
        {"\u042E & <\x7F>", "\u042E & <\x7F>"},
    };
    cd_->Counter().setSaveFormat("6");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        cd_->OrvaneEvent().setCaption(c.caption);
        mc::SaveCountdownToFile(*cd_);
        const XmlReading xml = ReadWithXmllint(Target());
        EXPECT_TRUE(xml.parsed) << xml.text;
        // xmllint reads a carriage return in the text as a line feed, as XML has it.
        std::string expected = c.read;
        for (std::size_t at; (at = expected.find('\r')) != std::string::npos;) expected[at] = '\n';
        EXPECT_EQ(xml.text, expected);
    }
    cd_->OrvaneEvent().setCaption("New\x01Year\x0B");
    EXPECT_EQ(Bytes("6"), std::string(Fixture("new-year.6.xml")).replace(46, 8, "New&#65533;Year&#65533;"));
    EXPECT_EQ(Bytes("3").rfind("New\x01Year\x0B 1/1/2007 in ", 0), 0u);
    EXPECT_NE(Bytes("5").find("\r\nNew\x01Year\x0B,0,0,15"), std::string::npos);
    EXPECT_NE(Bytes("1").find("<title>New\x01Year\x0B</title>"), std::string::npos);
}

TEST_F(ExportTest, OnlyARegularFileOrANewOneIsReplaced) {
    cd_->Counter().setSaveFormat("3");
    // A folder of that name.
    fs::create_directory(Target());
    EXPECT_EQ(fakes::ErrorOf([&] { mc::SaveCountdownToFile(*cd_); }), platform::err::PathFileAccess);
    EXPECT_TRUE(fs::is_directory(Target()));
    fs::remove(Target());
    // A named pipe: never opened, never replaced.
    ASSERT_EQ(::mkfifo(Target().c_str(), 0600), 0);
    EXPECT_EQ(fakes::ErrorOf([&] { mc::SaveCountdownToFile(*cd_); }), platform::err::PathFileAccess);
    EXPECT_TRUE(fs::is_fifo(Target()));
    fs::remove(Target());
    // A missing folder, and no name at all.
    cd_->Counter().setSaveFileName((dir_.path() / "missing" / "status.txt").string());
    EXPECT_EQ(fakes::ErrorOf([&] { mc::SaveCountdownToFile(*cd_); }), platform::err::PathNotFound);
    cd_->Counter().setSaveFileName("");
    EXPECT_EQ(fakes::ErrorOf([&] { mc::SaveCountdownToFile(*cd_); }), platform::err::BadFileName);
    // Nothing was left behind in the folder by any of them.
    EXPECT_TRUE(fs::is_empty(dir_.path()));

    // A new file, then the same file replaced; its permissions are kept and no temporary remains.
    cd_->Counter().setSaveFileName((dir_.path() / "status.txt").string());
    mc::SaveCountdownToFile(*cd_);
    fs::permissions(Target(), fs::perms(0640));
    SetResults(0, 0, 15, 6, 30, 4);
    mc::SaveCountdownToFile(*cd_);
    EXPECT_EQ(fakes::FileBytes(Target()), "New Year 1/1/2007 in 0 Years, 0 Months, 15 Days, 6 Hours, 30 Minutes, 4 Seconds\r\n");
    EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// The export saves every second; whatever the user puts in the file's place between two saves is
// looked at again by the next one, however many saves of that file went before.
TEST_F(ExportTest, WhatTakesTheFilesPlaceBetweenSavesIsLookedAtAgain) {
    cd_->Counter().setSaveFormat("3");
    const std::string line4 = "New Year 1/1/2007 in 0 Years, 0 Months, 15 Days, 6 Hours, 30 Minutes, 4 Seconds\r\n";
    const auto saveTwice = [&] {
        SetResults(0, 0, 15, 6, 30, 5);
        mc::SaveCountdownToFile(*cd_);
        SetResults(0, 0, 15, 6, 30, 4);
        mc::SaveCountdownToFile(*cd_);
    };
    const auto refused = [&] { return fakes::ErrorOf([&] { mc::SaveCountdownToFile(*cd_); }); };
    saveTwice();
    // A folder, a named pipe and a link to a pipe are refused and left as they are.
    fs::remove(Target());
    fs::create_directory(Target());
    EXPECT_EQ(refused(), platform::err::PathFileAccess);
    EXPECT_TRUE(fs::is_directory(Target()));
    fs::remove(Target());
    ASSERT_EQ(::mkfifo(Target().c_str(), 0600), 0);
    EXPECT_EQ(refused(), platform::err::PathFileAccess);
    EXPECT_TRUE(fs::is_fifo(Target()));
    const fs::path pipe = dir_.path() / "pipe";
    fs::rename(Target(), pipe);
    fs::create_symlink(pipe, Target());
    EXPECT_EQ(refused(), platform::err::PathFileAccess);
    EXPECT_TRUE(fs::is_symlink(Target()));
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove(Target());
    fs::remove(pipe);
    // A link to a file: the file it points at is replaced and the link stays.
    const fs::path real = dir_.path() / "real.txt";
    std::ofstream(real) << "theirs";
    fs::create_symlink(real, Target());
    saveTwice();
    EXPECT_TRUE(fs::is_symlink(Target()));
    EXPECT_EQ(fakes::FileBytes(real), line4);
    // A file again, with other permissions than the one before: they are kept.
    fs::remove(Target());
    std::ofstream(Target()) << "theirs";
    fs::permissions(Target(), fs::perms(0604));
    saveTwice();
    EXPECT_EQ(fakes::FileBytes(Target()), line4);
    EXPECT_EQ(fs::status(Target()).permissions() & fs::perms::all, fs::perms(0604));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(ExportTest, AReaderNeverSeesTheFileMissingEmptyOrPartial) {
    cd_->Counter().setSaveFormat("1");
    mc::SaveCountdownToFile(*cd_);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::string> bad;
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(Target(), std::ios::binary);
            if (!in) {
                bad.push_back("missing");
                continue;
            }
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ++reads;
            const bool whole = text.rfind("<html>\r\n", 0) == 0 && text.size() > 9 &&
                               text.compare(text.size() - 9, 9, "</HTML>\r\n") == 0 &&
                               text.find("Seconds</b></i></font></b></td>") != std::string::npos;
            if (!whole) bad.push_back(text);
        }
    });
    // Each export differs from the one before (the seconds count down), so every version is new.
    for (int i = 0; i < 400; ++i) {
        SetResults(0, 0, 15, 6, 30, 400 - i);
        mc::SaveCountdownToFile(*cd_);
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_TRUE(bad.empty()) << bad.size() << " bad reads, first: [" << bad.front() << "]";
    EXPECT_NE(fakes::FileBytes(Target()).find("<i><b>1 Seconds</b></i>"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
