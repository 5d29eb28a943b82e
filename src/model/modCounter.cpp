#include "model/modCounter.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Convert.h"
#include "platform/RunTimeError.h"
#include "platform/SystemColours.h"
#include "platform/Text.h"
#include "support/WorkingFolder.h"
#include "support/Globals.h"

namespace orv::modCounter {

namespace {

using Visible = bool (IntervalPanelSettings::*)() const;
using Left = std::int64_t (clsCounter::*)() const;
using Caption = std::string (IntervalPanelSettings::*)() const;

// One unit of the export with the pieces its lines are built from. The blanks and quotes of the
// HTML page's pieces differ from unit to unit; the page has always been written this way and
// pages that embed it may match on it, so each piece stays exactly as it is.
struct Unit {
    Visible visible;
    Left left;
    Caption caption;
    const char* tag;         // element and column name: "YearsLeft"
    const char* cellOpen;    // HTML page, the unit's cell up to its colour
    const char* cellClose;   // after the colour
    const char* sizePiece;   // between the font name and the colour
    const char* fontClose;   // after the colour
    const char* plainAfter;  // simple HTML and sentence: what follows the unit text
};

constexpr std::array<Unit, 6> kUnits{{
    {&IntervalPanelSettings::YearsVisible, &clsCounter::YearsLeft, &IntervalPanelSettings::YearsCaption,
     "YearsLeft", R"(<td width="100%" align="center"  bgcolor=)", ">", R"(" size="5" color=")", R"("> )", ", "},
    {&IntervalPanelSettings::MonthsVisible, &clsCounter::MonthsLeft, &IntervalPanelSettings::MonthsCaption,
     "MonthsLeft", R"(<td width="100%" align="center" bgcolor=")", R"(">)", R"(" size="5" color=")", R"(">)", ", "},
    {&IntervalPanelSettings::DaysVisible, &clsCounter::DaysLeft, &IntervalPanelSettings::DaysCaption, "DaysLeft",
     R"(<td width="100%" align="center" bgcolor=")", R"(">)", R"(" size="5"  color=")", R"(">)", ", "},
    {&IntervalPanelSettings::HoursVisible, &clsCounter::HoursLeft, &IntervalPanelSettings::HoursCaption,
     "HoursLeft", R"(<td width="100%" align="center"  bgcolor=")", R"(">)", R"(" size="5" color=")", R"(">)",
     ", "},
    {&IntervalPanelSettings::MinutesVisible, &clsCounter::MinutesLeft, &IntervalPanelSettings::MinutesCaption,
     "MinutesLeft", R"(<td width="100%" align="center"  bgcolor=")", R"(">)", R"(" size="5"  color=")", R"(">)",
     ", "},
    {&IntervalPanelSettings::SecondsVisible, &clsCounter::SecondsLeft, &IntervalPanelSettings::SecondsCaption,
     "SecondsLeft", R"(<td width="100%" align="center" bgcolor=")", R"(">)", R"(" size="5"  color=")", R"(">)",
     ""},
}};

