// Reading the countdown record: defaults, the missing record, the root check, the block loop,
// the messages and the error boxes, and every element of a full record.
#include <gtest/gtest.h>

#include <cstdio>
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
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/modTranslation.h"

namespace {

using namespace recordfixture;
using orv::clsCountdownDb;
using platform::Date;

// Expected default colour values. Casting the unsigned literal to a signed 32-bit value keeps its
// bit pattern, so these constants compare equal to the negative numbers the colour properties
// hold.
constexpr std::int32_t kSysWindow = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kSysWindowText = static_cast<std::int32_t>(0x80000008u);

// Tail of the format box raised when the root check fails. Tests put "The Countdown\r\n" and the
// record's file name in front of it, as in "The Countdown\r\nTest.QCD" + kM1Tail.
const std::string kM1Tail =
    " is not in a format that can be processed.\r\nPlease report this incident to Orvane Rudedezezoz, LLC";
// Whole text of the box a truncated record raises. It is compared exactly, and the translation
// test expects only its first sentence to be replaced by the stored translation.
const std::string kM2 =
    "The Event Countdown file is not in a format that can be processed.\r\n"
    "Please report this incident to Orvane Rudedezezoz, LCC";
// Whole text of the box raised when a stray line stands between record blocks. Reading stops at
// that line.
const std::string kM3 =
    "The Countdown is not in a format that can be processed.\r\n"
    "Please report this incident to Orvane Rudedezezoz, LLC";

// Builds the box the reader raises for a failed read. Its label is "COUNTDOWNDB CLASS <position>"
// and its description is the platform's standard text for the error number. Position 0 is used
// when the file as a whole cannot be read: it is empty, it holds only the root line, or it is too
// large.
std::string ReaderBox(int position, long number) {
    return platform::StandardErrorText(platform::ErrorLabel::Line("COUNTDOWNDB CLASS " + std::to_string(position)),
                                       number, platform::StandardDescription(number));
}

// The one box of the record lines that failed: the reader's box of the first, at its position,
// counting them all and naming the first few (`named`, each "<error>: <line>" or "<error>").
std::string LinesBox(int position, long number, std::size_t count, const std::vector<std::string>& named) {
    // The header always carries the total count of failed lines, whether or not they are named
    // below it.
    std::string text = "Lines of the record that could not be read: " + std::to_string(count);
    for (const std::string& line : named) text += "\r\n" + line;
    // Only the lines beyond those named are counted here. For example, twelve failures with three
    // named lines give "Lines not named here: 9".
    if (count > named.size()) text += "\r\nLines not named here: " + std::to_string(count - named.size());
    // Uses the same label as ReaderBox, but the standard description is replaced by the list built
    // above.
    return platform::StandardErrorText(platform::ErrorLabel::Line("COUNTDOWNDB CLASS " + std::to_string(position)),
                                       number, text);
}

// "<error>: <line>", as the box names a line whose value failed.
std::string Named(long number, const std::string& line) { return platform::StandardDescription(number) + ": " + line; }

// Every test reads through this fixture, which sits on the shared record fixture and its
// countdown, clock and notifier.
class CountdownDbRead : public RecordTest {
protected:
    void Read() {
        clsCountdownDb db;
        // The read returns 0 in every case these tests expect, even when boxes are shown, so
        // failures are checked only through the notifier. The countdown must also have left its
        // loading state.
        EXPECT_EQ(db.Find_Countdown(*countdown), 0);
        EXPECT_FALSE(countdown->Loading());
    }
    // Reads a record made of the given element lines.
    void ReadElements(const std::vector<std::string>& elements) {
        // Record wraps the elements in the root and record lines, which take positions 0 and 1.
        // The first element therefore sits at position 2, which is the numbering the box tests
        // use.
        WriteRecord(Record(elements));
        Read();
    }
};

// ---- defaults and the missing record ------------------------------------------------------

TEST_F(CountdownDbRead, MissingRecordLeavesTheDefaultsOfAnUntitledCountdownWithoutMessage) {
    // No record file is written, so the countdown takes the defaults of a new, untitled countdown.
    Read();
    auto& c = *countdown;
    EXPECT_TRUE(notifier.boxes.empty());
    // The untitled name is given as a file name and as a name without its extension.
    EXPECT_EQ(c.CountdownFileName(), "Untitled1.QCD");
    EXPECT_EQ(c.CountdownName(), "Untitled1");
    // The template path is the Templates folder under the test directory, plus the untitled name
    // with the template extension.
    EXPECT_EQ(c.Template().FileName(), dir.string() + "/Templates/Untitled1.QC6");

    EXPECT_EQ(c.ViewFormat(), 1);
    EXPECT_EQ(c.IntervalPosition(), 1);
    // 1024 pixels at 15 twips a pixel: 15360 twips, of which 0.6 is 9216; 0.6 of that is 5529.6.
    EXPECT_EQ(c.Form().Top(), 0);
    EXPECT_EQ(c.Form().Width(), 9216);
    // 5529.6 rounds to 5530.
    EXPECT_EQ(c.Form().Height(), 5530);
    EXPECT_EQ(c.Form().Left(), 0);
    EXPECT_EQ(c.Form().State(), 0);
    // The upon-open geometry starts equal to the current geometry.
    EXPECT_EQ(c.Form().UponOpenTop(), 0);
    EXPECT_EQ(c.Form().UponOpenWidth(), 9216);
    EXPECT_EQ(c.Form().UponOpenHeight(), 5530);
    EXPECT_EQ(c.Form().UponOpenLeft(), 0);
    EXPECT_FALSE(c.Form().FormMoved());
    EXPECT_EQ(c.CountdownId(), 0);
    EXPECT_EQ(c.AdvertiserLogo().BackColor(), kSysWindow);
    EXPECT_EQ(c.AdvertiserLogo().FileName(), "");
    EXPECT_TRUE(c.AdvertiserLogo().Visible());
    EXPECT_FALSE(c.AdvertiserLogo().Border());
    EXPECT_TRUE(c.ChangeIntervalMenuVisible());
    EXPECT_TRUE(c.ChangeLayoutMenuVisible());
    EXPECT_EQ(c.Counter().AlarmFileName(), "Bell.mp3");
    EXPECT_TRUE(c.Counter().AlarmSound());
    EXPECT_EQ(c.BackgroundBackColor(), kSysWindow);
    EXPECT_EQ(c.BackgroundForeColor(), kSysWindowText);
    EXPECT_EQ(c.Template().ContactEmail(), "");
    EXPECT_EQ(c.Template().ContactURL(), "");
    EXPECT_EQ(c.Template().Copyright(), "Copyright 2006 Orvane Rudedezezoz, LLC");
    EXPECT_EQ(c.Counter().CountDirection(), 0);
    // The creation date and the event date both take the fake clock's time at the moment of
    // reading.
    EXPECT_EQ(c.Template().CreationDate(), clock.Now());
    EXPECT_FALSE(c.StatusBar().CurrentTimeVisible());
    EXPECT_EQ(c.OrvaneEvent().Font(), "Arial");
    EXPECT_EQ(c.OrvaneEvent().Fontsize(), 12.0f);
    EXPECT_EQ(c.OrvaneEvent().Caption(), "New Event Countdown");
    EXPECT_EQ(c.OrvaneEvent().ForeColor(), kSysWindowText);
    EXPECT_TRUE(c.OrvaneEvent().Visible());
    EXPECT_TRUE(c.EventDate().Visible());
    EXPECT_EQ(c.EventDate().Fontsize(), 10.0f);
    EXPECT_EQ(c.Counter().EventDate(), clock.Now());
    EXPECT_EQ(c.EventDate().Format(), "MMM dd, yyyy");
    EXPECT_TRUE(c.EventImage().Visible());
    EXPECT_EQ(c.EventImage().Pos(), 9);
    EXPECT_EQ(c.EventImage().Font(), "Arial");
    EXPECT_EQ(c.Mode(), 1);
    // The default save location is the Countdowns folder under the test directory.
    EXPECT_EQ(c.Counter().SaveFileName(), dir.string() + "/Countdowns");
    EXPECT_EQ(c.Counter().SaveFormat(), "0");
    EXPECT_FALSE(c.Counter().SaveToFile());
    EXPECT_TRUE(c.PopUpMenuVisible());
    EXPECT_TRUE(c.StatusBar().Visible());
    EXPECT_FALSE(c.StatusBar().URLVisible());
    EXPECT_EQ(c.StatusBar().URLCaption(), "Name Your Site");
    EXPECT_EQ(c.StatusBar().URL(), "http://www.example.com");
    EXPECT_TRUE(c.StatusBar().OptionIconVisible());
    EXPECT_TRUE(c.StatusBar().SoundIconVisible());
    EXPECT_EQ(c.Interval().Font(), "Arial");
    EXPECT_EQ(c.Interval().Fontsize(), 8.0f);
    EXPECT_EQ(c.IntervalCaption().Font(), "Arial");
    EXPECT_EQ(c.IntervalCaption().Fontsize(), 8.0f);
    // The default timer string has every unit at zero.
    EXPECT_EQ(c.TimerString(), "=0d0h0n0s");
    EXPECT_EQ(c.Interval().DaysCaption(), "Days");
    EXPECT_EQ(c.Interval().DayCaption(), "Day");
    EXPECT_EQ(c.Interval().WorkDaysCaption(), "Work Days");
    EXPECT_EQ(c.Interval().YearCaption(), "Year");
    EXPECT_FALSE(c.Interval().WorkDaysVisible());
    EXPECT_TRUE(c.Interval().YearsVisible());
    EXPECT_TRUE(c.Interval().Visible());
    EXPECT_EQ(c.Template().Version(), "0");
    EXPECT_EQ(c.CountdownType(), 1);
}

TEST_F(CountdownDbRead, EmptyFileNameCountsAsAMissingRecord) {
    // An empty name is handled like an absent file: no box is raised and the untitled names
    // replace it.
    countdown->setCountdownFileName("");
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->CountdownFileName(), "Untitled1.QCD");
    EXPECT_EQ(countdown->CountdownName(), "Untitled1");
}

