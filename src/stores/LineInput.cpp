/*
 * Keeps a file's lines in memory and hands them out in order, each trimmed of blanks and decoded
 * by the encoding chosen at Open. Open must come first: until then, and after Close, Eof and both
 * reads fail with error 52, and reading beyond the last line fails with 62.
 */
#include "stores/LineInput.h"

#include <utility>

#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace orv {

void LineInput::Open(std::vector<std::string> lines) {
    // The whole file decides: valid UTF-8 with a multi-byte sequence somewhere is UTF-8.
    bool anyMultiByte = false;
    bool valid = true;
    for (const std::string& line : lines) {
        bool multiByte = false;
        // Once a line is invalid the rest go unchecked; the file is Windows-1252 either way, as it
        // is for plain ASCII.
        valid = valid && platform::IsValidUtf8(line, &multiByte);
        anyMultiByte = anyMultiByte || multiByte;
    }
    Open(std::move(lines), valid && anyMultiByte ? platform::TextEncoding::Utf8 : platform::TextEncoding::Windows1252);
}

void LineInput::Open(std::vector<std::string> lines, platform::TextEncoding encoding) {
    m_lines = std::move(lines);
    m_encoding = encoding;
    // A second Open starts again at the first line.
    m_next = 0;
    m_open = true;
}

bool LineInput::Eof() const {
    if (!m_open) throw platform::RunTimeError(platform::err::BadFileName);
    return m_next >= m_lines.size();
}

std::string LineInput::ReadLine() { return platform::DecodeText(ReadRawLine(), m_encoding); }

std::string LineInput::ReadRawLine() {
    if (!m_open) throw platform::RunTimeError(platform::err::BadFileName);
    if (m_next >= m_lines.size()) throw platform::RunTimeError(platform::err::InputPastEnd);
    return std::string(platform::TrimBlanks(m_lines[m_next++]));
}

// The lines stay until the next Open replaces them.
void LineInput::Close() { m_open = false; }

}  // namespace orv
