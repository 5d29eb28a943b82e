#pragma once
// Text helpers: Windows-1252 <-> UTF-8, line splitting and line files.
// Files are read and written in Windows-1252; a character it cannot encode is written as "?".
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SafeWrite.h"

namespace platform {

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t cp);

// Splits at CR LF, LF or CR. A final line end does not make an extra empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file as bytes. RunTimeError 53 when missing, 75 when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Reads a Windows-1252 text file as UTF-8 lines.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);

// Encodes UTF-8 lines in Windows-1252, each ended by CR LF, and replaces the file whole.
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