TEST_F(CountdownDbRead, FirstReadOfAMissingRecordRaisesTheDefaultsEventsInOrder) {
    // The log records the name of each event the countdown raises from now on.
    EventLog log(*countdown);
    countdown->setCountdownFileName("Absent.QCD");
    // Clearing after the rename drops whatever setting the file name raised, so only the events of
    // the read are compared.
    log.names.clear();
    Read();
    // Events of a new countdown given its defaults (each change in the defaults' order), then
    // the untitled names, then the end of the load.
    const std::vector<std::string> expected = {
        "ViewFormatChanged", "ViewFormatChanged",                  // layout and caption position
        "AdvertiserDataChanged", "AdvertiserDataChanged",          // logo colour, visible
        "ChangeIntervalMenuChanged", "ChangeLayoutMenuChanged",    //
        "BackgroundDataChanged", "BackgroundDataChanged",          //
        "EventCaptionDataChanged", "EventCaptionDataChanged",      // font, size
        "EventCaptionDataChanged", "EventCaptionDataChanged",      // caption, back colour
        "EventCaptionDataChanged", "EventCaptionDataChanged",      // fore colour, visible
        "EventDateChange", "EventDateDataChanged",                 // date panel visible
        "EventDateChange", "EventDateDataChanged",                 // font
        "EventDateChange", "EventDateDataChanged",                 // size
        "EventDateChange",                                         // the event date: now
        "EventDateChange", "EventDateDataChanged",                 // back colour
        "EventDateChange", "EventDateDataChanged",                 // fore colour
        "EventDateChange", "EventDateDataChanged",                 // format
        "EventImageDataChanged", "EventImageDataChanged",          // visible, font
        "EventImageDataChanged", "EventImageDataChanged",          // size, fore colour
        "EventImageDataChanged",                                   // back colour
        "ModeChanged", "PopUpMenuChanged",                         //
        "StatusBarChanged", "StatusBarChanged", "StatusBarChanged",  // visible, caption, address
        "StatusBarChanged", "StatusBarChanged",                      // option and sound icons
        "EventDateChange", "IntervalsDataChanged",                 // numbers font
        "EventDateChange", "IntervalsDataChanged",                 // size
        "EventDateChange", "IntervalsDataChanged",                 // back colour
        "EventDateChange", "IntervalsDataChanged",                 // fore colour
        "IntervalsDataChanged", "IntervalsDataChanged",            // caption labels font, size
        "IntervalsDataChanged", "IntervalsDataChanged",            // back, fore colour
        "TimerChanged",                                            //
        "IntervalDaysDataChanged", "IntervalDaysDataChanged",      // the unit captions
        "IntervalHoursDataChanged", "IntervalHoursDataChanged",    //
        "IntervalMinutesDataChanged", "IntervalMinutesDataChanged",  //
        "IntervalMonthsDataChanged", "IntervalMonthsDataChanged",    //
        "IntervalSecondsDataChanged", "IntervalSecondsDataChanged",  //
        "IntervalWorkDaysDataChanged", "IntervalWorkDaysDataChanged",  //
        "IntervalYearsDataChanged", "IntervalYearsDataChanged",        //
        "EventDateChange", "IntervalsDataChanged",                 // numbers visible
        "CountdownFileNameChanged", "TemplateFileNameChanged",     // Untitled1
        "FormSizeChanged",                                         // end of the load
    };
    // The whole sequence is compared at once, so an added, missing or reordered event fails the
    // test.
    EXPECT_EQ(log.names, expected);
}

