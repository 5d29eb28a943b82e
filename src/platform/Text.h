#pragma once
// Text helpers: the program's rule for text files, Windows-1252 <-> UTF-8, line splitting and
// line files.
//
// Text is UTF-8 in memory. Every text file the program writes or reads (the countdown record,
// State.ini, the language file, message lists, the window-position file, the names and title
// inside a template file) follows one rule:
// - Writing: Windows-1252 when every character of the whole file fits in it, so such a file is
//   byte for byte what older versions wrote and what older readers expect; otherwise the whole
//   file in UTF-8, so no character is ever lost.
// - Reading: a file (for a scrambled record file: its unscrambled text) that is valid UTF-8 and
//   holds at least one multi-byte sequence is UTF-8; anything else is Windows-1252.
// - The writer checks its own bytes: when the Windows-1252 form of a text would itself be valid
//   UTF-8 with a multi-byte sequence (a letter from "Â" to "ô" directly followed by one to three
//   of the bytes 80-BF, as in "Ã©", "×’" or "Ï»"), it would be read back as UTF-8, so such a
//   text is written in UTF-8 instead.
// A file written in UTF-8 always holds a multi-byte sequence (it has a character beyond ASCII),
// so it is always read back as UTF-8, and every text the writer is given as valid UTF-8 reads
// back exactly. Bytes that are not valid UTF-8 are not text: they cannot be written so that they
// read back, and the stores refuse them (see IsValidUtf8).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SafeWrite.h"

namespace platform {

enum class TextEncoding { Windows1252, Utf8 };

// Whether every character of the UTF-8 text has a Windows-1252 byte (false for text that is not
// valid UTF-8).
bool FitsWindows1252(std::string_view utf8);
// The encoding a file holding this whole text is written in.
TextEncoding EncodingToWrite(std::string_view utf8);
// The encoding a file of these bytes (its whole text) is read in.
TextEncoding EncodingOfBytes(std::string_view bytes);
// Valid UTF-8; `multiByte` (when given) tells whether it holds a sequence of two bytes or more.
bool IsValidUtf8(std::string_view bytes, bool* multiByte = nullptr);
// Throws RunTimeError 52 (bad file name) with a description that says so when the text is not
// valid UTF-8: such bytes (a file name's raw bytes, which Linux allows) cannot be written by the
// rule above so that they read back, and writing them would change how the rest of the file
// reads. Every store that writes text calls it before it writes anything.
void RequireUtf8Text(std::string_view text);
// The text as bytes of the encoding, and back. UTF-8 is passed through as it stands.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// A whole file's text by the rule above.
std::string EncodeTextFile(std::string_view utf8);
std::string DecodeTextFile(std::string_view bytes);

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// Windows-1252 for markup (HTML, XML) that declares that character set: a character outside it
// is written as a numeric character reference ("&#1070;"), so the declaration stays true.
std::string Utf8ToCp1252WithReferences(std::string_view utf8);
// The same for an XML 1.0 document, which must parse whatever the text holds: a character XML
// allows nowhere, not even as a reference (a control character other than tab, line feed and
// carriage return; U+FFFE, U+FFFF), is written as U+FFFD, and U+0080 to U+009F always as
// references, since an XML reader's Windows-1252 has no character for the five bytes that code
// page leaves undefined (81, 8D, 8F, 90, 9D).
std::string Utf8ToCp1252ForXml(std::string_view utf8);
// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t cp);
// The characters of a UTF-8 text: its bytes that do not continue a sequence.
std::size_t CharacterCount(std::string_view utf8);
// The text's first `most` characters (all of it when it holds no more), never cutting a sequence.
std::string_view FirstCharacters(std::string_view utf8, std::size_t most);

// Splits at CR LF, LF or CR. A final line end does not make an extra empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file as bytes. RunTimeError 53 when missing, 75 when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Reads a text file (by the rule above) as UTF-8 lines.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);

// Writes UTF-8 lines, each ended by CR LF, encoded by the rule above, replacing the file whole.
void WriteTextLinesAtomic(const std::filesystem::path& path, const std::vector<std::string>& lines,
                          bool flushToDisk = true);

// Case helpers for ASCII (the program's tags, keys and extensions).
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view s);  // blanks only, both ends (the run time's Trim)

// A bare file name (UTF-8): not empty, no "/", "\", ":" or control character (C0, DEL or C1),
// not "." or "..". Only such a name, joined to a folder, stays inside that folder.
bool IsBareFileName(std::string_view name);

// Looks a file up exactly first, then ignoring letter case in its folder. Returns the path
// found, or the path as given when there is none.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& path);

}  // namespace platform
