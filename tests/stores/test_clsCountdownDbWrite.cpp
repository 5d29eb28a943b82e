// Writing the countdown record: the 116 lines in their order and forms, the round trip through
// the reader, the safe replacement of the file and the report of a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FullRecord.h"
#include "RecordFixture.h"
#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "stores/clsCountdownDb.h"

namespace {

using namespace recordfixture;
using orv::clsCountdownDb;
using platform::Date;
namespace fs = std::filesystem;

// RecordTest supplies countdown, notifier, dir and the record path helpers used below.
class CountdownDbWrite : public RecordTest {
protected:
    // Each call builds a fresh clsCountdownDb and writes the fixture's countdown. It answers 0 on
    // success and -1 on failure, as the tests below check.
    std::int16_t Write() { return clsCountdownDb().CreateNewCountdown(*countdown); }

    // The plain value of the element with the tag on the given file line (1-based).
    static std::string ValueOn(const std::vector<std::string>& lines, std::size_t lineNumber, const std::string& tag) {
        // Line numbers are 1-based, hence the subtraction, and at() throws on a number past the
        // end instead of reading out of range.
        const std::string& line = lines.at(lineNumber - 1);
        const std::string open = "<" + tag + ">", close = "</" + tag + ">";
        // rfind with position 0 matches only at the very start, so this checks that the line opens
        // with the tag. The size check reports a line too short to hold both tags.
        EXPECT_EQ(line.rfind(open, 0), 0u) << line;
        EXPECT_GE(line.size(), open.size() + close.size()) << line;
        EXPECT_EQ(line.substr(line.size() - close.size()), close) << line;
        // The value lies between the two tags: "<Left>-15</Left>" gives "-15".
        return line.substr(open.size(), line.size() - open.size() - close.size());
    }
};

// Every field is set, and the written file is compared line by line with the reference lines after
// the three lines the writer fills in itself are overwritten.
TEST_F(CountdownDbWrite, WrittenFileMatchesTheDocumentedOrderAndFormsLineByLine) {
    SetEveryValue(*countdown);
    ASSERT_EQ(Write(), 0);
    EXPECT_TRUE(notifier.boxes.empty());

    std::vector<std::string> expected = FullRecordLines();
    // Copyright, creation date and version are always written fresh.
    expected[19] = "<Copyright>Copyright 2006 Orvane Rudedezezoz, LLC</Copyright>";
    expected[21] = "<CreationDate>2024-05-06 09:15:42</CreationDate>";
    expected[113] = "<Version>" + platform::VersionText() + "</Version>";
    // ReadPlain hands back the unscrambled lines of the record.
    const std::vector<std::string> written = ReadPlain(RecordPath());
    ASSERT_EQ(written.size(), 116u);
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], expected[i]) << "line " << (i + 1);
}

