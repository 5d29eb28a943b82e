#pragma once
// A text file read one line at a time the way the run time's Line Input reads it: each line taken
// from Windows-1252 and trimmed of blanks. Reading from a file that is not open fails with the
// bad-file-number error (52), reading past its last line with "Input past end of file" (62).
#include <cstddef>
#include <string>
#include <vector>

namespace orv {

class LineInput {
public:
    // Opens the file whose lines (still in Windows-1252, without their line ends) are given. The
    // caller reads and splits the file first, so a file that fails to read leaves this one as
    // it was.
    void Open(std::vector<std::string> lines);
    bool Eof() const;
    // The next line, converted to UTF-8 and trimmed of blanks.
    std::string ReadLine();
    void Close();

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    bool m_open = false;
};

}  // namespace orv