TEST_F(CountdownDbRead, ReadingARecordRaisesTheEventsOfEachChangeInFileOrder) {
    // After this first read the defaults are in place. The second read then raises the three
    // events at the head of the list, which come from reapplying defaults, and after that one
    // event for each changed value.
    Read();  // the countdown now holds the defaults (untitled)
    countdown->setCountdownFileName("Test.QCD");
    WriteRecord(Record({
        El("EventCaption", "Launch"),
        El("ViewFormat", "3"),
        El("CountdownId", "7"),
        El("IntervalHours", "False"),
        El("IntervalDays", "False"),
        El("EventImageFileName", "pic.jpg"),
        El("AdvertiserLogoFileName", "logo.png"),
        El("BackgroundBackColor", "255"),
        El("EventDate", "2030-01-02 03:04:05"),
        El("Top", "100"),
        El("Mode", "2"),
        El("TimerString", "=0d1h30n0s"),
    }));
    // Logging starts only here, so the events of the first read and of writing the record are left
    // out.
    EventLog log(*countdown);
    Read();
    const std::vector<std::string> expected = {
        "EventDateChange",           // default: the event date is now again
        "TimerChanged",              // default: the timer command is applied again
        "StatusBarChanged",          // the link of the record element is reset to the placeholder
        "EventCaptionDataChanged",   // EventCaption
        "ViewFormatChanged",         // ViewFormat
        "IntervalHoursDataChanged",  // IntervalHours (the counter's flag raises nothing)
        "IntervalDaysDataChanged",   // IntervalDays, then the panel's general event:
        "EventDateChange", "IntervalsDataChanged",
        "EventImageFileNameDataChanged",
        "AdvertiserLogoFileNameChanged",
        "BackgroundDataChanged",
        "EventDateChange",  // EventDate
        "ModeChanged",
        "TimerChanged",
        // End of the load in timer mode: SetTimer sets now, adds 1 hour and 30 minutes.
        "EventDateChange", "EventDateChange", "EventDateChange", "EventDateChange", "EventDateChange",
        "EventDateChange",
        "FormSizeChanged",
    };
    // CountdownId and Top raise no event, which is why they are absent from the list although both
    // are read.
    EXPECT_EQ(log.names, expected);
    EXPECT_TRUE(notifier.boxes.empty());
    auto& c = *countdown;
    EXPECT_EQ(c.OrvaneEvent().Caption(), "Launch");
    EXPECT_EQ(c.ViewFormat(), 3);
    EXPECT_EQ(c.CountdownId(), 7);
    EXPECT_FALSE(c.Counter().IntervalHours());
    EXPECT_FALSE(c.Interval().HoursVisible());
    EXPECT_FALSE(c.Interval().DaysVisible());
    // IntervalDays on the counter follows the panel's visibility through the countdown.
    EXPECT_FALSE(c.Counter().IntervalDays());  // follows the panel through the countdown
    EXPECT_EQ(c.Form().Top(), 100);
    EXPECT_EQ(c.Form().UponOpenTop(), 100);
    // The record element resets the link caption to a placeholder that differs from the default
    // "Name Your Site".
    EXPECT_EQ(c.StatusBar().URLCaption(), "www.example.com");
    // Timer mode: the event date is the time of reading plus the timer.
    EXPECT_EQ(c.Counter().EventDate(), Date::FromParts(2024, 5, 6, 10, 45, 42));
    // After the end of the load, the timer's interval and amount hold the minutes part of
    // "=0d1h30n0s".
    EXPECT_EQ(c.TimerInterval(), "n");
    EXPECT_EQ(c.TimerAmount(), 30);
}

TEST_F(CountdownDbRead, FullRecordSetsEveryPartToTheRecordsValues) {
    WriteRecord(FullRecordLines());
    Read();
    EXPECT_TRUE(notifier.boxes.empty()) << (notifier.boxes.empty() ? "" : notifier.boxes[0].text);
    orv::clsCountdown expected;
    // The expected countdown gets its values through setters rather than through a read, so the
    // snapshot comparison checks the reader's parsing against them.
    SetEveryValue(expected);
    EXPECT_EQ(Snapshot(*countdown), Snapshot(expected));
    // The creation date line is ignored: the creation date is the time of reading.
    EXPECT_EQ(countdown->Template().CreationDate(), clock.Now());
    EXPECT_EQ(countdown->Form().UponOpenWidth(), 6000);
    EXPECT_EQ(countdown->Form().UponOpenLeft(), -240);
}

TEST_F(CountdownDbRead, ReadingTheSameRecordTwiceGivesTheSameState) {
    WriteRecord(FullRecordLines());
    Read();
    const auto first = Snapshot(*countdown);
    // Advancing the clock an hour shows which part depends on the time of reading. The snapshots
    // must still match while the creation date moves to the new time.
    clock.Advance(3600);
    Read();
    EXPECT_EQ(Snapshot(*countdown), first);
    EXPECT_EQ(countdown->Template().CreationDate(), clock.Now());
}

TEST_F(CountdownDbRead, DefaultsAndMessagesPassThroughTheTranslation) {
    // The global token holder is replaced for this test and restored at the end.
    const auto savedToken = orv::gclsToken;
    orv::gclsToken = std::make_shared<orv::clsToken>();
    auto& set = orv::gclsToken->clsTokens();
    // Each translation is stored under the language code and the English text it replaces.
    set.Add("FR", "Untitled1", "SansTitre1");
    set.Add("FR", "Days", "Jours");
    set.Add("FR", "New Event Countdown", "Nouveau compte");
    set.Add("FR", "The Event Countdown file is not in a format that can be processed.", "Fichier illisible.");
    orv::gsLanguageCode = "FR";

    countdown->setCountdownFileName("Absent.QCD");
    Read();
    EXPECT_EQ(countdown->CountdownFileName(), "SansTitre1.QCD");
    EXPECT_EQ(countdown->CountdownName(), "SansTitre1");
    // The template path keeps the English untitled name; only the countdown's own names are
    // translated.
    EXPECT_EQ(countdown->Template().FileName(), dir.string() + "/Templates/Untitled1.QC6");
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "Nouveau compte");
    EXPECT_EQ(countdown->Interval().DaysCaption(), "Jours");
    // A text with no stored translation stays in English.
    EXPECT_EQ(countdown->Interval().HoursCaption(), "Hours");  // no translation stored

    countdown->setCountdownFileName("Test.QCD");
    notifier.clear();
    // Root line, record line and one element, with no closing lines, make a truncated record. It
    // raises the truncation box with its first sentence translated.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>", El("ViewFormat", "2")});
    Read();
    EXPECT_EQ(notifier.texts(),
              std::vector<std::string>{"Fichier illisible.\r\nPlease report this incident to Orvane Rudedezezoz, LCC"});
    orv::gclsToken = savedToken;
}