// The raw bytes must open with the scrambled root line and CR LF and contain no plain root tag.
// They must also hold exactly 116 CR and 116 LF, one pair per line including the last, so no
// scrambled byte turns into a line break.
TEST_F(CountdownDbWrite, EveryLineIsScrambledOnItsOwnAndEndsWithCrLf) {
    ASSERT_EQ(Write(), 0);
    const std::string bytes = platform::ReadFileBytes(RecordPath());
    // The expected root line is converted from UTF-8 to cp1252 because the file holds single-byte
    // text.
    const std::string scrambledRoot = platform::Utf8ToCp1252(orv::modDecryption::RootLineScrambled());
    EXPECT_EQ(bytes.rfind(scrambledRoot + "\r\n", 0), 0u);
    EXPECT_EQ(bytes.find("<OrvaneChronelle>"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 116);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 116);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(CountdownDbWrite, RoundTripGivesTheSameValuesButThoseWrittenFresh) {
    SetEveryValue(*countdown);
    ASSERT_EQ(Write(), 0);

    orv::clsCountdown back;
    back.setCountdownFileName("Test.QCD");
    clsCountdownDb().Find_Countdown(back);
    EXPECT_TRUE(notifier.boxes.empty()) << (notifier.boxes.empty() ? "" : notifier.boxes[0].text);

    std::vector<std::string> expected = Snapshot(*countdown);
    for (std::string& entry : expected) {
        if (entry.rfind("Template.Copyright=", 0) == 0) entry = "Template.Copyright=Copyright 2006 Orvane Rudedezezoz, LLC";
        if (entry.rfind("Template.Version=", 0) == 0) entry = "Template.Version=" + platform::VersionText();
    }
    EXPECT_EQ(Snapshot(back), expected);
}

// A left beyond 32767 and sizes well above the 16-bit range must come back exact, and reading the
// record must not mark the form as moved.
TEST_F(CountdownDbWrite, WindowOnAWideDesktopKeepsItsPlaceThroughARoundTrip) {
    countdown->Form().setLeft(120000);
    countdown->Form().setTop(-30000);
    countdown->Form().setWidth(150000);
    countdown->Form().setHeight(90000);
    ASSERT_EQ(Write(), 0);

    orv::clsCountdown back;
    back.setCountdownFileName("Test.QCD");
    clsCountdownDb().Find_Countdown(back);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(back.Form().Left(), 120000);
    EXPECT_EQ(back.Form().Top(), -30000);
    EXPECT_EQ(back.Form().Width(), 150000);
    EXPECT_EQ(back.Form().Height(), 90000);
    EXPECT_FALSE(back.Form().FormMoved());
}

TEST_F(CountdownDbWrite, TextFormsOfNumbersFlagsSizesAndDates) {
    auto& c = *countdown;
    c.setBackgroundBackColor(16777215);
    c.setBackgroundForeColor(static_cast<std::int32_t>(0x80000008u));
    c.OrvaneEvent().setFontsize(10.5f);
    c.OrvaneEvent().setFontItalic(0);
    c.OrvaneEvent().setFontBold(-1);
    c.EventDate().setFontsize(0.1f);
    c.Interval().setFontsize(10.5f);
    c.IntervalCaption().setFontsize(10.99f);
    c.EventImage().setWidth(250000.0f);
    c.EventImage().setVisible(true);
    c.OrvaneEvent().setVisible(false);
    c.Counter().setEventDate(Date::FromParts(2024, 5, 6));
    c.setCountdownName("Same Name");
    c.Form().setLeft(-15);
    ASSERT_EQ(Write(), 0);

    const auto lines = ReadPlain(RecordPath());
    ASSERT_EQ(lines.size(), 116u);
    EXPECT_EQ(ValueOn(lines, 16, "BackgroundBackColor"), "16777215");
    EXPECT_EQ(ValueOn(lines, 17, "BackgroundForeColor"), "-2147483640");
    EXPECT_EQ(ValueOn(lines, 29, "EventCaptionFontsize"), "10.5");
    EXPECT_EQ(ValueOn(lines, 30, "EventCaptionFontItalic"), "0");
    EXPECT_EQ(ValueOn(lines, 31, "EventCaptionFontBold"), "-1");
    EXPECT_EQ(ValueOn(lines, 34, "EventCaptionVisible"), "False");
    // 0.1f is written as "0.1" because the size form keeps at most seven significant digits.
    EXPECT_EQ(ValueOn(lines, 38, "EventDateFontsize"), "0.1");
    EXPECT_EQ(ValueOn(lines, 91, "IntervalsFontsize"), "10");
    EXPECT_EQ(ValueOn(lines, 99, "IntervalCaptionFontsize"), "10");
    // A width of 250000 is written whole, not divided down.
    EXPECT_EQ(ValueOn(lines, 56, "ImageWidth"), "250000");
    EXPECT_EQ(ValueOn(lines, 26, "EventDate"), "2024-05-06 00:00:00");
    EXPECT_EQ(ValueOn(lines, 8, "Left"), "-15");
    EXPECT_EQ(ValueOn(lines, 4, "CountdownName"), "Same Name");
    EXPECT_EQ(ValueOn(lines, 110, "CountdownName"), "Same Name");
    EXPECT_EQ(ValueOn(lines, 46, "EventImageVisible"), "True");
    EXPECT_EQ(ValueOn(lines, 55, "ImageVisible"), "True");
    EXPECT_EQ(ValueOn(lines, 22, "CreationDate"), "2024-05-06 09:15:42");
}

// A locale with a decimal comma: the record still writes "." and ISO dates.
class CommaLocale : public platform::LocaleFormats {
public:
    // Each method returns a fixed answer, so any use of the locale in the record would show up as
    // these texts or a comma.
    std::string ShortDate(Date) override { return "6.5.2024"; }
    std::string LongTime(Date) override { return "09:15:42"; }
    std::string MonthName(int, bool) override { return "Mai"; }
    std::string DayName(int, bool) override { return "Montag"; }
    char DecimalSeparator() override { return ','; }
    std::optional<Date> ParseDate(const std::string&) override { return std::nullopt; }
};

TEST_F(CountdownDbWrite, NumbersAndDatesIgnoreTheUsersLocale) {
    CommaLocale locale;
    platform::services().locale = &locale;
    countdown->OrvaneEvent().setFontsize(12.25f);
    countdown->Counter().setEventDate(Date::FromParts(2031, 1, 2, 3, 4, 5));
    // The result is saved and the locale reset before the ASSERT, so a failure cannot leave this
    // locale set for later tests.
    const auto result = Write();
    platform::services().locale = nullptr;
    ASSERT_EQ(result, 0);
    const auto lines = ReadPlain(RecordPath());
    EXPECT_EQ(ValueOn(lines, 29, "EventCaptionFontsize"), "12.25");
    EXPECT_EQ(ValueOn(lines, 26, "EventDate"), "2031-01-02 03:04:05");
}

// A fresh countdown still writes every element; an empty value is an opening tag followed directly
// by its closing tag.
TEST_F(CountdownDbWrite, EmptyTextsStillGiveAllLines) {
    ASSERT_EQ(Write(), 0);  // a new countdown: every text empty
    const auto lines = ReadPlain(RecordPath());
    ASSERT_EQ(lines.size(), 116u);
    EXPECT_EQ(lines[0], "<OrvaneChronelle>");
    EXPECT_EQ(lines[1], "<Countdown>");
    EXPECT_EQ(lines[26], "<EventCaption></EventCaption>");
    EXPECT_EQ(lines[114], "</Countdown>");
    EXPECT_EQ(lines[115], "</OrvaneChronelle>");
}

// A control character would split its line once scrambled (code 7 becomes LF, code 10 CR), so
// each is written as a blank and the value stays one element.
TEST_F(CountdownDbWrite, ControlCharactersInAValueAreWrittenAsBlanks) {
    const struct {
        const char* given;
        const char* written;
    } rows[] = {
        {"One\r\nTwo\nThree\rFour", "One Two Three Four"},
        {"Ring\x07" "Bell", "Ring Bell"},
        {"Left\tRight", "Left Right"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        countdown->OrvaneEvent().setCaption(row.given);
        ASSERT_EQ(Write(), 0);
        const auto lines = ReadPlain(RecordPath());
        ASSERT_EQ(lines.size(), 116u);
        EXPECT_EQ(lines[26], std::string("<EventCaption>") + row.written + "</EventCaption>");

        orv::clsCountdown back;
        back.setCountdownFileName("Test.QCD");
        clsCountdownDb().Find_Countdown(back);
        EXPECT_TRUE(notifier.boxes.empty());
        EXPECT_EQ(back.OrvaneEvent().Caption(), row.written);
    }
}

// A 40000-character description is too long to scramble. The writer shows one Overflow box, leaves
// that line out and still answers 0. The file then has 115 lines, with the event date moving up to
// index 24.
TEST_F(CountdownDbWrite, LineTooLongToScrambleIsLeftOutAfterItsBox) {
    countdown->Template().setDescription(std::string(40000, 'x'));
    ASSERT_EQ(Write(), 0);
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text,
              platform::StandardErrorText(platform::ErrorLabel::None(), platform::err::Overflow,
                                          platform::StandardDescription(platform::err::Overflow)));
    const auto lines = ReadPlain(RecordPath());
    ASSERT_EQ(lines.size(), 115u);
    EXPECT_EQ(lines[24].rfind("<EventDate>", 0), 0u);  // Description (line 25) is missing
}

// With no file name, the writer answers 0 without creating the database folder or showing a box.
TEST_F(CountdownDbWrite, EmptyFileNameWritesNothing) {
    countdown->setCountdownFileName("");
    countdown->setDatabaseLocation((dir / "NotMade").string());
    EXPECT_EQ(Write(), 0);
    EXPECT_FALSE(fs::exists(dir / "NotMade"));
    EXPECT_TRUE(notifier.boxes.empty());
}

// The Temp folder is removed first, so the write must create it.
TEST_F(CountdownDbWrite, MissingFolderIsCreated) {
    fs::remove_all(dir / "Temp");
    ASSERT_EQ(Write(), 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "Temp" / "Test.QCD"));
}