// Markup formats: a value becomes text, never markup, and cannot end an attribute.
bool IsMarkup(SaveFormatKind f) {
    return f == SaveFormatKind::HtmlPage || f == SaveFormatKind::SimpleHtml || f == SaveFormatKind::TagBlock;
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A CSV field in double quotes, with every double quote inside doubled.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// A plain CSV field: quoted only when it holds the separator, a double quote or a line break.
std::string PlainField(std::string_view text) {
    return text.find_first_of(",\"\r\n") == std::string_view::npos ? std::string(text) : Quoted(text);
}

std::string NumberText(std::int64_t v) { return std::to_string(v); }

// The unit's number, a blank and its plural caption (used whatever the number).
std::string UnitText(const clsCountdown& c, const Unit& u) {
    return NumberText((c.Counter().*u.left)()) + " " + (c.Interval().*u.caption)();
}

// The end the export names: the event date; for a timer that waits (not started yet, or paused),
// the end it has once it runs from now, its event date moved on by the wait so far, as ending
// the pause moves it. A waiting timer's event date stays where it was when the wait began, so
// that date would name a moment already past while the numbers still show the whole time.
platform::Date EndDate(const clsCountdown& c) {
    const clsCounter& counter = c.Counter();
    if (!c.TimerHeld()) return counter.EventDate();
    const std::int64_t waited =
        platform::DateDiff(platform::DateUnit::Second, counter.PausedDateTime(), platform::Now());
    return platform::DateAdd(platform::DateUnit::Second, waited, counter.EventDate());
}

std::string DateText(const clsCountdown& c) { return platform::DateToText(EndDate(c)); }

std::string Colour(std::int32_t colour) { return ColorToHtml(colour); }

void WriteHtmlPageBody(SaveFile& file, const clsCountdown& c, std::string_view shownMessage) {
    const clsEvent& ev = c.OrvaneEvent();
    const clsEventDate& date = c.EventDate();
    const clsInterval& in = c.Interval();
    const auto E = [](const std::string& s) { return EscapeMarkup(s); };

    file.PrintLine(
        R"(<table border="0" cellpadding="0" cellspacing="0" style="border-collapse: collapse" bordercolor="#111111" width="300" id="AutoNumber1" height="500" bgcolor=")" +
        Colour(ev.BackColor()) + R"(">)");
    file.PrintLine("<tr>");
    file.PrintLine(R"(<td width="50%" rowspan="3" height="231">)");
    if (c.EventImage().ShowsMessageList()) {
        // A browser cannot show the list: the cell holds the message the window shows, on the
        // one line a picture takes.
        file.PrintLine(EscapeMarkup(shownMessage) + "</td>");
    } else {
        file.PrintLine(R"(<img border="0" src=")" + E(WorkingFolder() + "/" + c.EventImage().FileName()) +
                       R"(" width="100%" height="100%"></td>)");
    }
    file.PrintLine(R"(<td width="50%" height="54" bgcolor=")" + Colour(ev.BackColor()) + R"(">)");
    file.PrintLine(R"(<p align="center"><b><font size="5" face=")" + E(ev.Font()) + R"(" color=")" +
                   Colour(ev.ForeColor()) + R"(">)" + WrapBoldItalic(ev.FontBold(), ev.FontItalic(), E(ev.Caption())) +
                   "</font></b></td>");
    file.PrintLine("</tr>");
    file.PrintLine("<tr>");
    file.PrintLine(R"(<td width="50%" height="60" bgcolor=")" + Colour(ev.BackColor()) + R"(">)");
    file.PrintLine(R"(<p align="center"><b><font size="4" face=")" + E(date.Font()) + R"(" color=")" +
                   Colour(date.ForeColor()) + R"(">)" +
                   WrapBoldItalic(date.FontBold(), date.FontItalic(), E(DateText(c))) + "</font></b></td>");
    file.PrintLine("</tr>");
    file.PrintLine("<tr>");
    file.PrintLine(R"(<td width="50%" height="100%" bgcolor="#00FFFF">)");
    file.PrintLine(R"(<div align="center">)");
    file.PrintLine("<center>");
    file.PrintLine(
        R"(<table border="0" cellpadding="0" cellspacing="0" style="border-collapse: collapse" bordercolor="#111111" height="100%" width="100%" id="AutoNumber2">)");
    for (const Unit& u : kUnits) {
        if (!(in.*u.visible)()) continue;
        file.PrintLine("<tr>");
        file.PrintLine(u.cellOpen + Colour(in.BackColor()) + u.cellClose);
        file.PrintLine(R"(<b><font face=")" + E(in.Font()) + u.sizePiece + Colour(in.ForeColor()) + u.fontClose +
                       WrapBoldItalic(in.FontBold(), in.FontItalic(), E(UnitText(c, u))) + "</font></b></td>");
        file.PrintLine("</tr>");
    }
    file.PrintLine("<tr>");
    file.PrintLine(R"(<td bgcolor=")" + Colour(ev.BackColor()) + R"(">)");
    if (!c.AdvertiserLogo().FileName().empty())
        file.PrintLine(R"(<img border="0" src=")" + E(c.AdvertiserLogo().FileName()) + R"("></Td>)");
    file.PrintLine("</tr>");
    for (const char* line : {"</table>", "</center>", "</div>", "</td>", "</tr>", "</table>"}) file.PrintLine(line);
}

