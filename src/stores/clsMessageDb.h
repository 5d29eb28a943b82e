#pragma once
// Reads a message list file (.qmf) into a rotation's list and writes a list back.
//
// The file: text by the rule of platform/Text.h (Windows-1252 unless a character needs UTF-8),
// lines ended by CR LF (a lone CR ends a line too, a lone LF does not), each line trimmed of
// blanks. When the first line begins with "=", the rest of it is the
// path of the file that holds the list. A line with "/" is a message: the minutes before the
// first "/", the text after it. Every line has a number from 0, skipped lines included; a
// message's number is its line's.
//
// A list is read within a budget of its own: a file of at most kMaxListBytes (the list itself,
// and a file a redirect line names) and messages of at most kMaxMessageLength characters. A
// larger file is not read at all: the list stays empty and the box reports an overflow, naming
// the list. A longer line is passed over, its box naming the line, and reading goes on.
//
// A reading shows at most one box: its first failure, naming the file and the line. A list
// unpacked from a template file (clsMessage::TemplateFileName set) is named as that member of
// that template, the file the user knows; a file that a redirect line names, by its path.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orv {

class clsMessage;
class clsZTFileUtilities;

class clsMessageDb {
public:
    clsMessageDb();
    ~clsMessageDb();
    clsMessageDb(const clsMessageDb&) = delete;
    clsMessageDb& operator=(const clsMessageDb&) = delete;

    // Empties l_clsMessage.Messages, then reads the file of l_clsMessage.DatabaseLocation into it.
    void LoadMessages(clsMessage& l_clsMessage);
    // Writes l_clsMessage.Messages to the file of l_clsMessage.DatabaseLocation, replacing it.
    void SaveMessages(clsMessage& l_clsMessage);

    // The largest list file read, and the largest a redirect line is followed to: 32,768 lines
    // (the most a list holds) of 30 characters.
    static constexpr std::uintmax_t kMaxListBytes = 1024 * 1024;
    // The longest message, in characters: as long as a caption of the countdown record may be.
    static constexpr std::size_t kMaxMessageLength = 32767;

private:
    clsZTFileUtilities& Files();
    std::unique_ptr<clsZTFileUtilities> m_files;
};

}  // namespace orv
