#include "support/modDecryption.h"

#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace orv::modDecryption {

namespace {

// Moves every Windows-1252 code of the line by `amount` within one byte. The length check comes
// first, so a line that is too long is left untouched.
std::string Shifted(const std::string& sLine, int amount) {
    std::string bytes = platform::Utf8ToCp1252(sLine);
    if (bytes.size() > kMaxLineLength) platform::Raise(platform::err::Overflow);
    const auto by = static_cast<unsigned char>((amount % 256 + 256) % 256);
    unsigned char seen = 0;  // every code's bits together
    for (char& c : bytes) {
        const auto code = static_cast<unsigned char>(static_cast<unsigned char>(c) + by);  // modulo 256
        seen = static_cast<unsigned char>(seen | code);
        c = static_cast<char>(code);
    }
    // Codes below 128 are their own UTF-8 form: the usual line needs no conversion back.
    if ((seen & 0x80) == 0) return bytes;
    return platform::Cp1252ToUtf8(bytes);
}

// Moves every byte by `amount` within one byte.
std::string ShiftBytes(std::string_view bytes, int amount) {
    std::string out(bytes);
    const auto by = static_cast<unsigned char>((amount % 256 + 256) % 256);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(c) + by));
    return out;
}

}  // namespace

void RequireLineLength(std::string_view plainLine) {
    if (platform::CharacterCount(plainLine) > kMaxLineLength) platform::Raise(platform::err::Overflow);
}

std::string ScrambledFileBytes(const std::vector<std::string>& plainLines) {
    std::string text;
    for (const std::string& line : plainLines) {
        RequireLineLength(line);
        platform::RequireUtf8Text(line);
        text += line;
        text += "\r\n";
    }
    const platform::TextEncoding encoding = platform::EncodingToWrite(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (const std::string& line : plainLines) {
        bytes += ShiftBytes(platform::EncodeText(line, encoding), kScrambleShift);
        bytes += "\r\n";
    }
    return bytes;
}

std::string UnscrambleBytes(std::string_view scrambled) { return ShiftBytes(scrambled, -kScrambleShift); }

platform::TextEncoding EncodingOfScrambledLines(const std::vector<std::string>& scrambledLines) {
    bool anyMultiByte = false;
    for (const std::string& line : scrambledLines) {
        bool multiByte = false;
        if (!platform::IsValidUtf8(UnscrambleBytes(line), &multiByte)) return platform::TextEncoding::Windows1252;
        anyMultiByte = anyMultiByte || multiByte;
    }
    return anyMultiByte ? platform::TextEncoding::Utf8 : platform::TextEncoding::Windows1252;
}

std::string DecryptLine(std::string_view scrambled, platform::TextEncoding encoding) {
    // No character takes more than four bytes: a longer line is refused before it is copied.
    if (scrambled.size() > kMostBytesPerCharacter * kMaxLineLength) platform::Raise(platform::err::Overflow);
    std::string plain = platform::DecodeText(UnscrambleBytes(scrambled), encoding);
    if (platform::CharacterCount(plain) > kMaxLineLength) platform::Raise(platform::err::Overflow);
    return plain;
}

std::string EncryptString(std::string& sLine) {
    sLine = Shifted(sLine, kScrambleShift);
    return sLine;
}

std::string EncryptString(const std::string& sLine) { return Shifted(sLine, kScrambleShift); }

std::string DecryptString(std::string& sLine) {
    sLine = Shifted(sLine, -kScrambleShift);
    return sLine;
}

std::string DecryptString(const std::string& sLine) { return Shifted(sLine, -kScrambleShift); }

std::string RootLineScrambled() { return EncryptString(std::string(kRootLine)); }

std::string sGetLeadingTag(const std::string& sLine) {
    const std::size_t pos = sLine.find('>');
    if (pos == std::string::npos) return {};
    // The position of the ">" counts characters, not bytes.
    if (platform::CharacterCount(std::string_view(sLine).substr(0, pos + 1)) > kMaxLineLength)
        platform::Raise(platform::err::Overflow);
    return sLine.substr(0, pos + 1);
}

}  // namespace orv::modDecryption