void WriteSimpleHtmlBody(SaveFile& file, const clsCountdown& c) {
    const clsEvent& ev = c.OrvaneEvent();
    const clsEventDate& date = c.EventDate();
    const clsInterval& in = c.Interval();
    file.PrintLine("<p>" + WrapBoldItalic(ev.FontBold(), ev.FontItalic(), EscapeMarkup(ev.Caption())) + " - ");
    file.PrintLine(" " + WrapBoldItalic(date.FontBold(), date.FontItalic(), EscapeMarkup(DateText(c))) + " - ");
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const Unit& u = kUnits[i];
        if (!(in.*u.visible)()) continue;
        const char* before = i == 0 ? " " : "";
        file.PrintLine(before + WrapBoldItalic(in.FontBold(), in.FontItalic(), EscapeMarkup(UnitText(c, u))) +
                       u.plainAfter);
    }
}

}  // namespace

SaveFormatKind FormatOf(std::string_view saveFormat) {
    const double v = platform::Val(platform::TrimBlanks(saveFormat));
    for (int n = 1; n <= 6; ++n) {
        if (v == static_cast<double>(n)) return static_cast<SaveFormatKind>(n);
    }
    return SaveFormatKind::None;
}

void WriteSaveFileHeader(SaveFile& file, const clsCountdown& countdown) {
    constexpr const char* kGenerator = R"(<meta name="GENERATOR" content="Orvane The Chronelle 6.0">)";
    constexpr const char* kProgId = R"(<meta name="ProgId" content="Orvane.Viewer.SaveToFile">)";
    switch (FormatOf(countdown.Counter().SaveFormat())) {
        case SaveFormatKind::HtmlPage:
            file.PrintLine("<html>");
            file.PrintLine("<head>");
            file.PrintLine(kGenerator);
            file.PrintLine(kProgId);
            file.PrintLine(R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)");
            file.PrintLine("<title>" + EscapeMarkup(countdown.OrvaneEvent().Caption()) + "</title>");
            file.PrintLine("</head>");
            break;
        case SaveFormatKind::SimpleHtml:
            file.PrintLine("<html>");
            file.PrintLine("<head>");
            file.PrintLine(kGenerator);
            file.PrintLine(kProgId);
            file.PrintLine(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=iso-8859-1">)");
            file.PrintLine("</head>");
            break;
        case SaveFormatKind::QuotedCsv:
        case SaveFormatKind::PlainCsv: {
            const bool quoted = FormatOf(countdown.Counter().SaveFormat()) == SaveFormatKind::QuotedCsv;
            std::string line = quoted ? Quoted("EventCaption") : "EventCaption";
            for (const Unit& u : kUnits) line += std::string(",") + (quoted ? Quoted(u.tag) : std::string(u.tag));
            file.PrintLine(line);
            break;
        }
        case SaveFormatKind::TagBlock:
            file.PrintLine("<OrvaneChronelle>");
            file.PrintLine("<Countdown>");
            break;
        case SaveFormatKind::Sentence:
        case SaveFormatKind::None: break;
    }
}

void WriteSaveFileBody(SaveFile& file, const clsCountdown& countdown, std::string_view shownMessage) {
    const clsCounter& counter = countdown.Counter();
    switch (FormatOf(counter.SaveFormat())) {
        case SaveFormatKind::HtmlPage: WriteHtmlPageBody(file, countdown, shownMessage); break;
        case SaveFormatKind::SimpleHtml: WriteSimpleHtmlBody(file, countdown); break;
        case SaveFormatKind::Sentence: file.PrintLine(BuildCountdownSentence(countdown)); break;
        case SaveFormatKind::QuotedCsv: {
            std::string line = Quoted(countdown.OrvaneEvent().Caption());
            for (const Unit& u : kUnits) line += "," + Quoted(NumberText((counter.*u.left)()));
            file.PrintLine(line);
            break;
        }
        case SaveFormatKind::PlainCsv: {
            std::string line = PlainField(countdown.OrvaneEvent().Caption());
            for (const Unit& u : kUnits) line += "," + NumberText((counter.*u.left)());
            file.PrintLine(line);
            break;
        }
        case SaveFormatKind::TagBlock:
            file.PrintLine("<EventCaption>" + EscapeMarkup(countdown.OrvaneEvent().Caption()) + "</EventCaption>");
            for (const Unit& u : kUnits) {
                file.PrintLine(std::string("<") + u.tag + ">" + NumberText((counter.*u.left)()) + "</" + u.tag + ">");
            }
            break;
        case SaveFormatKind::None: break;
    }
}