// ---- the root check and the block loop ----------------------------------------------------

TEST_F(CountdownDbRead, EmptyFileReportsTheFailedReadThenTheFormatMessage) {
    // An empty file fails twice. The reader fails past the end of input at position 0, then the
    // root check shows the format box with the file's name.
    WriteRecord({});
    Read();
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].text, ReaderBox(0, platform::err::InputPastEnd));
    EXPECT_EQ(notifier.boxes[1].text, "The Countdown\r\nTest.QCD" + kM1Tail);
    EXPECT_EQ(notifier.boxes[1].style.icon, platform::MsgIcon::Information);
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "New Event Countdown");
    // Unlike the missing record, the given file name is kept, and the defaults stay in place.
    EXPECT_EQ(countdown->CountdownFileName(), "Test.QCD");
}

TEST_F(CountdownDbRead, RootLineThatDiffersInAnyWayFailsTheRootCheck) {
    // A different case, a trailing blank, the record tag in place of the root, and missing
    // brackets each fail, because the comparison is exact.
    for (const std::string root : {"<orvanechronelle>", "<OrvaneChronelle >", "<Countdown>", "OrvaneChronelle"}) {
        notifier.clear();
        std::vector<std::string> lines = Record({El("EventCaption", "X")});
        lines[0] = root;
        WriteRecord(lines);
        Read();
        ASSERT_EQ(notifier.texts(), std::vector<std::string>{"The Countdown\r\nTest.QCD" + kM1Tail}) << root;
        EXPECT_EQ(countdown->OrvaneEvent().Caption(), "New Event Countdown") << root;
    }
}

TEST_F(CountdownDbRead, BlanksAroundAScrambledLineAreIgnored) {
    std::vector<std::string> lines;
    for (const std::string& plain : Record({El("EventCaption", " padded ")}))
        lines.push_back("  " + orv::modDecryption::EncryptString(plain) + " ");
    platform::WriteTextLinesAtomic(RecordPath(), lines, false);
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), " padded ");
}

TEST_F(CountdownDbRead, RecordLineAsTheLastLineAppliesNothingAndSaysNothing) {
    // The file ends right after the record line. That is not treated as truncation, and no element
    // resets the link.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>"});
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->StatusBar().URLCaption(), "Name Your Site");  // no element was applied
}

TEST_F(CountdownDbRead, RootLineAloneReportsTheFailedReadOnly) {
    // With only the root line, reading the record line fails past the end at position 0, and no
    // format box follows.
    WriteRecord({"<OrvaneChronelle>"});
    Read();
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{ReaderBox(0, platform::err::InputPastEnd)});
}

TEST_F(CountdownDbRead, TruncatedRecordShowsM2AndAppliesAllButTheLastLine) {
    // There are no closing lines, so the reader treats the file as cut short and shows the
    // truncation box.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>", El("EventCaption", "Cut"), El("ViewFormat", "4"),
                 El("IntervalPosition", "2")});
    Read();
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{kM2});
    EXPECT_EQ(notifier.boxes[0].style.icon, platform::MsgIcon::Information);
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "Cut");
    EXPECT_EQ(countdown->ViewFormat(), 4);
    EXPECT_EQ(countdown->IntervalPosition(), 1);  // the file's last line is not applied
}

TEST_F(CountdownDbRead, ClosingLinesAtTheEndNeedNoRootComparison) {
    // After the closing record line, any closing line ends the read without being compared to the
    // root.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>", El("ViewFormat", "5"), "</Countdown>", "</Whatever>"});
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->ViewFormat(), 5);
}

TEST_F(CountdownDbRead, StrayLineBetweenRecordElementsShowsM3AndStops) {
    // A line that is neither a closing line nor a record line, standing between blocks, stops the
    // read. Values from the earlier block stay applied.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>", El("ViewFormat", "5"), "</Countdown>", "<Stray>",
                 "<Countdown>", El("IntervalPosition", "3"), "</Countdown>", "</OrvaneChronelle>"});
    Read();
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{kM3});
    EXPECT_EQ(countdown->ViewFormat(), 5);         // applied before the stray line
    EXPECT_EQ(countdown->IntervalPosition(), 1);   // after it: not applied
}

TEST_F(CountdownDbRead, TwoRecordElementsAreBothAppliedEachWithItsLinkReset) {
    // The second record line resets the link, undoing the caption and visibility that the first
    // block set.
    WriteRecord({"<OrvaneChronelle>", "<Countdown>", El("ViewFormat", "5"), El("StatusBarURLCaption", "Mine"),
                 El("StatusBarURLVisible", "True"), "</Countdown>", "<Countdown>", El("IntervalPosition", "3"),
                 "</Countdown>", "</OrvaneChronelle>"});
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->ViewFormat(), 5);
    EXPECT_EQ(countdown->IntervalPosition(), 3);
    EXPECT_EQ(countdown->StatusBar().URLCaption(), "www.example.com");
    EXPECT_FALSE(countdown->StatusBar().URLVisible());
}

TEST_F(CountdownDbRead, LinesOutsideTheTableAreSkippedSilently) {
    // Unknown tags, a tag in the wrong case, an empty line, untagged text and an extra record line
    // raise no box. A later value of the same tag is still applied.
    ReadElements({El("NoSuchTag", "1"), El("eventcaption", "lower"), "", "no tag at all", "<Countdown>",
                  El("EventCaption", "Kept"), El("CountdownId", "12"), El("ViewFormat", "6")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "Kept");
    EXPECT_EQ(countdown->CountdownId(), 12);  // not reset by later lines
    EXPECT_EQ(countdown->ViewFormat(), 6);
}

TEST_F(CountdownDbRead, TextsBeyondAsciiReadBack) {
    // "}" and "~" scramble to codes above 127 (one of them unassigned in Windows-1252); the
    // accented letters and the euro sign are Windows-1252 characters of their own.
    ReadElements({El("EventCaption", "F\u00eate \u00e0 10 \u20ac {~}"), El("Description", "na\u00efve")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "F\u00eate \u00e0 10 \u20ac {~}");
    EXPECT_EQ(countdown->Template().Description(), "na\u00efve");
}

TEST_F(CountdownDbRead, LaterLineWinsOverAnEarlierOne) {
    // Lines are applied in file order, so a repeated tag keeps its last value.
    ReadElements({El("EventCaption", "First"), El("EventCaption", "Second")});
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "Second");
}

// ---- bad values -----------------------------------------------------------------------------

TEST_F(CountdownDbRead, BadValueShowsTheBoxNamingTheLineThenReadingGoesOn) {
    const std::string bad = El("EventDateVisible", "maybe");
    ReadElements({El("EventCaption", "A"), bad, El("ViewFormat", "8")});
    // Positions: 0 and 1 the record line, 2 EventCaption, 3 the bad line.
    ASSERT_EQ(notifier.boxes.size(), 1u);
    // The box is raised at the failing line's position 3. It names the line with the description
    // of its error.
    EXPECT_EQ(notifier.boxes[0].text, LinesBox(3, platform::err::TypeMismatch, 1, {Named(13, bad)}));
    EXPECT_TRUE(countdown->EventDate().Visible());  // stays as it was
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "A");
    EXPECT_EQ(countdown->ViewFormat(), 8);
}

