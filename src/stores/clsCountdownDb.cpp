#include "stores/clsCountdownDb.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "stores/modRecordTags.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsStringUtilities.h"
#include "support/clsZTFileUtilities.h"
#include "support/modDecryption.h"
#include "support/modTranslation.h"

namespace orv {

namespace {

namespace fs = std::filesystem;
using modRecordTags::Element;
using modRecordTags::Value;

constexpr std::string_view kRootOpen = "<OrvaneChronelle>";
constexpr std::string_view kRootClose = "</OrvaneChronelle>";
constexpr std::string_view kRecordOpen = "<Countdown>";
constexpr std::string_view kRecordClose = "</Countdown>";

// System colours: the window background and the window text.
constexpr std::int32_t kSysWindow = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t kSysWindowText = static_cast<std::int32_t>(0x80000008u);

// The placeholder status-bar link of a new countdown and of every record element.
constexpr const char* kPlaceholderURL = "http://www.example.com";
constexpr const char* kPlaceholderSite = "www.example.com";

// A new countdown's type number; a record's own CountdownType replaces it.
constexpr std::int32_t kDefaultCountdownType = 1;

// The element that holds the event date.
constexpr std::string_view kEventDateTag = "EventDate";

// The bytes of a record file within the record's budget: a larger file is an overflow, and is
// not read.
std::string ReadRecordFile(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > clsCountdownDb::kMaxRecordBytes) platform::Raise(platform::err::Overflow);
    return platform::ReadFileBytes(path);
}

std::string Tr(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

void Inform(const std::string& text) {
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Information;
    platform::notifier().MsgBox(text, style);
}

// One call of Find_Countdown: the file's lines, where reading stands, the record element being
// applied and the position its error box names.
class RecordReader {
public:
    explicit RecordReader(clsCountdown& countdown) : m_c(countdown) {}

    void Run() {
        Step([&] { m_c.setLoading(true); });
        ApplyDefaults();

        const std::string path = m_c.DatabaseLocation() + "/" + m_c.CountdownFileName();
        bool missing = true;
        Step([&] {
            if (m_c.CountdownFileName().empty()) return;
            m_path = platform::FindFileIgnoringCase(path).string();
            missing = !clsZTFileUtilities().FileExists(m_path);
        });

        if (missing) {
            Step([&] { m_c.setCountdownFileName(Tr("Untitled1") + ".QCD"); });
            Step([&] { m_c.setCountdownName(Tr("Untitled1")); });
            Step([&] { m_c.Template().setFileName(gsAppDataPath + "/Templates/Untitled1" + ".QC6"); });
        } else {
            ReadFile();
        }
        EndSteps();
    }

private:
    // Runs one step of the reader outside the record's lines; a failure shows the reader's error
    // box and reading goes on with the next step.
    template <typename F>
    bool Step(F&& step) {
        return platform::RunStep(step, [this](const platform::CaughtError& e) {
            platform::ShowStandardError(platform::ErrorLabel::Line("COUNTDOWNDB CLASS " + std::to_string(m_position)),
                                        e.number, e.description);
        });
    }

    // Runs one step of reading or applying a record line; a failure is kept in `failure` (the
    // line's first one), for the one box of the lines that failed, and reading goes on.
    template <typename F>
    bool LineStep(F&& step, std::optional<platform::CaughtError>& failure) {
        return platform::RunStep(step, [&failure](const platform::CaughtError& e) {
            if (!failure) failure = e;
        });
    }

    // Notes a record line that failed: the first few are kept to be named, the others counted.
    // `line` is the line as read, empty for one that could not be read at all.
    void NoteFailedLine(const platform::CaughtError& failure, const std::string& line) {
        ++m_failedLineCount;
        if (m_failedLines.size() < kNamedFailedLines)
            m_failedLines.push_back({m_position, failure.number, failure.description, line});
    }

    // One box for every record line that failed: the reader's error box of the first one, whose
    // text counts them and names the first few, each by its error and its text (cut short). What
    // those lines would have set keeps its value.
    void ReportFailedLines() {
        if (m_failedLines.empty()) return;
        const FailedLine& first = m_failedLines.front();
        std::string text = Tr("Lines of the record that could not be read") + ": " + std::to_string(m_failedLineCount);
        for (const FailedLine& failed : m_failedLines) {
            text += "\r\n" + failed.description;
            if (failed.line.empty()) continue;
            const std::string_view shown = platform::FirstCharacters(failed.line, kShownLineCharacters);
            text += ": " + std::string(shown) + (shown.size() < failed.line.size() ? "..." : "");
        }
        if (m_failedLineCount > m_failedLines.size())
            text += "\r\n" + Tr("Lines not named here") + ": " + std::to_string(m_failedLineCount - m_failedLines.size());
        platform::ShowStandardError(platform::ErrorLabel::Line("COUNTDOWNDB CLASS " + std::to_string(first.position)),
                                    first.number, text);
    }

    bool AtEnd() const { return !m_open || m_next >= m_lines.size(); }

    // Reads the next line and unscrambles it. A failed read leaves the current line as it was.
    // A line too long to read is named in the box by its leading tag.
    void ReadLine(bool trim) {
        if (!m_open) throw platform::RunTimeError(platform::err::BadFileName);
        if (m_next >= m_lines.size()) throw platform::RunTimeError(platform::err::InputPastEnd);
        std::string line = std::move(m_lines[m_next++]);
        if (trim) {
            const std::string_view kept = platform::TrimBlanks(line);
            if (kept.size() != line.size()) line = std::string(kept);
        }
        try {
            m_current = modDecryption::DecryptLine(line, m_encoding);
        } catch (const platform::RunTimeError& e) {
            if (e.Number() != platform::err::Overflow) throw;
            platform::Raise(platform::err::Overflow, TooLongLine(line));
        }
    }

    // Reads the next line of the record's elements; a line that fails to read is noted for the
    // box of the lines that failed, and the current line stays as it was.
    bool ReadRecordLine(bool trim) {
        std::optional<platform::CaughtError> failure;
        if (LineStep([&] { ReadLine(trim); }, failure)) return true;
        NoteFailedLine(*failure, {});
        return false;
    }

    // What the box says of a line longer than a record line may be: its leading tag, read from
    // the line's first bytes only.
    std::string TooLongLine(std::string_view scrambled) const {
        constexpr std::size_t kLongestTag = 64;
        const std::string start =
            modDecryption::UnscrambleBytes(scrambled.substr(0, std::min(scrambled.size(), kLongestTag)));
        const std::size_t close = start.find('>');
        const std::string tag = close == std::string::npos ? std::string("The line")
                                                           : platform::Cp1252ToUtf8(start.substr(0, close + 1));
        return platform::StandardDescription(platform::err::Overflow) + ": " + tag + " holds more than " +
               std::to_string(modDecryption::kMaxLineLength) + " characters";
    }

    void ApplyDefaults() {
        clsCountdown& c = m_c;
        Step([&] { c.setViewFormat(1); });
        Step([&] { c.setIntervalPosition(1); });
        Step([&] { c.Form().setTop(0); });
        Step([&] {
            auto& screen = platform::screen();
            const double twips = static_cast<double>(screen.WidthPixels()) * screen.TwipsPerPixelX();
            c.Form().setWidth(platform::ToInt32(twips * 0.6));
        });
        Step([&] { c.Form().setHeight(platform::ToInt32(static_cast<double>(c.Form().Width()) * 0.6)); });
        Step([&] { c.Form().setLeft(0); });
        Step([&] { c.Form().setState(0); });
        Step([&] { c.setCountdownId(0); });
        Step([&] { c.setCountdownName(Tr("New Event Countdown")); });
        Step([&] { c.AdvertiserLogo().setBackColor(kSysWindow); });
        Step([&] { c.AdvertiserLogo().setFileName(""); });
        Step([&] { c.AdvertiserLogo().setVisible(true); });
        Step([&] { c.AdvertiserLogo().setBorder(false); });
        Step([&] { c.setChangeIntervalMenuVisible(true); });
        Step([&] { c.setChangeLayoutMenuVisible(true); });
        Step([&] { c.Counter().setAlarmFileName("Bell.mp3"); });
        Step([&] { c.Counter().setAlarmSound(true); });
        Step([&] { c.setBackgroundBackColor(kSysWindow); });
        Step([&] { c.setBackgroundForeColor(kSysWindowText); });
        Step([&] { c.Template().setContactEmail(""); });
        Step([&] { c.Template().setContactURL(""); });
        Step([&] { c.Template().setCopyright(Tr(modRecordTags::kCopyrightLine)); });
        Step([&] { c.Counter().setCountDirection(0); });
        Step([&] { c.Template().setCreationDate(platform::Now()); });
        Step([&] { c.Template().setCredit(""); });
        Step([&] { c.StatusBar().setCurrentTimeVisible(false); });
        Step([&] { c.Template().setDescription(""); });
        Step([&] { c.OrvaneEvent().setFont("Arial"); });
        Step([&] { c.OrvaneEvent().setFontsize(12.0f); });
        Step([&] { c.OrvaneEvent().setCaption(Tr("New Event Countdown")); });
        Step([&] { c.OrvaneEvent().setBackColor(kSysWindow); });
        Step([&] { c.OrvaneEvent().setFontItalic(0); });
        Step([&] { c.OrvaneEvent().setFontBold(0); });
        Step([&] { c.OrvaneEvent().setForeColor(kSysWindowText); });
        Step([&] { c.OrvaneEvent().setVisible(true); });
        Step([&] { c.OrvaneEvent().setBorder(false); });
        Step([&] { c.EventDate().setVisible(true); });
        Step([&] { c.EventDate().setFont("Arial"); });
        Step([&] { c.EventDate().setFontsize(10.0f); });
        Step([&] { c.setDateModeEventDate(platform::Now()); });
        Step([&] { c.EventDate().setBackColor(kSysWindow); });
        Step([&] { c.EventDate().setFontItalic(0); });
        Step([&] { c.EventDate().setFontBold(0); });
        Step([&] { c.EventDate().setForeColor(kSysWindowText); });
        Step([&] { c.EventDate().setFormat("MMM dd, yyyy"); });
        Step([&] { c.EventDate().setBorder(false); });
        Step([&] { c.EventImage().setVisible(true); });
        Step([&] { c.EventImage().setFileName(""); });
        Step([&] { c.EventImage().setPos(9); });
        Step([&] { c.EventImage().setWidth(0.0f); });
        Step([&] { c.EventImage().setHeight(0.0f); });
        Step([&] { c.EventImage().setFont("Arial"); });
        Step([&] { c.EventImage().setFontsize(10.0f); });
        Step([&] { c.EventImage().setFontItalic(0); });
        Step([&] { c.EventImage().setFontBold(0); });
        Step([&] { c.EventImage().setForeColor(kSysWindowText); });
        Step([&] { c.EventImage().setBackColor(kSysWindow); });
        Step([&] { c.EventImage().setBorder(false); });
        Step([&] { c.setMode(1); });
        Step([&] { c.Counter().setSaveFileName(gsAppDataPath + "/Countdowns"); });
        Step([&] { c.Counter().setSaveFormat("0"); });
        Step([&] { c.Counter().setSaveToFile(false); });
        Step([&] { c.setPopUpMenuVisible(true); });
        Step([&] { c.StatusBar().setVisible(true); });
        Step([&] { c.StatusBar().setURLVisible(false); });
        Step([&] { c.StatusBar().setURLCaption(Tr("Name Your Site")); });
        Step([&] { c.StatusBar().setURL(kPlaceholderURL); });
        Step([&] { c.StatusBar().setOptionIconVisible(true); });
        Step([&] { c.StatusBar().setSoundIconVisible(true); });
        Step([&] { c.Interval().setFont("Arial"); });
        Step([&] { c.Interval().setFontsize(8.0f); });
        Step([&] { c.Interval().setBackColor(kSysWindow); });
        Step([&] { c.Interval().setFontItalic(0); });
        Step([&] { c.Interval().setFontBold(0); });
        Step([&] { c.Interval().setForeColor(kSysWindowText); });
        Step([&] { c.Interval().setBorder(false); });
        Step([&] { c.IntervalCaption().setFont("Arial"); });
        Step([&] { c.IntervalCaption().setFontsize(8.0f); });
        Step([&] { c.IntervalCaption().setBackColor(kSysWindow); });
        Step([&] { c.IntervalCaption().setFontItalic(0); });
        Step([&] { c.IntervalCaption().setFontBold(0); });
        Step([&] { c.IntervalCaption().setForeColor(kSysWindowText); });
        Step([&] { c.IntervalCaption().setBorder(false); });
        Step([&] { c.setTimerString("=0d0h0n0s"); });
        Step([&] { c.Interval().setDaysVisible(true); });
        Step([&] { c.Interval().setDaysCaption(Tr("Days")); });
        Step([&] { c.Interval().setDayCaption(Tr("Day")); });
        Step([&] { c.Interval().setHoursVisible(true); });
        Step([&] { c.Interval().setHoursCaption(Tr("Hours")); });
        Step([&] { c.Interval().setHourCaption(Tr("Hour")); });
        Step([&] { c.Interval().setMinutesVisible(true); });
        Step([&] { c.Interval().setMinutesCaption(Tr("Minutes")); });
        Step([&] { c.Interval().setMinuteCaption(Tr("Minute")); });
        Step([&] { c.Interval().setMonthsVisible(true); });
        Step([&] { c.Interval().setMonthsCaption(Tr("Months")); });
        Step([&] { c.Interval().setMonthCaption(Tr("Month")); });
        Step([&] { c.Interval().setSecondsVisible(true); });
        Step([&] { c.Interval().setSecondsCaption(Tr("Seconds")); });
        Step([&] { c.Interval().setSecondCaption(Tr("Second")); });
        Step([&] { c.Interval().setWorkDaysVisible(false); });
        Step([&] { c.Interval().setWorkDaysCaption(Tr("Work Days")); });
        Step([&] { c.Interval().setWorkDayCaption(Tr("Work Day")); });
        Step([&] { c.Interval().setYearsVisible(true); });
        Step([&] { c.Interval().setYearsCaption(Tr("Years")); });
        Step([&] { c.Interval().setYearCaption(Tr("Year")); });
        Step([&] { c.Interval().setVisible(true); });
        Step([&] { c.Template().setVersion("0"); });
        Step([&] { c.setCountdownType(kDefaultCountdownType); });
    }

    // The fourteen unit captions once more, between the root line and the first element.
    void ApplyUnitCaptions() {
        clsInterval& i = m_c.Interval();
        Step([&] { i.setDaysCaption(Tr("Days")); });
        Step([&] { i.setDayCaption(Tr("Day")); });
        Step([&] { i.setHoursCaption(Tr("Hours")); });
        Step([&] { i.setHourCaption(Tr("Hour")); });
        Step([&] { i.setMinutesCaption(Tr("Minutes")); });
        Step([&] { i.setMinuteCaption(Tr("Minute")); });
        Step([&] { i.setMonthsCaption(Tr("Months")); });
        Step([&] { i.setMonthCaption(Tr("Month")); });
        Step([&] { i.setSecondsCaption(Tr("Seconds")); });
        Step([&] { i.setSecondCaption(Tr("Second")); });
        Step([&] { i.setWorkDaysCaption(Tr("Work Days")); });
        Step([&] { i.setWorkDayCaption(Tr("Work Day")); });
        Step([&] { i.setYearsCaption(Tr("Years")); });
        Step([&] { i.setYearCaption(Tr("Year")); });
    }

    void ReadFile() {
        // A file that cannot be read, or is larger than a record can be, is reported once; the
        // countdown keeps its defaults.
        if (!Step([&] {
                m_lines = platform::SplitLines(ReadRecordFile(m_path));
                // The encoding is decided on the whole unscrambled text.
                m_encoding = modDecryption::EncodingOfScrambledLines(m_lines);
                m_open = true;
            })) {
            Close();
            return;
        }
        Step([&] { ReadLine(true); });

        if (m_current != kRootOpen) {
            Inform("The Countdown\r\n" + m_c.CountdownFileName() +
                   " is not in a format that can be processed.\r\n"
                   "Please report this incident to Orvane Rudedezezoz, LLC");
            Close();
            return;
        }

        Step([&] { ReadLine(true); });
        ApplyUnitCaptions();

        while (!AtEnd()) {
            if (m_current == kRecordOpen) {
                Collect();
                Apply();
            } else if (m_current == kRootClose) {
                break;
            } else if (m_current == kRecordClose) {
                ReadRecordLine(false);
            } else {
                Inform("The Countdown is not in a format that can be processed.\r\n"
                       "Please report this incident to Orvane Rudedezezoz, LLC");
                break;
            }
        }
        ReportFailedLines();
        Close();
    }

    // Gathers the lines of one record element: the opening line at positions 0 and 1, then the
    // element lines in file order; the closing line is not kept.
    void Collect() {
        m_record.clear();
        m_position = 0;
        m_record.push_back(m_current);
        while (m_current != kRecordClose) {
            if (AtEnd()) {
                Inform(Tr("The Event Countdown file is not in a format that can be processed.") + "\r\n" +
                       Tr("Please report this incident to Orvane Rudedezezoz, LCC"));
                break;
            }
            m_record.push_back(m_current);
            // A line that fails to read is named by the position it would take; an empty line,
            // which applies nothing, takes that position in its place.
            m_position = static_cast<std::int32_t>(m_record.size());
            if (!ReadRecordLine(true)) m_current.clear();
            m_position = static_cast<std::int32_t>(m_record.size() - 1);
        }
    }

    // Applies the collected element lines through the tag table, each assignment a step. A line
    // of which an assignment fails is noted once, with its first failure; the line's other
    // assignments still run.
    void Apply() {
        Step([&] { m_c.StatusBar().setURLVisible(false); });
        Step([&] { m_c.StatusBar().setURLCaption(kPlaceholderSite); });
        Step([&] { m_c.StatusBar().setURL(kPlaceholderURL); });

        for (std::size_t i = 1; i < m_record.size(); ++i) {
            m_position = static_cast<std::int32_t>(i);
            const std::string& line = m_record[i];
            std::optional<platform::CaughtError> failure;
            ApplyLine(line, failure);
            if (failure) NoteFailedLine(*failure, line);
        }
        m_position = static_cast<std::int32_t>(m_record.size());
    }

    // Applies one line: each of its element's assignments, with the value its text reads as. A
    // line without a known leading tag applies nothing.
    void ApplyLine(const std::string& line, std::optional<platform::CaughtError>& failure) {
        std::string tag;
        if (!LineStep([&] { tag = modDecryption::sGetLeadingTag(line); }, failure)) return;
        const Element* element = modRecordTags::FindByLeadingTag(tag);
        if (element == nullptr) return;
        bool applied = true;
        for (const modRecordTags::Target& target : element->targets) {
            const auto assign = [&] {
                Value value;
                if (target.takesValue)
                    value = modRecordTags::Convert(element->kind, m_strings.StripXML(std::string(element->name), line));
                target.set(m_c, value);
            };
            if (!LineStep(assign, failure)) applied = false;
        }
        if (applied && element->name == kEventDateTag) m_bEventDateRead = true;
    }

    void Close() {
        m_open = false;
        m_lines.clear();
    }

    void EndSteps() {
        clsCountdown& c = m_c;
        // A record that gave no event date, or none at all (the countdown a template that could
        // not be unpacked falls back to, "Untitled1"), leaves the default date, the moment of
        // reading: nobody set it, so the countdown claims no event then, and reaching that date
        // rings no alarm until the user sets one.
        if (!m_bEventDateRead) Step([&] { c.DisclaimEvent(); });
        Step([&] {
            if (c.Mode() == kTimerMode) c.SetTimer();
        });
        Step([&] { c.Form().ForceFormResize(); });
        Step([&] { c.Form().setUponOpenTop(c.Form().Top()); });
        Step([&] { c.Form().setUponOpenHeight(c.Form().Height()); });
        Step([&] { c.Form().setUponOpenWidth(c.Form().Width()); });
        Step([&] { c.Form().setUponOpenLeft(c.Form().Left()); });
        Step([&] { c.setLoading(false); });
    }

    // A record line that failed to read or to apply, as its one box names it.
    struct FailedLine {
        std::int32_t position;    // the position the reader's box gives the line
        long number;              // its first failure
        std::string description;
        std::string line;         // the line as read; empty for a line that could not be read
    };
    // The failed lines named in the box, and how many characters of each it shows.
    static constexpr std::size_t kNamedFailedLines = 3;
    static constexpr std::size_t kShownLineCharacters = 80;

    clsCountdown& m_c;
    clsStringUtilities m_strings;
    std::string m_path;
    std::vector<std::string> m_lines;  // the file's lines as read (bytes), still scrambled
    platform::TextEncoding m_encoding = platform::TextEncoding::Windows1252;
    std::size_t m_next = 0;            // the next line to read
    bool m_open = false;
    std::string m_current;              // the line last read and unscrambled
    std::vector<std::string> m_record;  // the record element being applied
    // The line the error box names: 0 until a record element is collected, then the line being
    // read, last collected or being applied, and one past the last line after applying. Wider than the
    // original 16 bits, so a record element of any length is read.
    std::int32_t m_position = 0;
    bool m_bEventDateRead = false;  // an event date line of the record was applied
    std::vector<FailedLine> m_failedLines;  // the first few record lines that failed
    std::size_t m_failedLineCount = 0;      // all of them
};

}  // namespace

std::int16_t clsCountdownDb::Find_Countdown(clsCountdown& countdown) {
    RecordReader reader(countdown);
    reader.Run();
    return 0;
}

std::int16_t clsCountdownDb::CreateNewCountdown(clsCountdown& countdown) { return WriteCountdown(countdown); }

std::string clsCountdownDb::RecordFileBytes(clsCountdown& countdown) {
    const platform::ErrorLabel noLabel = platform::ErrorLabel::None();
    std::vector<std::string> lines;
    lines.reserve(116);
    // Each line is a step of its own: a line that cannot be built or scrambled (longer than a
    // line may be, or bytes that are not UTF-8 text) is left out after its error box.
    const auto add = [&](const std::function<std::string()>& plain) {
        platform::Guarded(noLabel, [&] {
            std::string line = plain();
            modDecryption::RequireLineLength(line);
            platform::RequireUtf8Text(line);
            lines.push_back(std::move(line));
        });
    };

    add([] { return std::string(kRootOpen); });
    add([] { return std::string(kRecordOpen); });
    for (const Element* element : modRecordTags::WrittenElements()) {
        add([&] {
            const std::string name(element->name);
            return "<" + name + ">" + modRecordTags::Format(element->form, element->get(countdown)) + "</" + name +
                   ">";
        });
    }
    add([] { return std::string(kRecordClose); });
    add([] { return std::string(kRootClose); });
    // Windows-1252 when every character fits, else UTF-8 (platform/Text.h).
    return modDecryption::ScrambledFileBytes(lines);
}

std::int16_t clsCountdownDb::WriteCountdown(clsCountdown& countdown) {
    if (countdown.CountdownFileName().empty()) return 0;
    const std::string bytes = RecordFileBytes(countdown);
    const platform::ErrorLabel noLabel = platform::ErrorLabel::None();

    // The old record is replaced whole, through a temporary file in the same folder, so a failed
    // write leaves it as it was.
    const std::string folder = countdown.DatabaseLocation();
    const std::string path = folder + "/" + countdown.CountdownFileName();
    const bool written = platform::Guarded(noLabel, [&] {
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directory(folder);
        // In the working folder only a file of the program's own is written (support/WorkingFolder.h).
        if (!WriteAsMade(path, [&] { platform::WriteFileAtomic(path, bytes); }))
            throw platform::RunTimeError(platform::err::PathFileAccess);
    });
    return written ? 0 : -1;
}

void clsCountdownDb::RemoveCountdown(clsCountdown& countdown, const std::string& sCountdownName) {
    (void)countdown;
    // The name is a bare record name: a folder part could reach outside the Countdowns folder.
    if (!platform::IsBareFileName(sCountdownName + ".QCD"))
        throw platform::RunTimeError(platform::err::BadFileName);
    clsZTFileUtilities().ztKill(gsAppPath + "/Countdowns/" + sCountdownName + ".QCD");
}

}  // namespace orv
