#pragma once
// The line scrambler of the record files (countdown record, window-position file) and the
// leading-tag helper of every line-per-tag reader.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace orv::modDecryption {

// Every character code of a line (its Windows-1252 byte) is moved up by this amount, modulo 256,
// when a line is scrambled, and back down when it is read. Three keeps the first and last
// characters of every line ("<", ">") off the blank, and the only codes that scramble to a line
// end are 7 (BEL, becomes LF) and 10 (LF itself, becomes CR): the record writer writes every
// control character of a value as a blank.
inline constexpr int kScrambleShift = 3;

// The longest line the scrambler takes (its length is a 16-bit signed number).
inline constexpr std::size_t kMaxLineLength = 32767;
// The most bytes a character takes in a record file (UTF-8; Windows-1252 takes one).
inline constexpr std::size_t kMostBytesPerCharacter = 4;

// Scrambles one line (without its line end) in place and returns the scrambled text. The text is
// taken as Windows-1252 (a character it cannot hold counts as "?"); the result is the UTF-8 form
// of the scrambled bytes, ready for platform::WriteTextLinesAtomic. Same number of characters.
// RunTimeError 6 (overflow), argument unchanged, for a line longer than 32,767 characters.
std::string EncryptString(std::string& sLine);
// Copying form for callers that keep the plain text.
std::string EncryptString(const std::string& sLine);

// The exact reverse of EncryptString, in place, with the same failure.
std::string DecryptString(std::string& sLine);
std::string DecryptString(const std::string& sLine);

// ---- Whole record files, by the text rule of platform/Text.h -----------------------------------
// A record file is written in Windows-1252 when every character of its plain text fits, else in
// UTF-8; either way every byte of a line is moved up by kScrambleShift. A reader unscrambles the
// bytes first and then decides the encoding on the unscrambled text.

// The bytes of a record file holding the plain lines, each scrambled and ended by CR LF.
// RunTimeError 6 for a line longer than 32,767 characters (nothing is built then).
std::string ScrambledFileBytes(const std::vector<std::string>& plainLines);
// RunTimeError 6 for a plain line longer than 32,767 characters.
void RequireLineLength(std::string_view plainLine);
// Unscrambles the bytes of one line (as read, without its line end).
std::string UnscrambleBytes(std::string_view scrambled);
// The encoding of a record file whose lines (as read, still scrambled) are given.
platform::TextEncoding EncodingOfScrambledLines(const std::vector<std::string>& scrambledLines);
// One line as read (still scrambled), unscrambled and decoded to UTF-8.
std::string DecryptLine(std::string_view scrambled, platform::TextEncoding encoding);

// The plain and the scrambled root line of a record file. A reader compares the first line read
// (trimmed of blanks) with RootLineScrambled() to tell a good file from one scrambled another way.
inline constexpr const char* kRootLine = "<OrvaneChronelle>";
std::string RootLineScrambled();

// The line's characters up to and including its first ">" ("" when there is none). Nothing is
// trimmed: "  <Id>12</Id>" gives "  <Id>". RunTimeError 6 when the first ">" lies beyond
// character 32,767.
std::string sGetLeadingTag(const std::string& sLine);

}  // namespace orv::modDecryption
