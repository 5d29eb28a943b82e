#pragma once
// Initialisation (profile) files read and written by the rules of the Windows profile-string
// functions, one key per call:
// - "[section]" lines open a section; "key=value" lines inside it hold the keys. Section and key
//   names compare without regard to letter case, and the first matching section (and the first
//   matching key in it) is the one used.
// - Names and values are trimmed of blanks and tabs at both ends; a value enclosed in a matching
//   pair of single or double quotes is read without them.
// - A missing file, section or key reads as the default (trailing blanks removed); a key present
//   with an empty value reads as the empty text.
// - A write keeps every other line of the file as it stood, and creates the file, the section and
//   the key when they are missing. The file is replaced whole through a temporary file and a
//   rename, so a reader in another process sees either the old or the new file, never half of it.
// Texts are UTF-8 in memory; on disk the file follows the text rule of platform/Text.h (Windows-1252
// when every character fits, else UTF-8).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv::IniFile {

// The value of `key` in `section`, or `defaultValue`, cut to bufferSize - 1 characters as the
// caller's buffer of bufferSize characters would hold it (nothing for a buffer size of 0).
// Never fails: a file that cannot be read (or is no regular file) counts as missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// Stores `value` under `key` in `section`. False when nothing could be stored: the folder is
// missing, the file cannot be read or replaced, a name or the value holds a line break (which
// would add lines of its own to the file) or is not valid UTF-8 (which could not be read back);
// the old file then stays as it was.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);
// The same; when nothing could be stored because of the file itself (it is a folder, cannot be
// read, or cannot be replaced), `fileProblem` gets the system's reason ("Is a directory",
// "Permission denied", "No space left on device"); otherwise it is left as it was.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file, std::string& fileProblem);

}  // namespace orv::IniFile
