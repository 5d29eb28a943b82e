#include "stores/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "stores/LockedRead.h"

namespace orv::IniFile {

namespace {

// Everything below works on the file's text in UTF-8; the file is read and written by the text
// rule of platform/Text.h (Windows-1252 unless a character needs more).

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<Line> SplitKeepingEnds(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            std::size_t endLength = 1;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') endLength = 2;
            lines.push_back({std::string(bytes.substr(start, i - start)), std::string(bytes.substr(i, endLength))});
            i += endLength;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.push_back({std::string(bytes.substr(start)), ""});
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Letter case folded for the letters of Windows-1252, not only A to Z.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);  // Š Œ Ž
    if (c == 0x9F) return 0xFF;                                                           // Ÿ
    return c;
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Names compare with the letters of Windows-1252 folded; a name beyond Windows-1252 folds A to Z
// only.
bool SameName(std::string_view a, std::string_view b) {
    if (platform::FitsWindows1252(a) && platform::FitsWindows1252(b))
        return SameFolded(platform::Utf8ToCp1252(a), platform::Utf8ToCp1252(b));
    return platform::EqualsIgnoreCase(a, b);
}

// The text cut to at most `characters` characters (never inside a character's bytes).
void CutToCharacters(std::string& text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == characters) {
            text.resize(i);
            return;
        }
    }
}

// The section name of a "[name]" line (the text up to the last "]"), or nothing for any other
// line. A "[" line without a closing bracket is an ordinary key line.
std::optional<std::string_view> SectionName(std::string_view text) {
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    return t.substr(1, close - 1);
}

struct KeyLine {
    std::string_view name;
    std::optional<std::string_view> value;  // none for a line without "="
};

KeyLine ParseKey(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {Trim(text), std::nullopt};
    return {Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

struct Found {
    std::optional<std::size_t> section;  // index of the section's header line
    std::optional<std::size_t> key;      // index of the key's line
    std::size_t lastOfSection = 0;       // the last non-blank line of the section (its header at least)
};

Found Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found found;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i].text);
        if (name && SameName(*name, section)) break;
    }
    if (i == lines.size()) return found;
    found.section = i;
    found.lastOfSection = i;
    for (++i; i < lines.size(); ++i) {
        if (SectionName(lines[i].text)) break;
        if (Trim(lines[i].text).empty()) continue;
        found.lastOfSection = i;
        const KeyLine k = ParseKey(lines[i].text);
        if (!found.key && SameName(k.name, key)) found.key = i;
    }
    return found;
}

std::string StripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return std::string(v);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The system's words for why the file failed: its own error where it gave one, "Is a directory"
// for a folder in the file's place, else the run time's text for the number.
std::string ReasonOf(const platform::RunTimeError& e, const std::filesystem::path& file) {
    if (const auto* fileError = dynamic_cast<const platform::FileError*>(&e); fileError && fileError->SystemError() != 0)
        return std::strerror(fileError->SystemError());
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    return platform::StandardDescription(e.Number());
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t bufferSize, const std::filesystem::path& file) {
    if (bufferSize == 0) return {};
    std::string value = std::string(TrimRight(defaultValue));
    std::string text;
    bool readable = true;
    try {
        text = platform::DecodeTextFile(LockedRead::ReadFileShared(file));
    } catch (const std::exception&) {
        readable = false;
    }
    if (readable) {
        const std::vector<Line> lines = SplitKeepingEnds(text);
        const Found found = Find(lines, Trim(section), Trim(key));
        if (found.key) {
            const KeyLine k = ParseKey(lines[*found.key].text);
            if (k.value) value = StripQuotes(*k.value);
        }
    }
    CutToCharacters(value, bufferSize - 1);
    return value;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
    std::string unused;
    return WritePrivateProfileString(section, key, value, file, unused);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file, std::string& fileProblem) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    // Bytes that are not UTF-8 text cannot be stored so that they read back, and the file they
    // stood in would no longer read as UTF-8, changing every other key's text.
    if (!platform::IsValidUtf8(section) || !platform::IsValidUtf8(key) || !platform::IsValidUtf8(value)) return false;
    const std::string sectionBytes = std::string(Trim(section));
    const std::string keyBytes = std::string(Trim(key));
    if (keyBytes.empty() || keyBytes.find('=') != std::string::npos) return false;
    // The value is stored without its leading blanks, as the profile functions store it.
    const std::string valueBytes = std::string(TrimLeft(value));

    std::string bytes;
    try {
        bytes = platform::DecodeTextFile(LockedRead::ReadFileShared(file));
    } catch (const platform::RunTimeError& e) {
        // Only a missing file starts empty; a file that is there but cannot be read is never
        // replaced by one that lacks its other keys.
        if (e.Number() != platform::err::FileNotFound) {
            fileProblem = ReasonOf(e, file);
            return false;
        }
    } catch (const std::exception& e) {
        fileProblem = e.what();
        return false;
    }

    std::vector<Line> lines = SplitKeepingEnds(bytes);
    const Found found = Find(lines, sectionBytes, keyBytes);
    const auto endLastLine = [&](std::size_t index) {
        if (lines[index].end.empty()) lines[index].end = "\r\n";
    };

    if (found.key) {
        Line& line = lines[*found.key];
        const std::size_t equals = line.text.find('=');
        const std::string prefix = equals == std::string::npos ? std::string(TrimRight(line.text)) + "="
                                                               : line.text.substr(0, equals + 1);
        const std::string newText = prefix + valueBytes;
        if (newText == line.text) return true;  // nothing changes
        line.text = newText;
    } else if (found.section) {
        endLastLine(found.lastOfSection);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.lastOfSection + 1),
                     Line{keyBytes + "=" + valueBytes, "\r\n"});
    } else {
        if (!lines.empty()) {
            endLastLine(lines.size() - 1);
            if (!Trim(lines.back().text).empty()) lines.push_back({"", "\r\n"});
        }
        lines.push_back({"[" + sectionBytes + "]", "\r\n"});
        lines.push_back({keyBytes + "=" + valueBytes, "\r\n"});
    }

    std::string out;
    out.reserve(bytes.size() + valueBytes.size() + keyBytes.size() + sectionBytes.size() + 16);
    for (const Line& line : lines) {
        out += line.text;
        out += line.end;
    }
    try {
        platform::WriteFileAtomic(file, platform::EncodeTextFile(out), true);
    } catch (const platform::RunTimeError& e) {
        fileProblem = ReasonOf(e, file);
        return false;
    } catch (const std::exception& e) {
        fileProblem = e.what();
        return false;
    }
    return true;
}

}  // namespace orv::IniFile
