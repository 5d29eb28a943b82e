#include "stores/clsMessageDb.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/AppInfo.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "stores/LineInput.h"
#include "stores/LockedRead.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "support/clsZTFileUtilities.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

void Box(const std::string& text) {
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::OK;
    platform::notifier().MsgBox(text, style);
}

// A list file's lines: a line ends at CR LF or at a lone CR; a lone LF stays in the line.
std::vector<std::string> SplitListLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '\r') {
            lines.push_back(bytes.substr(start, i - start));
            i += (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

enum class Outcome { Done, Failed, Stop };

// The failures of one reading. The first one shows the "Message" box, naming the file and, for a
// line, its number counted from 1; the ones after it pass quietly, so a file of bad lines (or a
// redirect to a file that is no list at all) costs one box, not one a line. A failed step is
// passed over and reading goes on; a step that finds no open file ends the reading quietly.
class ReadReport {
public:
    Outcome Step(const std::function<void()>& step, const std::string& where) {
        bool stop = false;
        const bool done = platform::RunStep(step, [&](const platform::CaughtError& caught) {
            if (caught.number == platform::err::BadFileName) {
                stop = true;
                return;
            }
            Show(caught.number, caught.description, where);
        });
        return done ? Outcome::Done : stop ? Outcome::Stop : Outcome::Failed;
    }
    void Show(long number, const std::string& description, const std::string& where) {
        if (m_shown) return;
        m_shown = true;
        Box("Message\r\n" + std::to_string(number) + "\r\n" + description + "\r\n" + where + "\r\n " +
            platform::VersionText());
    }

private:
    bool m_shown = false;
};

std::string LineOf(const std::string& file, int lineNumber) {
    return "Line " + std::to_string(lineNumber + 1) + " of " + file;
}

// How the box names the list file at `path`: the member and the template file that carries it
// when the file is the one unpacked from a template, else the path itself (a file that a
// redirect line names is the user's own file, found where the line says).
std::string ListNamed(const std::string& path, const clsMessage& list) {
    if (list.TemplateFileName().empty() || path != list.DatabaseLocation()) return path;
    return fs::path(path).filename().string() + " in " + list.TemplateFileName();
}

// The minutes of a message: a number in the "." form or the user's locale form, rounded half to
// even into 16 bits.
std::int16_t ReadMinutes(const std::string& text) {
    if (platform::IsNumeric(text, '.')) return platform::TextToInt16(text, '.');
    return platform::TextToInt16(text, platform::locale().DecimalSeparator());
}

// A redirect is followed only to a regular file of a sensible size: never to a folder, a device
// or a pipe, which could hang or flood the reader.
bool IsListFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    const fs::path p(path);
    if (!fs::is_regular_file(p, ec)) return false;
    const std::uintmax_t size = fs::file_size(p, ec);
    return !ec && size <= clsMessageDb::kMaxListBytes;
}

// The bytes of a list file within the list's budget: a larger file is an overflow, and is not
// read.
std::string ReadListFile(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > clsMessageDb::kMaxListBytes) platform::Raise(platform::err::Overflow);
    return LockedRead::ReadFileShared(path, LockedRead::kWaitLimit, clsMessageDb::kMaxListBytes);
}

// The next line of the list, when it is not longer than a message may be.
std::string ReadMessageLine(LineInput& file) {
    std::string line = file.ReadLine();
    if (platform::CharacterCount(line) > clsMessageDb::kMaxMessageLength) platform::Raise(platform::err::Overflow);
    return line;
}

}  // namespace

clsMessageDb::clsMessageDb() = default;
clsMessageDb::~clsMessageDb() = default;

clsZTFileUtilities& clsMessageDb::Files() {
    if (!m_files) m_files = std::make_unique<clsZTFileUtilities>();
    return *m_files;
}

void clsMessageDb::LoadMessages(clsMessage& l_clsMessage) {
    clsMessages& messages = l_clsMessage.Messages();
    messages.RemoveAll();

    std::string path = l_clsMessage.DatabaseLocation();
    if (!Files().FileExists(path)) return;

    ReadReport report;
    LineInput file;  // the list file, one trimmed line at a time
    std::int16_t lineNumber = 0;
    std::string line;
    const auto named = [&] { return ListNamed(path, l_clsMessage); };
    const auto open = [&] { return report.Step([&] { file.Open(SplitListLines(ReadListFile(path))); }, named()); };
    // A read that fails leaves no line behind: the redirect line must not be taken for the first
    // line of an empty file it points to.
    const auto read = [&] {
        line.clear();
        return report.Step([&] { line = ReadMessageLine(file); }, LineOf(named(), lineNumber));
    };

    if (open() == Outcome::Stop) return;
    if (read() == Outcome::Stop) return;

    if (!line.empty() && line.front() == '=') {
        path = line.substr(1);
        file.Close();
        if (!IsListFile(path)) {
            Box("Cannot locate Messages file called \r\n" + path + "\r\nPlease validate file's Correctness");
            return;
        }
        if (open() == Outcome::Stop) return;
        if (read() == Outcome::Stop) return;
    }

    const auto take = [&] {
        return report.Step(
            [&] {
                const std::size_t slash = line.find('/');
                if (slash == std::string::npos) return;
                messages.Add(lineNumber, ReadMinutes(line.substr(0, slash)), line.substr(slash + 1));
            },
            LineOf(named(), lineNumber));
    };

    for (;;) {
        bool atEnd = true;
        if (report.Step([&] { atEnd = file.Eof(); }, named()) == Outcome::Stop) return;
        if (atEnd) break;
        if (take() == Outcome::Stop) return;
        if (lineNumber == std::numeric_limits<std::int16_t>::max()) {
            // Line numbers are 16 bits: a list ends at its 32768th line.
            report.Show(platform::err::Overflow, platform::StandardDescription(platform::err::Overflow),
                        LineOf(named(), lineNumber + 1));
            file.Close();
            return;
        }
        ++lineNumber;
        if (read() == Outcome::Stop) return;
    }
    // The last line read is taken once the end has been reached.
    (void)take();
    file.Close();
}

void clsMessageDb::SaveMessages(clsMessage& l_clsMessage) {
    const auto step = [](const std::function<void()>& f) {
        platform::RunStep(f, [](const platform::CaughtError& caught) {
            Box(std::to_string(caught.number) + "\n" + caught.description);
        });
    };
    std::vector<std::string> lines;
    for (const auto& message : l_clsMessage.Messages()) {
        step([&] {
            lines.push_back(platform::IntToText(message->PausedMinutes()) + "/" +
                            std::string(platform::TrimBlanks(message->MessageText())));
        });
    }
    // The file is replaced whole: the old list stays until the new one is completely written.
    step([&] { platform::WriteTextLinesAtomic(l_clsMessage.DatabaseLocation(), lines, true); });
}

}  // namespace orv
