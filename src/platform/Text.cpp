#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Unicode code points of the bytes 0x80..0x9F in Windows-1252. The five bytes the code page leaves
// undefined map to the C1 control of the same number, so every byte survives a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Decodes one UTF-8 sequence at pos; a malformed one yields U+FFFD and moves on by one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The length of the text's leading run of ASCII bytes (codes below 128), which read the same in
// UTF-8 and in Windows-1252. Eight bytes are tested at a time.
std::size_t AsciiPrefix(std::string_view s) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t block = 0;
        std::memcpy(&block, s.data() + i, 8);
        if ((block & kHighBits) != 0) break;
    }
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0x80) == 0) ++i;
    return i;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes, bool* multiByte) {
    bool multi = false;
    std::size_t pos = AsciiPrefix(bytes);
    while (pos < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[pos]);
        if (b0 < 0x80) {
            ++pos;
            continue;
        }
        // A malformed sequence decodes to U+FFFD and moves on by one byte; a real U+FFFD is
        // three bytes long.
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(bytes, pos);
        if (cp == 0xFFFD && pos - start != 3) return false;
        multi = true;
    }
    if (multiByte != nullptr) *multiByte = multi;
    return true;
}

void RequireUtf8Text(std::string_view text) {
    if (IsValidUtf8(text)) return;
    // The text is shown with its stray bytes read as Windows-1252, so the user can tell which
    // name it is.
    throw RunTimeError(err::BadFileName, "\"" + Cp1252ToUtf8(text) +
                                             "\" holds bytes that are not UTF-8 text, so it cannot be stored. "
                                             "Rename the file (or its folder) with plain letters and try again.");
}

bool FitsWindows1252(std::string_view utf8) {
    std::size_t pos = AsciiPrefix(utf8);
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) continue;
        if (cp == 0xFFFD && pos - start != 3) return false;  // not UTF-8 at all
        bool found = false;
        for (char32_t high : kHigh) found = found || high == cp;
        if (!found) return false;
    }
    return true;
}

TextEncoding EncodingToWrite(std::string_view utf8) {
    if (!FitsWindows1252(utf8)) return TextEncoding::Utf8;
    // Windows-1252 bytes that happen to make valid UTF-8 ("\xD7\x92" for "×’") would be read
    // back as UTF-8: such a text is written in UTF-8, which reads back as it was.
    return EncodingOfBytes(Utf8ToCp1252(utf8)) == TextEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

TextEncoding EncodingOfBytes(std::string_view bytes) {
    bool multi = false;
    return IsValidUtf8(bytes, &multi) && multi ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? std::string(utf8) : Utf8ToCp1252(utf8);
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? std::string(bytes) : Cp1252ToUtf8(bytes);
}


std::string DecodeTextFile(std::string_view bytes) { return DecodeText(bytes, EncodingOfBytes(bytes)); }

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// The Windows-1252 byte of a code point, or nothing when the code page has none for it.
std::optional<char> Cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(cp));
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// A numeric character reference: "&#1070;".
void AppendReference(std::string& out, char32_t cp) {
    out.append("&#").append(std::to_string(static_cast<std::uint32_t>(cp))).append(";");
}

// A character XML 1.0 allows in a document (its production Char).
bool IsXmlCharacter(char32_t cp) {
    if (cp < 0x20) return cp == u'\t' || cp == u'\n' || cp == u'\r';
    return cp != 0xFFFE && cp != 0xFFFF;  // the decoder gives no surrogate and nothing past U+10FFFF
}

