// The reader's support: stored sizes, the font test, and the tag table's conversions and forms.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "stores/modRecordSupport.h"
#include "stores/modRecordTags.h"
#include "support/Globals.h"

namespace {

using namespace orv::modRecordSupport;
namespace tags = orv::modRecordTags;

using fakes::ErrorOf;

// Each case pairs a stored value with the float expected back. Values up to 100000 pass unchanged,
// including zero and negatives. Larger ones are divided by a million: 24000000 gives 24 and 100001
// gives 0.100001, while the boundary 100000 itself stays as written.
TEST(NormaliseStoredSize, ScalesOnlyValuesAboveOneHundredThousand) {
    struct Case {
        double in;
        float out;
    };
    const Case cases[] = {
        {100000.0, 100000.0f}, {100001.0, 0.100001f}, {24000000.0, 24.0f}, {12000000.0, 12.0f},
        {10.5, 10.5f},         {-5.0, -5.0f},         {0.0, 0.0f},         {2500000000.0, 2500.0f},
    };
    // The input is streamed into the failure message so that a failing case names its value.
    for (const Case& k : cases) EXPECT_FLOAT_EQ(NormaliseStoredSize(k.in), k.out) << k.in;
}

// -1e300 is not above 100000, so it is not scaled, and it lies far outside the range of a float;
// the test expects that to surface as Overflow rather than as an infinite size.
TEST(NormaliseStoredSize, HugelyNegativeValueOverflows) {
    EXPECT_EQ(ErrorOf([] { NormaliseStoredSize(-1e300); }), platform::err::Overflow);
}

// The installed test ignores case ("arial", "TIMES NEW ROMAN") but the returned name keeps the
// caller's spelling. An unknown or empty name falls back to Arial Narrow. "Times" fails because
// only whole names match.
TEST(FontOrFallback, InstalledNameStaysAsWrittenOtherwiseArialNarrow) {
    // The fake services object is created before any lookup and kept alive through the calls,
    // which read the installed fonts through it.
    fakes::FakeServices services;
    EXPECT_EQ(sFontOrFallback("Tahoma"), "Tahoma");
    EXPECT_EQ(sFontOrFallback("arial"), "arial");
    EXPECT_EQ(sFontOrFallback("Nowhere Sans"), "Arial Narrow");
    EXPECT_EQ(sFontOrFallback(""), "Arial Narrow");
    EXPECT_TRUE(bFontInstalled("TIMES NEW ROMAN"));
    EXPECT_FALSE(bFontInstalled("Times"));
}

// A catalogue whose every query throws, used to drive the error path of the font test.
class ThrowingFonts : public platform::FontCatalogue {
public:
    bool IsInstalled(const std::string&) override { throw platform::RunTimeError(platform::err::InvalidArgument); }
};

// When the installed test itself fails, the given name is kept rather than replaced by the
// fallback, and exactly one box is shown. The box holds the error number, its standard
// description, the font name and the version text, joined by CR LF.
TEST(FontOrFallback, FailingTestIsReportedAndTheNameStays) {
    // The language code is global, so it is saved, forced to EN to fix the box text, and restored
    // at the end.
    const std::string savedLanguage = orv::gsLanguageCode;
    orv::gsLanguageCode = "EN";
    fakes::FakeServices services;
    fakes::RecordingNotifier notifier;
    ThrowingFonts fonts;
    // Setting the catalogue pointer after FakeServices is built makes this throwing catalogue
    // answer the query; fonts must outlive the call.
    platform::services().fonts = &fonts;
    EXPECT_EQ(sFontOrFallback("Odd Font"), "Odd Font");
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text, "5\r\n" + platform::StandardDescription(5) + "\r\nOdd Font\r\nVersion " +
                                          platform::VersionText() +
                                          "\r\nPlease inform Orvane Rudedezezoz, LCC of this error.");
    // The restore runs only if the ASSERT above passed, since a failed ASSERT leaves the test
    // early.
    orv::gsLanguageCode = savedLanguage;
}

// ---- the tag table ---------------------------------------------------------------------------

