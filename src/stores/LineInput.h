#pragma once
// A text file read one line at a time the way the run time's Line Input reads it: each line
// decoded by the text rule of platform/Text.h (decided on the whole file) and trimmed of blanks. Reading from a file that is not open fails with the
// bad-file-number error (52), reading past its last line with "Input past end of file" (62).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace orv {

class LineInput {
public:
    // Opens the file whose lines (as bytes, without their line ends) are given; their encoding is
    // decided on all of them, or given. The caller reads and splits the file first, so a file that
    // fails to read leaves this one as it was.
    void Open(std::vector<std::string> lines);
    void Open(std::vector<std::string> lines, platform::TextEncoding encoding);
    bool Eof() const;
    // The next line, converted to UTF-8 and trimmed of blanks.
    std::string ReadLine();
    // The next line's bytes as they are in the file, trimmed of blanks.
    std::string ReadRawLine();
    void Close();

private:
    std::vector<std::string> m_lines;
    platform::TextEncoding m_encoding = platform::TextEncoding::Windows1252;
    std::size_t m_next = 0;
    bool m_open = false;
};

}  // namespace orv
