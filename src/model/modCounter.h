#pragma once
// The status export: the state of a running countdown written to the file its counter names
// (SaveFileName), in one of six formats (SaveFormat), for other programs to show: an HTML page,
// a short HTML paragraph, one sentence, a quoted CSV table, a plain CSV table or a tag block.
// Free functions without state; they only read the countdown.
//
// The file is built whole in memory and then replaces the old one (a temporary file beside it,
// renamed over it), so a program reading the export never finds it missing or half written.
// Values from the countdown are escaped for the format they go into: "&", "<", ">" and the
// double quote in the HTML and tag formats, and a CSV field is quoted where its text needs it.
// The HTML page shows what the window shows: a system colour as the colour the panels paint for
// it, and, when the event picture is a message list (extension qmf), the text of the message on
// show (`shownMessage`, which the host window passes in) instead of an image of the list.
//
// Lines end in CR LF, the last one too. The HTML and tag formats are Windows-1252, with any
// character outside it as a numeric character reference (a tag block with a byte beyond ASCII
// begins with an XML declaration of that character set); the sentence and the CSV formats follow
// the text file rule (Windows-1252 when every character fits, else UTF-8). The tag block is XML
// and always parses: a character XML allows nowhere (a control character other than tab, line
// feed and carriage return; U+FFFE, U+FFFF) is written as U+FFFD, and U+0080 to U+009F as
// references (platform::Utf8ToCp1252ForXml). The other formats keep every character.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/clsCountdown.h"
#include "model/clsCounter.h"

namespace orv::modCounter {

// The format numbers of SaveFormat. Any other value writes an empty file.
enum class SaveFormatKind : int {
    None = 0,
    HtmlPage = 1,
    SimpleHtml = 2,
    Sentence = 3,
    QuotedCsv = 4,
    PlainCsv = 5,
    TagBlock = 6,
};

// The format of a SaveFormat text: the decimal number at the start of the trimmed text (blanks,
// tabs and line feeds inside it skipped, 0 when there is none), compared exactly with 1 to 6;
// so " 5 " and "5.0" are format 5, and "", "0", "7" and "1.5" are none.
SaveFormatKind FormatOf(std::string_view saveFormat);

// The open export file: its lines (UTF-8), each ended by CR LF, until the file is written.
class SaveFile {
public:
    // Room for the largest format (the HTML page, about 2 KB) without growing on the way.
    SaveFile() { m_text.reserve(4096); }
    void PrintLine(std::string_view line) {
        m_text.append(line);
        m_text.append("\r\n");
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// The format's opening lines (none for the sentence).
void WriteSaveFileHeader(SaveFile& file, const clsCountdown& countdown);
// The format's lines of the countdown's state. `shownMessage` is the message the window shows in
// place of a message-list picture (only the HTML page writes it).
void WriteSaveFileBody(SaveFile& file, const clsCountdown& countdown, std::string_view shownMessage = {});
// The format's closing lines; reads only the counter's SaveFormat.
void WriteSaveFileFooter(SaveFile& file, const clsCounter& counter);

// The date the sentence and the HTML formats write is the counter's event date; while a timer
// waits (timer mode, paused), the end it has if it runs from now: the event date moved on by the
// time the wait has lasted.
//
// The one line of the sentence format: "<caption> <date> in " (when the caption panel is
// visible), then the visible units as "<n> <caption>" joined by ", " (seconds last, with nothing
// after it; a hidden seconds unit leaves the ", " of the unit before it). No markup.
std::string BuildCountdownSentence(const clsCountdown& countdown);

// "<i>" when italic is non-zero, "<b>" when bold is non-zero, the text, then the closing tags.
std::string WrapBoldItalic(std::int16_t bold, std::int16_t italic, const std::string& text);

// "#RRGGBB" in upper-case hexadecimal of the colour the screen shows for a stored colour
// (platform::ScreenRgb): a 0x00BBGGRR colour its low 24 bits, the bits above them ignored; a
// system colour the colour the panels paint for it.
std::string ColorToHtml(std::int32_t colour);

// The bytes of the whole file for the countdown's format, encoded as described above.
std::string SaveFileBytes(const clsCountdown& countdown, std::string_view shownMessage = {});

// Replaces the file SaveFileName with SaveFileBytes. The file must be a regular file or not
// exist yet. A failure raises RunTimeError (52 no file name, 75 not a regular file or not
// written, 70 no permission, 76 folder missing) and leaves the old file as it was.
void SaveCountdownToFile(const clsCountdown& countdown);
// The same, to the file `path` (the form of SaveFileName the user allowed), with the message the
// window shows in place of a message-list picture.
void SaveCountdownToFile(const clsCountdown& countdown, const std::string& path, std::string_view shownMessage = {});

}  // namespace orv::modCounter