TEST(RecordTags, WrittenElementsAreTheHundredAndTwelveInOrder) {
    // The pointers come in file order. Indices 1 and 107 both name CountdownName, so the 112
    // entries hold 111 distinct names, which the count in the next test relies on.
    const auto& written = tags::WrittenElements();
    ASSERT_EQ(written.size(), 112u);
    EXPECT_EQ(written.front()->name, "CountdownId");
    EXPECT_EQ(written[1]->name, "CountdownName");
    EXPECT_EQ(written[107]->name, "CountdownName");
    EXPECT_EQ(written.back()->name, "Version");
    // Every written element needs a getter to fetch its value and a form to write it in.
    for (const auto* e : written) {
        EXPECT_NE(e->get, nullptr) << e->name;
        EXPECT_NE(e->form, tags::Form::None) << e->name;
    }
}

// Each older tag must still resolve through the lookup so that older files read, yet none may be
// among the written names.
TEST(RecordTags, OlderTagsAreReadButNeverWritten) {
    const std::set<std::string> older = {
        "CurrentTimeVisible", "OptionIconVisible",  "SoundIconVisible",   "ImageFileName",    "IntervalYears",
        "IntervalMonths",     "IntervalDays",       "IntervalHours",      "IntervalMinutes",  "IntervalSeconds",
        "TimerDateBackColor", "TimerDateFont",      "TimerDateFontsize",  "TimerDateFontItalic",
        "TimerDateFontBold",  "TimerDateForeColor", "TimerDateVisible"};
    std::set<std::string> written;
    for (const auto* e : tags::WrittenElements()) written.insert(std::string(e->name));
    for (const std::string& name : older) {
        const auto* e = tags::FindByLeadingTag("<" + name + ">");
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(written.count(name), 0u) << name;
    }
    // Every tag the reader knows is written or older: 111 distinct written tags and 17 older ones.
    EXPECT_EQ(tags::AllElements().size(), written.size() + older.size());
}

// Lookup takes the tag with its angle brackets and matches it exactly. A bare name, another case,
// a leading blank or an empty string finds nothing.
TEST(RecordTags, LookupIsExactIncludingBrackets) {
    EXPECT_NE(tags::FindByLeadingTag("<EventCaption>"), nullptr);
    EXPECT_EQ(tags::FindByLeadingTag("EventCaption"), nullptr);
    EXPECT_EQ(tags::FindByLeadingTag("<eventcaption>"), nullptr);
    EXPECT_EQ(tags::FindByLeadingTag(" <EventCaption>"), nullptr);
    EXPECT_EQ(tags::FindByLeadingTag(""), nullptr);
}

