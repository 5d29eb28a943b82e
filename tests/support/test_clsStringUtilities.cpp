/*
 * These tests check the text helpers of clsStringUtilities through their results alone, with no
 * files involved. One case covers DeleteIniString, whose deletions land in the fake user settings.
 * Several helpers store their last argument, and KestrinString reads it back. Inputs of 32768
 * characters or more fail with Overflow, so each limit test pairs 32767 with 32768. Failures come
 * back as error numbers through ErrorOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "support/clsStringUtilities.h"

namespace {

using orv::clsStringUtilities;

using fakes::ErrorOf;

// One StripXML case: the tag name passed in, the whole line, and the value expected back.
struct StripCase {
    const char* tag;
    const char* line;
    const char* value;
};

// StripXML drops length(tag)+2 characters from the front and length(tag)+3 from the back without
// comparing them. For "Id" and "<Id>12</Id>  " (13 characters) it keeps 13-4-5 = 4 characters from
// index 4, giving "12</". Lengths are counted in characters, so "Zoë €" survives whole.
TEST(StringUtilities, StripXMLCutsByTheTagLengthsAlone) {
    const StripCase cases[] = {
        {"Id", "<Id>12</Id>", "12"},
        {"Id", "<Id></Id>", ""},
        {"Id", "<Id>12</Id>  ", "12</"},           // blanks after the closing tag shift the cut
        {"Id", "<Xy>12</Xy>", "12"},               // the actual tags are not compared
        {"Caption", "<Caption>a &amp; b</Caption>", "a &amp; b"},  // nothing decoded
        {"Name", "<Name>Zoë €</Name>", "Zoë €"},   // characters, not bytes
        {"Id", "<Id>é</Id>", "é"},
    };
    clsStringUtilities su;
    for (const auto& c : cases) {
        EXPECT_EQ(su.StripXML(c.tag, c.line), c.value) << c.line;
        // Every call stores the tag it was given, and KestrinString reads that back.
        EXPECT_EQ(su.KestrinString(), c.tag);
    }
}

// A line shorter than both tags together gives a negative length and fails with InvalidArgument.
// For example, "<Id>" has 4 characters against 4+5 needed.
TEST(StringUtilities, StripXMLOfALineShorterThanItsTagsFailsWithInvalidArgument) {
    clsStringUtilities su;
    EXPECT_EQ(ErrorOf([&] { su.StripXML("Id", "<Id>"); }), platform::err::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { su.StripXML("Id", ""); }), platform::err::InvalidArgument);
}

// sGetTag returns the line up to and including its first '>', but only when the line starts with
// '<'. With no '>', the whole line comes back ("<Id"), and any other start gives "".
TEST(StringUtilities, GetTag) {
    const std::pair<const char*, const char*> cases[] = {
        {"Id>", ""}, {"<Id", "<Id"}, {"<Id>x", "<Id>"}, {"", ""}, {" <Id>", ""}, {"<a><b>", "<a>"},
    };
    clsStringUtilities su;
    for (const auto& [in, out] : cases) EXPECT_EQ(su.sGetTag(in), out) << in;
    EXPECT_EQ(ErrorOf([&] { su.sGetTag(std::string(32768, '<')); }), platform::err::Overflow);
}

// Each of < > & " ' becomes its named reference in a single pass. The '&' of an existing "&lt;" is
// escaped again, and non-ASCII characters pass unchanged.
TEST(StringUtilities, MakeXMLableEscapesTheFiveCharacters) {
    clsStringUtilities su;
    EXPECT_EQ(su.MakeXMLable("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(su.MakeXMLable("it's > that"), "it&apos;s &gt; that");
    EXPECT_EQ(su.MakeXMLable(""), "");
    EXPECT_EQ(su.MakeXMLable("&lt;"), "&amp;lt;");  // an existing reference is escaped again
    EXPECT_EQ(su.MakeXMLable("Zoë €"), "Zoë €");
    EXPECT_EQ(ErrorOf([&] { su.MakeXMLable(std::string(32768, 'a')); }), platform::err::Overflow);
    EXPECT_EQ(su.MakeXMLable(std::string(32767, 'a')).size(), 32767u);
}

// Some texts already hold references or stray ampersands, so the round trip only works if decoding
// undoes exactly one escaping pass.
TEST(StringUtilities, UnMakeXMLableIsTheExactInverse) {
    const char* texts[] = {"", "plain", "a<b & \"c\"", "&lt;", "&amp;", "&amp;gt;", "'quoted'", "<<>>&&",
                           "Zoë & € < 5", "&;&&amp"};
    clsStringUtilities su;
    for (const char* t : texts) EXPECT_EQ(su.UnMakeXMLable(su.MakeXMLable(t)), t) << t;
}

// Only the five lowercase named references with their semicolon are decoded. Upper case, numeric
// references, a bare "&" and an unterminated "&amp" stay literal, and "&amp;lt;" decodes once, to
// "&lt;".
TEST(StringUtilities, UnMakeXMLableDecodesOnceAndOnlyTheFiveReferences) {
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;lt;", "&lt;"}, {"&amp;amp;", "&amp;"}, {"&AMP;", "&AMP;"}, {"&#60;", "&#60;"},
        {"a &b c", "a &b c"}, {"&gt;&lt;&quot;&apos;&amp;", "><\"'&"}, {"&", "&"}, {"&amp", "&amp"},
    };
    clsStringUtilities su;
    // Each input is passed as a fresh std::string, because UnMakeXMLable rewrites the string it is
    // given.
    for (const auto& [in, out] : cases) EXPECT_EQ(su.UnMakeXMLable(std::string(in)), out) << in;
}

TEST(StringUtilities, UnMakeXMLableDecodesTheCallersTextInPlace) {
    clsStringUtilities su;
    std::string text = "a &lt; b";
    const std::string result = su.UnMakeXMLable(text);
    EXPECT_EQ(text, "a < b");
    EXPECT_EQ(result, "a < b");
}

// StringFromBuffer keeps everything before the first NUL. A buffer that starts with NUL gives "",
// and one without NUL comes back whole.
TEST(StringUtilities, StringFromBuffer) {
    clsStringUtilities su;
    EXPECT_EQ(su.StringFromBuffer("no nul"), "no nul");
    EXPECT_EQ(su.StringFromBuffer(std::string("\0abc", 4)), "");
    EXPECT_EQ(su.StringFromBuffer(std::string("C:\\WINDOWS\0\0\0", 13)), "C:\\WINDOWS");
}

TEST(StringUtilities, DeleteIniStringLeavesTheKeyAbsent) {
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    auto& settings = services.userSettings;
    // The first part of the key is the program's own section name, which DeleteIniString supplies
    // itself.
    settings.values[{"The Chronelle", "Options", "Existing"}] = "1";

    clsStringUtilities su;
    // The third argument is not part of the deleted key, but it is what KestrinString holds
    // afterwards; the last call leaves "y".
    su.DeleteIniString("Options", "Existing", "x");
    su.DeleteIniString("Options", "Missing", "y");

    // The missing key is deleted and recorded as well: two deletions are logged, no message box
    // appears, and the store ends empty.
    EXPECT_TRUE(settings.values.empty());
    ASSERT_EQ(settings.deleted.size(), 2u);
    EXPECT_EQ(settings.deleted[0], std::make_tuple(std::string("The Chronelle"), std::string("Options"),
                                                   std::string("Existing")));
    EXPECT_EQ(su.KestrinString(), "y");
    EXPECT_TRUE(notifier.boxes.empty());
}

// ConvertToAsc joins the decimal code of each character with no separator, so "AB" gives
// "65"+"66". ConvertToChr works one digit at a time instead, so "65" gives the bytes 6 and 5, not
// 'A'. A non-digit makes ConvertToChr fail with TypeMismatch.
TEST(StringUtilities, ConvertToAscAndChr) {
    clsStringUtilities su;
    EXPECT_EQ(su.ConvertToAsc("AB"), "6566");
    EXPECT_EQ(su.ConvertToAsc("é€"), "233128");  // Windows-1252 codes
    EXPECT_EQ(su.ConvertToAsc(""), "");
    EXPECT_EQ(su.ConvertToChr("65"), std::string("\x06\x05"));
    EXPECT_EQ(su.KestrinString(), "65");
    EXPECT_EQ(ErrorOf([&] { su.ConvertToChr("6a"); }), platform::err::TypeMismatch);
}

// Blanks are trimmed first. A quote pair is removed only when both ends are quotes, so "\"abc"
// stays as it is. A lone quote left after trimming fails with InvalidArgument.
TEST(StringUtilities, UnQuoteString) {
    const std::pair<const char*, const char*> cases[] = {
        {"  \"abc\"  ", "abc"}, {"\"\"", ""}, {"abc", "abc"}, {"\"abc", "\"abc"}, {"  a b  ", "a b"}, {"", ""},
    };
    clsStringUtilities su;
    for (const auto& [in, out] : cases) EXPECT_EQ(su.UnQuoteString(in), out) << in;
    EXPECT_EQ(ErrorOf([&] { su.UnQuoteString(" \" "); }), platform::err::InvalidArgument);
}

// CountCRLF counts CR LF pairs plus one, so "" gives 1 and "a\r\nb\r\n" gives 2+1 = 3; a lone CR
// or LF does not count. iSlashCount counts backslashes but not '/'.
TEST(StringUtilities, CountCRLFAndSlashes) {
    clsStringUtilities su;
    EXPECT_EQ(su.CountCRLF(""), 1);
    EXPECT_EQ(su.CountCRLF("a\r\nb\r\n"), 3);
    EXPECT_EQ(su.CountCRLF("a\nb\rc"), 1);
    EXPECT_EQ(su.CountCRLF("\r\n\r\n"), 3);
    EXPECT_EQ(su.iSlashCount("C:\\a\\b/c"), 2);
    EXPECT_EQ(su.iSlashCount(""), 0);
    EXPECT_EQ(ErrorOf([&] { su.CountCRLF(std::string(32768, 'a')); }), platform::err::Overflow);
    EXPECT_EQ(ErrorOf([&] { su.iSlashCount(std::string(32768, '\\')); }), platform::err::Overflow);
}

// Each pass drops at most one non-letter from each end. So "ab!!" loses one '!', while "..ab!!"
// takes two passes and loses two from each side. 'é' counts as a non-letter here, and characters
// inside the token are never touched.
TEST(StringUtilities, StripTokenTrimsNonLettersInPasses) {
    const std::pair<const char*, const char*> cases[] = {
        {"..ab!!", "ab"}, {"ab!!", "ab!"}, {"", ""}, {"...", ""}, {"!a!", "a"}, {"ab", "ab"},
        {"1x2", "x"},     {"é", ""},       {"[z]", "z"},
        // Characters outside Windows-1252 are non-letters, and the ones that stay are kept whole.
        {"«ałb»", "ałb"}, {"żab!", "ab"},   {"a€", "a"},
    };
    clsStringUtilities su;
    for (const auto& [in, out] : cases) {
        // The token is copied first, because sStripToken also writes its result back into the
        // argument.
        std::string token = in;
        EXPECT_EQ(su.sStripToken(token), out) << in;
        EXPECT_EQ(token, out) << in;  // written back
    }
}

}  // namespace