// IntervalHours sets both the counter and the panel, yet a bad value is named once, with its first
// failure.
TEST_F(CountdownDbRead, LineWithTwoTargetsIsNamedOnceWithItsFirstFailure) {
    const std::string bad = El("IntervalHours", "x");
    ReadElements({bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(2, 13, 1, {Named(13, bad)})});
}

TEST_F(CountdownDbRead, BadCopiedValueIsReportedOnceAndTheCaptionLabelsKeepTheNumbersValue) {
    const std::string bad = El("IntervalsFontsize", "big");
    // Although the numbers line fails, the caption labels still end at the numbers' current size
    // of 8. That replaces the 9 read just before.
    ReadElements({El("IntervalCaptionFontsize", "9"), bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(3, 13, 1, {Named(13, bad)})});
    EXPECT_EQ(countdown->Interval().Fontsize(), 8.0f);
    EXPECT_EQ(countdown->IntervalCaption().Fontsize(), 8.0f);  // copied from the numbers
}

TEST_F(CountdownDbRead, LineShorterThanItsTwoTagsFailsTheCut) {
    // A line holding only its opening tag is too short to cut a value out. It fails with an
    // invalid argument, and the next line still applies.
    const std::string shortLine = "<EventCaption>";
    ReadElements({shortLine, El("ViewFormat", "2")});
    EXPECT_EQ(notifier.texts(),
              std::vector<std::string>{LinesBox(2, platform::err::InvalidArgument, 1,
                                                {Named(platform::err::InvalidArgument, shortLine)})});
    EXPECT_EQ(countdown->ViewFormat(), 2);
}

// Twelve numbers that do not read, or twelve lines too short for their tags, among lines that
// read: one box, counting the twelve and naming the first three; the lines that read are
// applied and the others leave their settings as they were.
TEST_F(CountdownDbRead, ManyLinesThatFailCostOneBoxAndTheRestApplies) {
    // Twelve numeric tags at positions 3 to 14. Only Top, Left and Width are named, and the other
    // nine are counted.
    const std::vector<std::string> numbers{"Top",          "Left",           "Width",      "Height",
                                           "ViewFormat",   "IntervalPosition", "CountdownId", "State",
                                           "ImagePos",     "CountDirection", "ImageWidth", "ImageHeight"};
    struct Case {
        const char* name;
        std::string (*line)(const std::string& tag);
        long number;
    };
    // One case fails on the value, the other on cutting the line. Both must give one box with the
    // same count.
    const Case cases[] = {
        {"NaN values", [](const std::string& tag) { return El(tag, "NaN"); }, platform::err::TypeMismatch},
        {"lines too short for their tags", [](const std::string& tag) { return "<" + tag + ">"; },
         platform::err::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        std::vector<std::string> elements{El("EventCaption", "Read")};
        for (const std::string& tag : numbers) elements.push_back(c.line(tag));
        // A good date after the failures shows that the read carries on past them.
        elements.push_back(El("EventDate", "2030-01-02 03:04:05"));
        ReadElements(elements);
        // Positions: 2 the caption, 3 to 14 the twelve lines.
        EXPECT_EQ(notifier.texts(),
                  std::vector<std::string>{LinesBox(3, c.number, 12,
                                                    {Named(c.number, c.line("Top")), Named(c.number, c.line("Left")),
                                                     Named(c.number, c.line("Width"))})});
        EXPECT_EQ(countdown->OrvaneEvent().Caption(), "Read");
        EXPECT_EQ(countdown->Counter().EventDate(), Date::FromParts(2030, 1, 2, 3, 4, 5));
        // Because that date was read, the countdown claims its event despite the twelve failures.
        EXPECT_TRUE(countdown->ClaimsEvent());
        EXPECT_EQ(countdown->ViewFormat(), 1);  // the defaults
        EXPECT_EQ(countdown->Form().Top(), 0);
        EXPECT_EQ(countdown->EventImage().Pos(), 9);
    }
}

// A failed line is shown by its first 80 characters; a line too long to read by its tag.
TEST_F(CountdownDbRead, TheBoxShowsTheStartOfALongBadLine) {
    // The value has 101 characters, so the box names the line by its first 80 characters followed
    // by "...".
    const std::string bad = El("ViewFormat", std::string(100, '7') + "x");
    ReadElements({bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(2, 13, 1, {Named(13, bad.substr(0, 80) + "...")})});
}

TEST_F(CountdownDbRead, ValueHoldingAClosingTagIsTakenWhole) {
    // The value runs from the opening tag to the last closing tag, so an inner closing tag stays
    // in it.
    ReadElements({"<EventCaption>a</EventCaption>b</EventCaption>"});
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "a</EventCaption>b");
}

TEST_F(CountdownDbRead, DateThatDoesNotReadIsReportedAndTheEventDateStays) {
    const std::string bad = El("EventDate", "soon");
    ReadElements({bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(2, 13, 1, {Named(13, bad)})});
    // A date that cannot be read is reported like any bad value and leaves the event date at the
    // clock's time.
    EXPECT_EQ(countdown->Counter().EventDate(), clock.Now());  // the default
}

// ---- the record's budget, and a record that gives no event date ----------------------------

// Scrambles plain Windows-1252 lines byte by byte, as the writer does, whatever their length.
std::string ScrambledBytes(const std::vector<std::string>& plainLines) {
    std::string bytes;
    for (const std::string& line : plainLines) {
        for (const char c : line)
            bytes += static_cast<char>(static_cast<unsigned char>(c) + orv::modDecryption::kScrambleShift);
        bytes += "\r\n";
    }
    return bytes;
}