// Each row gives a kind, a text and the error number expected from ErrorOf, with 0 meaning the
// text converts. Truth trims blanks but refuses "yes". Long takes 2147483647 but not one more, and
// Integer takes -32768 but not 32768. An impossible date fails, and empty text converts only for
// Text. A FileName fails on ".." or a tab but accepts "x/".
TEST(RecordTags, ConversionFailuresByKind) {
    fakes::FakeServices services;
    struct Case {
        tags::Kind kind;
        std::string text;
        long error;  // 0: reads
    };
    const Case cases[] = {
        {tags::Kind::Truth, "yes", 13},        {tags::Kind::Truth, "", 13},          {tags::Kind::Truth, " true ", 0},
        {tags::Kind::Long, "2147483647", 0},   {tags::Kind::Long, "2147483648", 6},  {tags::Kind::Long, "12a", 13},
        {tags::Kind::Integer, "-32768", 0},    {tags::Kind::Integer, "32768", 6},    {tags::Kind::Integer, "", 13},
        {tags::Kind::Single, "1e39", 6},       {tags::Kind::Size, "abc", 13},        {tags::Kind::Geometry, "1e20", 6},
        {tags::Kind::Date, "2024-02-30 00:00:00", 13}, {tags::Kind::Date, "", 13},  {tags::Kind::Text, "", 0},
        {tags::Kind::FileName, "..", 52},      {tags::Kind::FileName, "a\tb", 52},  {tags::Kind::FileName, "x/", 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ErrorOf([&] { tags::Convert(k.kind, k.text); }), k.error) << k.text;
}

// Whole-number kinds round ties to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives
// -2. Geometry values are scaled first, so 4500000 becomes 4.5 and rounds to 4, while 5500000
// becomes 5.5 and rounds to 6.
TEST(RecordTags, WholeNumbersRoundHalfToEven) {
    EXPECT_EQ(std::get<std::int16_t>(tags::Convert(tags::Kind::Integer, "2.5")), 2);
    EXPECT_EQ(std::get<std::int16_t>(tags::Convert(tags::Kind::Integer, "3.5")), 4);
    EXPECT_EQ(std::get<std::int32_t>(tags::Convert(tags::Kind::Long, "-2.5")), -2);
    EXPECT_EQ(std::get<std::int32_t>(tags::Convert(tags::Kind::Geometry, "4500000")), 4);  // 4.5
    EXPECT_EQ(std::get<std::int32_t>(tags::Convert(tags::Kind::Geometry, "5500000")), 6);  // 5.5
}

// Everything up to the last slash, backslash or drive colon is dropped. A name of dots before an
// extension passes. A final part that is "." or "..", or one holding a control character such as
// tab or DEL, is refused with BadFileName.
TEST(RecordTags, BareFileNames) {
    EXPECT_EQ(tags::BareFileName("pic.jpg"), "pic.jpg");
    EXPECT_EQ(tags::BareFileName("a/b/pic.jpg"), "pic.jpg");
    EXPECT_EQ(tags::BareFileName("C:\\x\\pic.jpg"), "pic.jpg");
    EXPECT_EQ(tags::BareFileName("C:pic.jpg"), "pic.jpg");
    EXPECT_EQ(tags::BareFileName(""), "");
    EXPECT_EQ(tags::BareFileName("...jpg"), "...jpg");
    for (const char* refused : {"a/..", "C:\\.", "tab\there.jpg", "del\x7F", "c1\xC2\x85.jpg"}) {
        // Reaching ADD_FAILURE means the name was accepted; an exception of another type would
        // escape the test.
        try {
            (void)tags::BareFileName(refused);
            ADD_FAILURE() << "accepted " << refused;
        } catch (const platform::RunTimeError& e) {
            EXPECT_EQ(e.Number(), platform::err::BadFileName) << refused;
        }
    }
}

// A CR LF pair counts as one break and a lone CR or LF as one each, so "\r\n\r\n" gives two
// blanks. Every other code below 32 also becomes a blank, while DEL (127) stays.
TEST(RecordTags, OneLineReplacesEachBreakByOneBlank) {
    EXPECT_EQ(tags::OneLine("a\r\nb\nc\rd\r\n\r\ne"), "a b c d  e");
    EXPECT_EQ(tags::OneLine("plain"), "plain");
    EXPECT_EQ(tags::OneLine("a\tb\x07" "c\x1f" "d\x7f" "e"), "a b c d\x7f" "e");  // every code below 32
}

// Colours and numbers are written as signed decimals, flags as True or False, and style flags as
// their integer. Sizes keep at most seven significant digits, and WholeSize drops the fraction
// downward (10.5 gives 10, -0.5 gives -1). Dates are written as year-month-day with the time, and
// text on one line.
TEST(RecordTags, WrittenForms) {
    using tags::Form;
    using tags::Value;
    EXPECT_EQ(tags::Format(Form::Number, Value{std::int32_t{16777215}}), "16777215");
    EXPECT_EQ(tags::Format(Form::Number, Value{std::int16_t{-3}}), "-3");
    EXPECT_EQ(tags::Format(Form::Flag, Value{true}), "True");
    EXPECT_EQ(tags::Format(Form::Flag, Value{false}), "False");
    EXPECT_EQ(tags::Format(Form::StyleFlag, Value{std::int16_t{-1}}), "-1");
    EXPECT_EQ(tags::Format(Form::Size, Value{10.5f}), "10.5");
    EXPECT_EQ(tags::Format(Form::Size, Value{1.0f / 3.0f}), "0.3333333");
    EXPECT_EQ(tags::Format(Form::WholeSize, Value{10.5f}), "10");
    EXPECT_EQ(tags::Format(Form::WholeSize, Value{-0.5f}), "-1");
    EXPECT_EQ(tags::Format(Form::DateTime, Value{platform::Date::FromParts(2024, 1, 2)}), "2024-01-02 00:00:00");
    EXPECT_EQ(tags::Format(Form::Text, Value{std::string("a\nb")}), "a b");
}

}  // namespace
