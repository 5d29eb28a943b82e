#include "support/clsStringUtilities.h"

#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace orv {

namespace {

constexpr std::size_t kMaxChars = 32767;  // the 16-bit positions and counters of these members
constexpr const char* kSettingsApp = "The Chronelle";

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharCount(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Byte offset of character `index` (counted from 0); the size of the text when beyond its end.
std::size_t ByteOffset(const std::string& s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        if (chars == index) return i;
        ++chars;
    }
    return s.size();
}

void CheckLength(const std::string& s) {
    if (CharCount(s) > kMaxChars) platform::Raise(platform::err::Overflow);
}

// Letters are the codes 65-90 and 97-122; every other Windows-1252 code is a non-letter.
bool IsNonLetter(char c) {
    const int code = static_cast<unsigned char>(c);
    return !((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'));
}

struct Reference {
    const char* text;
    char character;
};
constexpr Reference kReferences[] = {
    {"&amp;", '&'}, {"&gt;", '>'}, {"&lt;", '<'}, {"&quot;", '"'}, {"&apos;", '\''},
};

std::string Decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const Reference& r : kReferences) {
                const std::string_view ref(r.text);
                if (s.compare(i, ref.size(), ref) == 0) {
                    out += r.character;
                    i += ref.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}

}  // namespace

std::string clsStringUtilities::ConvertToAsc(const std::string& sNewValue) {
    m_sKestrinString = sNewValue;
    std::string out;
    for (char c : platform::Utf8ToCp1252(sNewValue)) out += std::to_string(static_cast<unsigned char>(c));
    return out;
}

std::string clsStringUtilities::ConvertToChr(const std::string& sNewValue) {
    m_sKestrinString = sNewValue;
    std::string codes;
    for (char c : platform::Utf8ToCp1252(sNewValue)) {
        if (c < '0' || c > '9') platform::Raise(platform::err::TypeMismatch);
        codes += static_cast<char>(c - '0');
    }
    return platform::Cp1252ToUtf8(codes);
}

std::string clsStringUtilities::UnQuoteString(const std::string& sNewValue) {
    m_sKestrinString = sNewValue;
    std::string s(platform::TrimBlanks(sNewValue));
    if (!s.empty() && s.front() == '"' && s.back() == '"') {
        // The inner text is Mid(s, 2, Len(s) - 2): a lone quote asks for a length of -1.
        if (s.size() < 2) platform::Raise(platform::err::InvalidArgument);
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

std::int16_t clsStringUtilities::CountCRLF(const std::string& sNewValue) {
    m_sKestrinString = sNewValue;
    CheckLength(sNewValue);
    std::int16_t lines = 1;
    for (std::size_t pos = sNewValue.find("\r\n"); pos != std::string::npos; pos = sNewValue.find("\r\n", pos + 2))
        ++lines;
    return lines;
}

std::int16_t clsStringUtilities::iSlashCount(const std::string& sString) {
    m_sKestrinString = sString;
    CheckLength(sString);
    std::int16_t count = 0;
    for (char c : sString)
        if (c == '\\') ++count;
    return count;
}

std::string clsStringUtilities::sStripToken(std::string& sToken) {
    m_sKestrinString = sToken;
    // Works on whole characters, so the characters that stay are kept as they are. Only the
    // ASCII letters are letters: every other character has a Windows-1252 code from 128 up, or
    // none at all (it would read as "?").
    std::string s = sToken;
    const auto firstLength = [&s] {
        std::size_t n = 1;
        while (n < s.size() && IsContinuation(s[n])) ++n;
        return n;
    };
    const auto lastStart = [&s] {
        std::size_t i = s.size() - 1;
        while (i > 0 && IsContinuation(s[i])) --i;
        return i;
    };
    // Each pass drops a leading non-letter and then a trailing one; the pass that finds a letter
    // in front still drops one trailing non-letter and ends the loop.
    while (!s.empty()) {
        const bool leadingNonLetter = IsNonLetter(s.front());
        if (leadingNonLetter) s.erase(0, firstLength());
        if (!s.empty() && IsNonLetter(s[lastStart()])) s.erase(lastStart());
        if (!leadingNonLetter) break;
    }
    sToken = s;
    return sToken;
}

std::string clsStringUtilities::StringFromBuffer(const std::string& Buffer) {
    m_sKestrinString = Buffer;
    return Buffer.substr(0, Buffer.find('\0'));
}

std::string clsStringUtilities::StripXML(const std::string& sXMLTag, const std::string& sValue) {
    m_sKestrinString = sXMLTag;
    // Only the lengths of "<tag>" and "</tag>" count, in characters.
    const std::size_t tagChars = CharCount(sXMLTag);
    const std::size_t openingChars = tagChars + 2;
    const std::size_t closingChars = tagChars + 3;
    const std::size_t valueChars = CharCount(sValue);
    if (valueChars < openingChars + closingChars) platform::Raise(platform::err::InvalidArgument);
    const std::size_t endChars = valueChars - closingChars;  // the character after the content
    // A line of single-byte characters (the usual one) is cut at the character positions as they are.
    if (valueChars == sValue.size()) return sValue.substr(openingChars, endChars - openingChars);
    const std::size_t first = ByteOffset(sValue, openingChars);
    const std::size_t last = ByteOffset(sValue, endChars);
    return sValue.substr(first, last - first);
}

std::string clsStringUtilities::sGetTag(const std::string& sString) {
    m_sKestrinString = sString;
    CheckLength(sString);
    if (sString.empty() || sString.front() != '<') return {};
    const std::size_t pos = sString.find('>');
    return pos == std::string::npos ? sString : sString.substr(0, pos + 1);
}

void clsStringUtilities::DeleteIniString(const std::string& sAppTitle, const std::string& vsItem,
                                         const std::string& sKey) {
    const auto label = platform::ErrorLabel::None();
    // Storing first makes sure the key exists, so the delete never fails on a missing key.
    platform::Guarded(label, [&] { platform::userSettings().Save(kSettingsApp, sAppTitle, vsItem, sKey); });
    platform::Guarded(label, [&] { platform::userSettings().Delete(kSettingsApp, sAppTitle, vsItem); });
    m_sKestrinString = sKey;
}

std::string clsStringUtilities::MakeXMLable(const std::string& sString) {
    CheckLength(sString);
    std::string out;
    out.reserve(sString.size());
    for (char c : sString) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '>': out += "&gt;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string clsStringUtilities::UnMakeXMLable(std::string& sString) {
    platform::Guarded(platform::ErrorLabel::None(), [&] { sString = Decode(sString); });
    return sString;
}

std::string clsStringUtilities::UnMakeXMLable(const std::string& sString) {
    std::string copy = sString;
    return UnMakeXMLable(copy);
}

}  // namespace orv