// A 300-line old record shrinks to 116 lines, so the file is replaced rather than written over in
// place. Counting every entry except the kMadeList file shows only the record remains.
TEST_F(CountdownDbWrite, OldRecordIsReplacedWhole) {
    WriteRecord(Record(std::vector<std::string>(300, El("Credit", "old"))));
    ASSERT_EQ(Write(), 0);
    EXPECT_EQ(ReadPlain(RecordPath()).size(), 116u);
    // No temporary file is left beside it.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "Temp")) files += entry.path().filename() != orv::kMadeList;
    EXPECT_EQ(files, 1u);
}

TEST_F(CountdownDbWrite, FileNameWithAFolderPartIsWrittenThereButRecordsTheBareName) {
    fs::create_directories(dir / "Temp" / "sub");
    countdown->setCountdownFileName("sub/Rec.QCD");
    ASSERT_EQ(Write(), 0);
    const auto lines = ReadPlain(dir / "Temp" / "sub" / "Rec.QCD");
    EXPECT_EQ(ValueOn(lines, 109, "CountdownFileName"), "Rec.QCD");
}

// A database location below a plain file makes creating the folder fail; Write answers -1 and
// shows exactly one box.
TEST_F(CountdownDbWrite, FailedWriteIsReportedOnceAndAnswersMinusOne) {
    std::ofstream(dir / "plain-file") << "x";
    countdown->setDatabaseLocation((dir / "plain-file" / "Temp").string());
    EXPECT_EQ(Write(), -1);
    ASSERT_EQ(notifier.boxes.size(), 1u);
    // The standard box without a label: it opens with the error number.
    EXPECT_NE(notifier.boxes[0].text.find(platform::kProductName), std::string::npos);
    // A box without a label starts with the digits of the error number and names the product.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(notifier.boxes[0].text[0])));
}