// A line longer than a record line may be: one box, naming the position the line would take and
// its tag; the lines around it are applied.
TEST_F(CountdownDbRead, ALineTooLongToReadIsNamedInItsOneBoxAndTheOthersApply) {
    // Two lengths are tried: one past the longest line allowed, and ten million characters.
    const std::size_t most = orv::modDecryption::kMaxLineLength;
    const Date event = Date::FromParts(2030, 1, 2, 3, 4, 5);
    for (const std::size_t length : {most + 1, std::size_t{10'000'000}}) {
        SCOPED_TRACE(length);
        notifier.clear();
        // Binary mode with truncation writes the bytes exactly as built, replacing any earlier
        // file.
        std::ofstream(RecordPath(), std::ios::binary | std::ios::trunc)
            << ScrambledBytes(Record({El("ViewFormat", "3"), El("EventCaption", std::string(length, 'x')),
                                      El("EventDate", "2030-01-02 03:04:05")}));
        Read();
        // Positions: 0 and 1 the record line, 2 ViewFormat, 3 the long line.
        const std::string box = LinesBox(3, platform::err::Overflow, 1,
                                         {"Overflow: <EventCaption> holds more than 32767 characters"});
        EXPECT_EQ(notifier.texts(), std::vector<std::string>{box});
        EXPECT_EQ(countdown->OrvaneEvent().Caption(), "New Event Countdown");
        EXPECT_EQ(countdown->ViewFormat(), 3);
        // The date line after the long one is still applied, so the countdown claims its event.
        EXPECT_EQ(countdown->Counter().EventDate(), event);
        EXPECT_TRUE(countdown->ClaimsEvent());
    }
}

// A file larger than any record is not read: one box, and the countdown keeps its defaults.
TEST_F(CountdownDbRead, AFileLargerThanARecordCanBeIsReportedOnceAndNotRead) {
    // The record itself is small. Filler lines with an unknown tag are added until the file passes
    // kMaxRecordBytes, and the loop stops at the first size above it.
    std::string bytes = ScrambledBytes(Record({El("EventCaption", "Big"), El("EventDate", "2030-01-02 03:04:05")}));
    const std::string filler = ScrambledBytes({El("NoSuchTag", std::string(1000, 'x'))});
    while (bytes.size() <= clsCountdownDb::kMaxRecordBytes) bytes += filler;
    std::ofstream(RecordPath(), std::ios::binary | std::ios::trunc) << bytes;
    Read();
    // Position 0: the file is refused before any line is read, so even the caption and date lines
    // are left unapplied.
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{ReaderBox(0, platform::err::Overflow)});
    EXPECT_EQ(countdown->OrvaneEvent().Caption(), "New Event Countdown");
    EXPECT_FALSE(countdown->ClaimsEvent());
}

