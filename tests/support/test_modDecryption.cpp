/*
 * Tests the line scrambler of modDecryption. EncryptString and DecryptString move each
 * Windows-1252 code of a UTF-8 line by kScrambleShift modulo 256. Given a variable, they change it
 * in place and return the result; given a constant, they return a scrambled copy. A line longer
 * than 32,767 characters raises Overflow and is left unchanged. FromCodes and Codes convert
 * between code lists and UTF-8 text, so the tests can compare codes directly. Further tests cover
 * the scrambled root line, a write and read of a whole file, and sGetLeadingTag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "support/modDecryption.h"

namespace {

using namespace orv::modDecryption;

// The UTF-8 text of a run of Windows-1252 codes.
std::string FromCodes(const std::vector<int>& codes) {
    std::string bytes;
    // Each code from 0 to 255 becomes one byte; the conversion then turns bytes of 128 and above
    // into multi-byte UTF-8.
    for (int c : codes) bytes += static_cast<char>(static_cast<unsigned char>(c));
    return platform::Cp1252ToUtf8(bytes);
}

std::vector<int> Codes(const std::string& text) {
    std::vector<int> out;
    // The unsigned char cast makes codes above 127 come out as 128–255 rather than as negative
    // numbers.
    for (char c : platform::Utf8ToCp1252(text)) out.push_back(static_cast<unsigned char>(c));
    return out;
}

using fakes::ErrorOf;

TEST(LineScrambler, EmptyTextStaysEmpty) {
    std::string s;
    EXPECT_EQ(EncryptString(s), "");
    EXPECT_EQ(DecryptString(s), "");
}

TEST(LineScrambler, ShiftIsWithinTheAllowedRange) {
    // A shift of 0 or 256 would leave every line unchanged, since the shift is applied modulo 256.
    EXPECT_GE(kScrambleShift, 1);
    EXPECT_LE(kScrambleShift, 255);
}

TEST(LineScrambler, EveryByteValueMovesByTheShiftAndComesBack) {
    std::vector<int> all;
    for (int c = 0; c < 256; ++c) all.push_back(c);
    const std::string plain = FromCodes(all);

    std::string line = plain;
    EncryptString(line);
    const std::vector<int> scrambled = Codes(line);
    ASSERT_EQ(scrambled.size(), 256u);  // the length never changes
    // The expected codes wrap: with a shift of s, code 255 becomes (255 + s) % 256, which is s −
    // 1.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(scrambled[static_cast<std::size_t>(c)], (c + kScrambleShift) % 256) << c;

    DecryptString(line);
    EXPECT_EQ(line, plain);
}

TEST(LineScrambler, DecryptWrapsBelowZero) {
    std::string line = FromCodes({0, 1, 2, 255});
    DecryptString(line);
    // Unscrambling subtracts the shift and wraps instead of going negative: with a shift of s,
    // code 0 becomes 256 − s and code 255 becomes 255 − s.
    EXPECT_EQ(Codes(line), (std::vector<int>{256 - kScrambleShift, 257 - kScrambleShift, 258 - kScrambleShift,
                                             255 - kScrambleShift}));
}

TEST(LineScrambler, ChangesTheCallersVariableAndReturnsTheSameText) {
    std::string line = "<Id>12</Id>";
    const std::string result = EncryptString(line);
    EXPECT_EQ(result, line);
    EXPECT_NE(line, "<Id>12</Id>");
    const std::string back = DecryptString(line);
    EXPECT_EQ(line, "<Id>12</Id>");
    EXPECT_EQ(back, line);
}

TEST(LineScrambler, CopyingFormLeavesAConstantAlone) {
    const std::string plain = "<Caption>Zoë's day</Caption>";
    // Because the argument is const, the function returns a scrambled copy and leaves the constant
    // as it was.
    const std::string scrambled = EncryptString(plain);
    EXPECT_EQ(plain, "<Caption>Zoë's day</Caption>");
    EXPECT_EQ(DecryptString(scrambled), plain);
}

TEST(LineScrambler, ACharacterOutsideTheCodePageComesBackAsQuestionMark) {
    // U+263A has no Windows-1252 code, so the conversion stores it as '?', and '?' is what comes
    // back after unscrambling.
    std::string line = "a\xE2\x98\xBA" "b";  // U+263A
    EncryptString(line);
    DecryptString(line);
    EXPECT_EQ(line, "a?b");
}

TEST(LineScrambler, LongestLineRoundTripsAndOneMoreOverflowsUntouched) {
    std::string longest(32767, 'x');
    longest.front() = '<';
    longest.back() = '>';
    std::string line = longest;
    EncryptString(line);
    EXPECT_EQ(Codes(line).size(), 32767u);
    DecryptString(line);
    EXPECT_EQ(line, longest);

    std::string tooLong(32768, 'x');
    std::string copy = tooLong;
    // ErrorOf runs the lambda and returns the error it raised. The checks that follow show that a
    // refused line is not changed at all.
    EXPECT_EQ(ErrorOf([&] { EncryptString(copy); }), platform::err::Overflow);
    EXPECT_EQ(copy, tooLong);
    EXPECT_EQ(ErrorOf([&] { DecryptString(copy); }), platform::err::Overflow);
    EXPECT_EQ(copy, tooLong);

    // Characters are counted, not bytes: 32,767 two-byte characters still fit.
    std::string wide;
    // The string holds 32,767 characters in 65,534 bytes and is still accepted, because the limit
    // counts characters.
    for (int i = 0; i < 32767; ++i) wide += "\xC3\xA9";  // é
    std::string wideLine = wide;
    EncryptString(wideLine);
    DecryptString(wideLine);
    EXPECT_EQ(wideLine, wide);
}

TEST(LineScrambler, LineEndsAndBlanksCannotAppearWhereTheReadersWouldLoseThem) {
    // The first and last characters of every line must not become blanks (readers trim them).
    EXPECT_NE(Codes(EncryptString(std::string("<"))).front(), ' ');
    EXPECT_NE(Codes(EncryptString(std::string(">"))).front(), ' ');
    // No character a stored text can hold (tab and every code from the blank up) becomes CR or LF.
    std::vector<int> storable{9};
    for (int c = 32; c < 256; ++c) storable.push_back(c);
    // Other control codes may appear in the scrambled text; only CR and LF would split the line
    // when it is read back.
    for (int code : Codes(EncryptString(FromCodes(storable)))) {
        EXPECT_NE(code, '\r');
        EXPECT_NE(code, '\n');
    }
}

TEST(LineScrambler, RootLineTellsAGoodFileFromOneScrambledAnotherWay) {
    const std::string scrambled = RootLineScrambled();
    EXPECT_EQ(scrambled, EncryptString(std::string(kRootLine)));
    EXPECT_EQ(DecryptString(scrambled), "<OrvaneChronelle>");
    EXPECT_NE(scrambled, kRootLine);  // a plain file is not taken for a scrambled one
    // TrimBlanks leaves the scrambled root line unchanged, so trimming file readers still see it
    // exactly.
    EXPECT_EQ(std::string(platform::TrimBlanks(scrambled)), scrambled);
    // A file scrambled with any other shift has a different first line.
    for (int other = 1; other < 256; ++other) {
        if (other == kScrambleShift) continue;
        std::string bytes = kRootLine;
        // Each other shift is applied by hand; none may give the same first line, so checking the
        // root line rejects a file scrambled with a different shift.
        for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>((static_cast<unsigned char>(c) + other) % 256));
        EXPECT_NE(platform::Cp1252ToUtf8(bytes), scrambled) << other;
    }
}

TEST(LineScrambler, ScrambledLinesSurviveAFileRoundTrip) {
    const fakes::TempFolder dir{"orv-scrambler"};
    const auto file = dir.path() / "Record.QCD";

    // Every code a stored text can hold, including those that scramble to NUL and other controls.
    std::vector<int> codes{'<', 9};
    for (int c = 32; c < 256; ++c) codes.push_back(c);
    codes.push_back('>');
    const std::vector<std::string> plain{kRootLine, "<Countdown>", FromCodes(codes), "<Id>12</Id>", "</Countdown>",
                                         "</OrvaneChronelle>"};
    std::vector<std::string> scrambled;
    for (const auto& line : plain) scrambled.push_back(EncryptString(line));
    platform::WriteTextLinesAtomic(file, scrambled, false);

    const auto read = platform::ReadTextLines(file);
    ASSERT_EQ(read.size(), plain.size());
    // Each line read back is trimmed, as the program's readers trim it, before it is compared.
    EXPECT_EQ(std::string(platform::TrimBlanks(read[0])), RootLineScrambled());
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::string line(platform::TrimBlanks(read[i]));
        EXPECT_EQ(DecryptString(line), plain[i]) << i;
    }
}

struct LeadingTagCase {
    const char* line;
    const char* tag;
};

TEST(LeadingTag, TakesTheTextUpToTheFirstClosingBracket) {
    const LeadingTagCase cases[] = {
        {"<Id>12</Id>", "<Id>"},        {"</Token>", "</Token>"},     {"no bracket", ""},
        {"  <Id>12</Id>", "  <Id>"},    {"x>y", "x>"},                {"", ""},
        {"<Caption>Zoë</Caption>", "<Caption>"}, {"<OrvaneChronelle>", "<OrvaneChronelle>"},
    };
    // The result runs up to and including the first '>', keeps any leading blanks, and is empty
    // when the line has no '>'.
    for (const auto& c : cases) EXPECT_EQ(sGetLeadingTag(c.line), c.tag) << c.line;
}

TEST(LeadingTag, BracketBeyondCharacter32767Overflows) {
    // Here '>' is character 32,767, which is accepted; one more character before it raises
    // Overflow.
    const std::string atLimit = std::string(32766, 'a') + ">";
    EXPECT_EQ(sGetLeadingTag(atLimit), atLimit);
    const std::string beyond = std::string(32767, 'a') + ">";
    EXPECT_EQ(ErrorOf([&] { sGetLeadingTag(beyond); }), platform::err::Overflow);
    // Positions count characters: two-byte characters before the bracket count once each.
    std::string wide;
    // The '>' is character 32,767 but sits at byte 65,533, and it is accepted because positions
    // count characters.
    for (int i = 0; i < 32766; ++i) wide += "\xC3\xA9";
    wide += ">";
    EXPECT_EQ(sGetLeadingTag(wide), wide);
    // A long line without ">" is fine.
    EXPECT_EQ(sGetLeadingTag(std::string(40000, 'a')), "");
}

}  // namespace