// Encodes UTF-8 in Windows-1252, handing each character without a byte to `missing`, which
// appends what stands for it and returns false to give up.
template <typename Missing>
bool EncodeCp1252(std::string_view utf8, std::string& out, Missing missing) {
    // The ASCII part (often all of it) is copied as it stands.
    std::size_t pos = AsciiPrefix(utf8);
    out.assign(utf8.substr(0, pos));
    if (pos == utf8.size()) return true;
    out.reserve(utf8.size());
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        if (const auto b = Cp1252Byte(cp)) {
            out += *b;
        } else if (!missing(out, cp)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    EncodeCp1252(utf8, out, [](std::string& o, char32_t) {
        o += '?';
        return true;
    });
    return out;
}

std::string EncodeTextFile(std::string_view utf8) {
    std::string out;
    if (!EncodeCp1252(utf8, out, [](std::string&, char32_t) { return false; }) ||
        EncodingOfBytes(out) == TextEncoding::Utf8)
        out.assign(utf8);  // beyond Windows-1252, or Windows-1252 bytes that would read as UTF-8
    return out;
}

std::string Utf8ToCp1252WithReferences(std::string_view utf8) {
    std::string out;
    EncodeCp1252(utf8, out, [](std::string& o, char32_t cp) {
        AppendReference(o, cp);
        return true;
    });
    return out;
}

std::string Utf8ToCp1252ForXml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (!IsXmlCharacter(cp)) cp = 0xFFFD;
        const std::optional<char> byte = cp >= 0x80 && cp < 0xA0 ? std::nullopt : Cp1252Byte(cp);
        if (byte) {
            out += *byte;
        } else {
            AppendReference(out, cp);
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    // The ASCII part (often all of it) is copied as it stands.
    const std::size_t ascii = AsciiPrefix(bytes);
    std::string out(bytes.substr(0, ascii));
    if (ascii == bytes.size()) return out;
    out.reserve(bytes.size() + (bytes.size() - ascii));
    for (char c : bytes.substr(ascii)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            AppendUtf8(out, kHigh[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

namespace {
bool ContinuesSequence(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) count += ContinuesSequence(c) ? 0 : 1;
    return count;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t most) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (ContinuesSequence(utf8[i])) continue;
        if (characters == most) return utf8.substr(0, i);
        ++characters;
    }
    return utf8;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string ReadFileBytes(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        throw RunTimeError(err::FileNotFound);
    }
    if (fs::is_directory(status)) throw RunTimeError(err::PathFileAccess);
    // Never waits in the open, and reads only a regular file (a FIFO, a device or a socket of that
    // name is refused as a folder is); another user's link is not followed.
    const int fd = OpenForReading(path);
    if (fd < 0) {
        const int error = errno;
        if (error == EISDIR || error == EINVAL) throw RunTimeError(err::PathFileAccess);
        RaiseSystemError(error, path);
    }
    // The file's size sets the buffer, one byte more so that the second read sees the end; a file
    // that grows meanwhile grows it as it goes.
    std::size_t capacity = 64 * 1024;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    std::string bytes(capacity, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(2 * size);
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileError(err::PathFileAccess, error);
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

std::vector<std::string> ReadTextLines(const fs::path& path) {
    return SplitLines(DecodeTextFile(ReadFileBytes(path)));
}

void WriteTextLinesAtomic(const fs::path& path, const std::vector<std::string>& lines, bool flushToDisk) {
    std::string text;
    for (const auto& line : lines) {
        RequireUtf8Text(line);
        text += line;
        text += "\r\n";
    }
    WriteFileAtomic(path, EncodeTextFile(text), flushToDisk);
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
        // U+0080..U+009F, the C1 controls, in UTF-8.
        if (c == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return false;
        }
    }
    return true;
}

fs::path FindFileIgnoringCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    // Walk the path a part at a time, taking each missing part from its folder ignoring case.
    fs::path found;
    for (const auto& part : path) {
        const fs::path candidate = found / part;
        if (part.has_root_path() || part == "." || part == ".." || fs::exists(candidate, ec)) {
            found = candidate;
            continue;
        }
        const fs::path folder = found.empty() ? fs::path(".") : found;
        const std::string wanted = part.string();
        std::string match;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (EqualsIgnoreCase(name, wanted) && (match.empty() || name < match)) match = name;
        }
        if (match.empty()) return path;
        found /= match;
    }
    return found;
}

}  // namespace platform