// The countdown claims an event only when its record gave it a date. A missing record (the
// "Untitled1" countdown the viewer falls back to when a template could not be unpacked) gave none
// either: its date is the moment of reading, which nobody set, so it rings no alarm.
TEST_F(CountdownDbRead, ARecordThatGivesNoEventDateLeavesTheCountdownClaimingNoEvent) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: no record file
        bool claims;
    };
    // A repeatable 100 bytes from a simple formula, which does not make a record.
    std::string noise;
    for (int i = 0; i < 100; ++i) noise += static_cast<char>((i * 73 + 41) % 256);
    const Case cases[] = {
        {"a good date", ScrambledBytes(Record({El("EventDate", "2030-01-02 03:04:05")})), true},
        {"missing record", std::nullopt, false},
        {"100 bytes of noise", noise, false},
        {"an empty file", "", false},
        {"no date line", ScrambledBytes(Record({El("EventCaption", "Dateless")})), false},
        {"a date that does not read", ScrambledBytes(Record({El("EventDate", "soon")})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file and writes bytes only when it has some.
        fs::remove(RecordPath());
        countdown->setCountdownFileName("Test.QCD");
        if (c.bytes) std::ofstream(RecordPath(), std::ios::binary) << *c.bytes;
        // Refresh brings the written bytes, or their absence, into the countdown before the claim
        // is checked.
        countdown->Refresh();
        EXPECT_EQ(countdown->ClaimsEvent(), c.claims);
    }
}

TEST_F(CountdownDbRead, CreationDateLineChangesNothing) {
    // Creation date lines are ignored, even when they cannot be read: no box is raised and the
    // date stays the time of reading.
    ReadElements({El("CreationDate", "1999-01-01 00:00:00"), El("CreationDate", "garbage")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->Template().CreationDate(), clock.Now());
}

// ---- conversions of the tag table -----------------------------------------------------------

TEST_F(CountdownDbRead, StoredSizesAboveOneHundredThousandAreScaledDown) {
    // Values above 100000 are divided by a million: 250000 gives 0.25, 12000000000 gives 12000 and
    // 2500000000 gives 2500. Exactly 100000 and 2500 stay as they are.
    ReadElements({El("EventCaptionFontsize", "250000"), El("EventDateFontsize", "100000"),
                  El("Width", "12000000000"), El("Top", "2500000000"), El("Left", "2500"),
                  El("ImageWidth", "250000")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_FLOAT_EQ(countdown->OrvaneEvent().Fontsize(), 0.25f);
    EXPECT_EQ(countdown->EventDate().Fontsize(), 100000.0f);
    EXPECT_EQ(countdown->Form().Width(), 12000);
    EXPECT_EQ(countdown->Form().Top(), 2500);
    EXPECT_EQ(countdown->Form().Left(), 2500);
    EXPECT_EQ(countdown->EventImage().Width(), 250000.0f);  // picture sizes are not scaled
}

TEST_F(CountdownDbRead, GeometryRoundsHalfToEvenAndHoldsMoreThanSixteenBits) {
    // Half-way values round to even: 2500.5 gives 2500 and 3.5 gives 4. Width 40000, past the
    // 16-bit range, is kept whole.
    ReadElements({El("Width", "40000"), El("Height", "2500.5"), El("Top", "3.5"), El("State", "1")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->Form().Width(), 40000);
    EXPECT_EQ(countdown->Form().Height(), 2500);
    EXPECT_EQ(countdown->Form().Top(), 4);
    EXPECT_EQ(countdown->Form().State(), 1);
}

TEST_F(CountdownDbRead, GeometryOfAWideDesktopIsNotTakenForAnOlderScaledValue) {
    // Beyond 100000 twips lies a window on a desktop wider than about 6700 pixels; an older
    // writer's scaled values start at one twip times a million.
    ReadElements({El("Left", "105000"), El("Width", "999999"), El("Top", "1000000"), El("Height", "100001.5")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->Form().Left(), 105000);
    EXPECT_EQ(countdown->Form().Width(), 999999);
    EXPECT_EQ(countdown->Form().Top(), 1);  // scaled: one twip
    EXPECT_EQ(countdown->Form().Height(), 100002);
}

TEST_F(CountdownDbRead, IntegerOutOfRangeIsAnOverflow) {
    // 40000 is past the range of ViewFormat's integer, so it is an overflow, and the default of 1
    // stays.
    const std::string bad = El("ViewFormat", "40000");
    ReadElements({bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(2, platform::err::Overflow, 1,
                                                                  {Named(platform::err::Overflow, bad)})});
    EXPECT_EQ(countdown->ViewFormat(), 1);
}

TEST_F(CountdownDbRead, TruthAcceptsWordsInAnyCaseAndNumbers) {
    // "fALSE" and "0" read as false. "TRUE", "-1" and "2" read as true, and the case of the words
    // is ignored.
    ReadElements({El("PopUpMenuVisible", "fALSE"), El("AlarmSound", "0"), El("SaveToFile", "TRUE"),
                  El("StatusBarCurrentTimeVisible", "-1"), El("EventCaptionBorder", "2")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_FALSE(countdown->PopUpMenuVisible());
    EXPECT_FALSE(countdown->Counter().AlarmSound());
    EXPECT_TRUE(countdown->Counter().SaveToFile());
    EXPECT_TRUE(countdown->StatusBar().CurrentTimeVisible());
    EXPECT_TRUE(countdown->OrvaneEvent().Border());
}

TEST_F(CountdownDbRead, SaveFormatIsTrimmed) {
    // Blanks around the save format are trimmed before it is stored.
    ReadElements({El("SaveFormat", "  4 ")});
    EXPECT_EQ(countdown->Counter().SaveFormat(), "4");
}

TEST_F(CountdownDbRead, NumbersFontSizeAlsoStylesTheCaptionLabelsUnlessTheyFollow) {
    // Order matters: the numbers' size copies to the caption labels only when it comes after their
    // own size line.
    ReadElements({El("IntervalsFontsize", "14"), El("IntervalCaptionFontsize", "9")});
    EXPECT_EQ(countdown->Interval().Fontsize(), 14.0f);
    EXPECT_EQ(countdown->IntervalCaption().Fontsize(), 9.0f);

    ReadElements({El("IntervalCaptionFontsize", "9"), El("IntervalsFontsize", "14")});
    EXPECT_EQ(countdown->Interval().Fontsize(), 14.0f);
    EXPECT_EQ(countdown->IntervalCaption().Fontsize(), 14.0f);
}

TEST_F(CountdownDbRead, NumbersStyleTagsCopyToTheCaptionLabelsButNotTheBorder) {
    // Each numbers style tag except the border copies to the caption labels, so the labels' border
    // stays false.
    ReadElements({El("IntervalsBackColor", "1"), El("IntervalsFont", "Tahoma"), El("IntervalsFontItalic", "-1"),
                  El("IntervalsFontBold", "-1"), El("IntervalsForeColor", "2"), El("IntervalsVisible", "False"),
                  El("IntervalsBorder", "True")});
    const auto& cap = countdown->IntervalCaption();
    EXPECT_EQ(cap.BackColor(), 1);
    EXPECT_EQ(cap.Font(), "Tahoma");
    EXPECT_EQ(cap.FontItalic(), -1);
    EXPECT_EQ(cap.FontBold(), -1);
    EXPECT_EQ(cap.ForeColor(), 2);
    EXPECT_FALSE(cap.Visible());
    EXPECT_FALSE(cap.Border());
    EXPECT_TRUE(countdown->Interval().Border());
}

TEST_F(CountdownDbRead, OlderNumbersTagsSetTheNumbersOnly) {
    // The older TimerDate tags set only the numbers. The caption labels keep their default size
    // and font.
    ReadElements({El("TimerDateFontsize", "16"), El("TimerDateFont", "Verdana"), El("TimerDateBackColor", "3"),
                  El("TimerDateForeColor", "4"), El("TimerDateFontItalic", "-1"), El("TimerDateFontBold", "-1"),
                  El("TimerDateVisible", "False")});
    const auto& num = countdown->Interval();
    EXPECT_EQ(num.Fontsize(), 16.0f);
    EXPECT_EQ(num.Font(), "Verdana");
    EXPECT_EQ(num.BackColor(), 3);
    EXPECT_EQ(num.ForeColor(), 4);
    EXPECT_EQ(num.FontItalic(), -1);
    EXPECT_EQ(num.FontBold(), -1);
    EXPECT_FALSE(num.Visible());
    EXPECT_EQ(countdown->IntervalCaption().Fontsize(), 8.0f);
    EXPECT_EQ(countdown->IntervalCaption().Font(), "Arial");
    EXPECT_FALSE(countdown->IntervalCaption().Visible());  // never set by the defaults
}

TEST_F(CountdownDbRead, OlderTagsAreAcceptedBesideTheNewOnes) {
    // Older tag names are accepted as aliases for the current ones, including the unit flags.
    ReadElements({El("CurrentTimeVisible", "True"), El("OptionIconVisible", "False"), El("SoundIconVisible", "False"),
                  El("ImageFileName", "old.jpg"), El("ImageVisible", "False"), El("IntervalYears", "False"),
                  El("IntervalMonths", "False"), El("IntervalMinutes", "False"), El("IntervalSeconds", "False")});
    auto& c = *countdown;
    EXPECT_TRUE(c.StatusBar().CurrentTimeVisible());
    EXPECT_FALSE(c.StatusBar().OptionIconVisible());
    EXPECT_FALSE(c.StatusBar().SoundIconVisible());
    EXPECT_EQ(c.EventImage().FileName(), "old.jpg");
    EXPECT_FALSE(c.EventImage().Visible());
    EXPECT_FALSE(c.Counter().IntervalYears());
    EXPECT_FALSE(c.Interval().YearsVisible());
    EXPECT_FALSE(c.Counter().IntervalMonths());
    EXPECT_FALSE(c.Counter().IntervalMinutes());
    EXPECT_FALSE(c.Interval().SecondsVisible());
    // No line touched the days unit, so its default of true stays.
    EXPECT_TRUE(c.Counter().IntervalDays());
}

TEST_F(CountdownDbRead, WorkDaysTagSetsCounterAndPanel) {
    // One tag sets both the counter's work-days flag and the panel's visibility.
    ReadElements({El("IntervalWorkDaysVisible", "True")});
    EXPECT_TRUE(countdown->Counter().IntervalWorkDays());
    EXPECT_TRUE(countdown->Interval().WorkDaysVisible());
}

TEST_F(CountdownDbRead, FontThatIsNotInstalledIsKeptAsTheRecordNamesIt) {
    // No check is made against installed fonts; the name is kept as written, case included.
    ReadElements({El("EventCaptionFont", "Nowhere Sans"), El("EventDateFont", "arial")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->OrvaneEvent().Font(), "Nowhere Sans");
    EXPECT_EQ(countdown->EventDate().Font(), "arial");
}

TEST_F(CountdownDbRead, FileNamesFromTheRecordAreReducedToBareNames) {
    // Folders in either slash style, parent steps and a drive prefix are stripped, leaving bare
    // names.
    ReadElements({El("CountdownFileName", "../../outside/Evil.QCD"), El("EventImageFileName", "C:\\pics\\a.jpg"),
                  El("AlarmFileName", "/usr/share/sounds/bell.wav"), El("AdvertiserLogoFileName", "D:logo.png")});
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->CountdownFileName(), "Evil.QCD");
    EXPECT_EQ(countdown->EventImage().FileName(), "a.jpg");
    EXPECT_EQ(countdown->Counter().AlarmFileName(), "bell.wav");
    EXPECT_EQ(countdown->AdvertiserLogo().FileName(), "logo.png");
}

TEST_F(CountdownDbRead, FileNamesThatNameAFolderAreRefusedAndTheOldNameStays) {
    const std::string dots = El("CountdownFileName", "..");
    const std::string dot = El("EventImageFileName", "pics/.");
    // ".." and a path ending in "." name folders and fail with a bad file name. Both go into one
    // box, counted as 2, at the first line's position 2.
    ReadElements({dots, dot, El("AlarmFileName", "")});
    EXPECT_EQ(notifier.texts(),
              std::vector<std::string>{LinesBox(2, platform::err::BadFileName, 2,
                                                {Named(platform::err::BadFileName, dots),
                                                 Named(platform::err::BadFileName, dot)})});
    EXPECT_EQ(countdown->CountdownFileName(), "Test.QCD");
    EXPECT_EQ(countdown->EventImage().FileName(), "");
    EXPECT_EQ(countdown->Counter().AlarmFileName(), "");  // an empty name is no folder
}

TEST_F(CountdownDbRead, ModeTwoStartsTheTimerOnceAtTheEnd) {
    // In timer mode the timer starts once at the end: 09:15:42 plus 30 seconds gives 09:16:12, and
    // the alarm is set.
    ReadElements({El("TimerString", "=0d0h0n30s"), El("Mode", "2")});
    EXPECT_EQ(countdown->Counter().EventDate(), Date::FromParts(2024, 5, 6, 9, 16, 12));
    EXPECT_TRUE(countdown->Counter().AlarmSet());
}

TEST_F(CountdownDbRead, RecordFileNameIsFoundIgnoringLetterCase) {
    // The file on disk is named in lower case, while the countdown asks for Test.QCD.
    WriteScrambled(dir / "Temp" / "test.qcd", Record({El("ViewFormat", "9")}));
    Read();
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->ViewFormat(), 9);
}

// ---- dates and numbers in other forms -------------------------------------------------------

// A locale with a decimal comma and dates as "d.m.yyyy hh:nn:ss".
class CommaLocale : public platform::LocaleFormats {
public:
    std::string ShortDate(Date d) override { return std::to_string(d.Day()) + "." + std::to_string(d.Month()) + "." + std::to_string(d.Year()); }
    std::string LongTime(Date d) override { return std::to_string(d.Hour()) + ":" + std::to_string(d.Minute()); }
    std::string MonthName(int, bool) override { return "Mai"; }
    std::string DayName(int, bool) override { return "Montag"; }
    // The comma makes "14,5" read as 14.5 while this locale is installed.
    char DecimalSeparator() override { return ','; }
    // Parses "d.m.yyyy hh:nn:ss" only when all six fields are present and form a valid date; any
    // other text gives no date.
    std::optional<Date> ParseDate(const std::string& text) override {
        int d = 0, m = 0, y = 0, hh = 0, nn = 0, ss = 0;
        if (std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d", &d, &m, &y, &hh, &nn, &ss) == 6 &&
            Date::IsValidParts(y, m, d, hh, nn, ss))
            return Date::FromParts(y, m, d, hh, nn, ss);
        return std::nullopt;
    }
};

TEST_F(CountdownDbRead, DatesReadInIsoLocaleAndUsForms) {
    CommaLocale locale;
    // The locale is installed in the shared services and removed at the end, so later tests read
    // with the default forms again.
    platform::services().locale = &locale;
    struct Case {
        std::string text;
        Date expected;
    };
    // ISO, the locale's form and a US form with AM/PM all give the same date; "12:00:00 AM" is
    // midnight.
    const Case cases[] = {
        {"2030-12-24 18:30:05", Date::FromParts(2030, 12, 24, 18, 30, 5)},
        {"24.12.2030 18:30:05", Date::FromParts(2030, 12, 24, 18, 30, 5)},
        {"12/24/2030 6:30:05 PM", Date::FromParts(2030, 12, 24, 18, 30, 5)},
        {"1/2/2031 12:00:00 AM", Date::FromParts(2031, 1, 2, 0, 0, 0)},
    };
    for (const Case& k : cases) {
        notifier.clear();
        ReadElements({El("EventDate", k.text)});
        EXPECT_TRUE(notifier.boxes.empty()) << k.text;
        EXPECT_EQ(countdown->Counter().EventDate(), k.expected) << k.text;
    }
    platform::services().locale = nullptr;
}

TEST_F(CountdownDbRead, NumbersReadWithAPointOrTheLocalesSeparator) {
    CommaLocale locale;
    platform::services().locale = &locale;
    // "9.5" shows that a point still reads under a comma locale. "4000,5" rounds half to even,
    // giving 4000.
    ReadElements({El("EventCaptionFontsize", "14,5"), El("EventDateFontsize", "9.5"), El("ImageWidth", "1,25"),
                  El("Width", "4000,5")});
    // The locale is removed right after the read; the checks below only look at values already
    // read.
    platform::services().locale = nullptr;
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(countdown->OrvaneEvent().Fontsize(), 14.5f);
    EXPECT_EQ(countdown->EventDate().Fontsize(), 9.5f);
    EXPECT_EQ(countdown->EventImage().Width(), 1.25f);
    EXPECT_EQ(countdown->Form().Width(), 4000);
}

TEST_F(CountdownDbRead, UnderAPointLocaleACommaIsNotADecimalSeparator) {
    const std::string bad = El("EventCaptionFontsize", "14,5");
    // With no locale installed the separator is a point, so "14,5" is a type mismatch and the line
    // is named in one box.
    ReadElements({bad});
    EXPECT_EQ(notifier.texts(), std::vector<std::string>{LinesBox(2, 13, 1, {Named(13, bad)})});
}

}  // namespace