void WriteSaveFileFooter(SaveFile& file, const clsCounter& counter) {
    switch (FormatOf(counter.SaveFormat())) {
        case SaveFormatKind::HtmlPage:
        case SaveFormatKind::SimpleHtml:
            file.PrintLine("</BODY>");
            file.PrintLine("</HTML>");
            break;
        case SaveFormatKind::TagBlock:
            file.PrintLine("</Countdown>");
            file.PrintLine("</OrvaneChronelle>");
            break;
        default: break;
    }
}

std::string BuildCountdownSentence(const clsCountdown& countdown) {
    std::string text;
    if (countdown.OrvaneEvent().Visible())
        text = countdown.OrvaneEvent().Caption() + " " + DateText(countdown) + " in ";
    for (const Unit& u : kUnits) {
        if ((countdown.Interval().*u.visible)()) text += UnitText(countdown, u) + u.plainAfter;
    }
    return text;
}

std::string WrapBoldItalic(std::int16_t bold, std::int16_t italic, const std::string& text) {
    std::string out;
    if (italic != 0) out += "<i>";
    if (bold != 0) out += "<b>";
    out += text;
    if (bold != 0) out += "</b>";
    if (italic != 0) out += "</i>";
    return out;
}

std::string ColorToHtml(std::int32_t colour) {
    // "#RRGGBB" of the colour the screen shows. Built by hand: the export writes a dozen of these
    // every second, and a formatted print of each cost a third of building the page.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint32_t rgb = platform::ScreenRgb(colour);
    std::string text(7, '#');
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t byte = (rgb >> (16 - 8 * i)) & 0xFFu;
        text[static_cast<std::size_t>(1 + 2 * i)] = kHex[byte >> 4];
        text[static_cast<std::size_t>(2 + 2 * i)] = kHex[byte & 0xFu];
    }
    return text;
}

std::string SaveFileBytes(const clsCountdown& countdown, std::string_view shownMessage) {
    SaveFile file;
    WriteSaveFileHeader(file, countdown);
    WriteSaveFileBody(file, countdown, shownMessage);
    WriteSaveFileFooter(file, countdown.Counter());
    const SaveFormatKind format = FormatOf(countdown.Counter().SaveFormat());
    if (!IsMarkup(format)) return platform::EncodeTextFile(file.Text());
    // The tag block is XML: a character XML allows nowhere (a control character that a caption
    // may hold) is written as U+FFFD, so the file always parses.
    std::string bytes = format == SaveFormatKind::TagBlock ? platform::Utf8ToCp1252ForXml(file.Text())
                                                           : platform::Utf8ToCp1252WithReferences(file.Text());
    // The HTML formats name their character set in their head. The tag block has no head: plain
    // ASCII reads the same in every encoding, so its lines stay as they always were, and only a
    // block with a byte beyond ASCII declares Windows-1252 first, as an XML reader needs.
    if (format == SaveFormatKind::TagBlock && !IsAscii(bytes))
        bytes.insert(0, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n");
    return bytes;
}

void SaveCountdownToFile(const clsCountdown& countdown) {
    SaveCountdownToFile(countdown, countdown.Counter().SaveFileName());
}

void SaveCountdownToFile(const clsCountdown& countdown, const std::string& target, std::string_view shownMessage) {
    const std::filesystem::path path(target);
    if (path.empty()) platform::Raise(platform::err::BadFileName);
    // Only a file is replaced: a folder, a device, a pipe or a socket of that name is left alone
    // (the safe write's one look at the target tells, at every save).
    platform::WriteFileAtomic(path, SaveFileBytes(countdown, shownMessage), /*flushToDisk=*/false,
                              platform::Replaceable::OnlyARegularFile);
}

}  // namespace orv::modCounter