// ---- RemoveCountdown --------------------------------------------------------------------------

TEST_F(CountdownDbWrite, RemoveCountdownDeletesTheNamedRecordInTheProgramsCountdownsFolder) {
    // RemoveCountdown looks in the Countdowns folder under the program's folder (dir/app here),
    // not in the database location, and deletes the name plus ".QCD".
    fs::create_directories(dir / "app" / "Countdowns");
    std::ofstream(dir / "app" / "Countdowns" / "Party.QCD") << "x";
    WriteRecord(Record({}));
    clsCountdownDb().RemoveCountdown(*countdown, "Party");
    EXPECT_FALSE(fs::exists(dir / "app" / "Countdowns" / "Party.QCD"));
    EXPECT_TRUE(fs::exists(RecordPath()));  // the countdown's own record is not touched

    // Removing a file that is already gone neither throws nor shows a box.
    clsCountdownDb().RemoveCountdown(*countdown, "Party");  // missing: nothing happens
    EXPECT_TRUE(notifier.boxes.empty());
}

// A name climbing out with ".." is refused with BadFileName before anything is deleted, so the
// file outside stays.
TEST_F(CountdownDbWrite, RemoveCountdownRefusesANameWithAFolderPart) {
    std::ofstream(dir / "victim.QCD") << "x";
    try {
        clsCountdownDb().RemoveCountdown(*countdown, "../../victim");
        FAIL() << "no error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::BadFileName);
    }
    EXPECT_TRUE(fs::exists(dir / "victim.QCD"));
}

// A backslash, a drive colon and a control character are refused too, so the name must be a bare
// file name.
TEST_F(CountdownDbWrite, RemoveCountdownRefusesANameThatIsNoBareFileName) {
    for (const char* name : {"a\\b", "C:x", "tab\there"}) {
        try {
            clsCountdownDb().RemoveCountdown(*countdown, name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const platform::RunTimeError& e) {
            EXPECT_EQ(e.Number(), platform::err::BadFileName) << name;
        }
    }
}

// The location starts empty and returns exactly what was set, with no check or change of the path.
TEST_F(CountdownDbWrite, DatabaseLocationIsAPlainProperty) {
    clsCountdownDb db;
    EXPECT_EQ(db.DatabaseLocation(), "");
    db.setDatabaseLocation("/somewhere");
    EXPECT_EQ(db.DatabaseLocation(), "/somewhere");
}

}  // namespace
