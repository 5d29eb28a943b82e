// The text and date conversions that read what files hold: numbers, truth values, dates in the
// record's ISO form and the locale's form, date patterns (FormatDate), Windows-1252 text, line
// scrambling and XML escapes. The first byte picks the conversion, the rest is its text. Each
// may fail only with the run time's own error, and each that has an inverse gives the text back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "FuzzScratch.h"
#include "display/DateFormat.h"
#include "platform/Convert.h"
#include "platform/Date.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "support/clsStringUtilities.h"
#include "support/modDecryption.h"

namespace fs = std::filesystem;

namespace {

using platform::Date;

// Runs a conversion that may fail with a run-time error (its callers run it as a guarded step);
// any other exception is a fault. Returns the error number, 0 when none.
long Convert(const char* name, const std::function<void()>& step) {
    long number = 0;
    fuzz::Call(name, [&] {
        try {
            step();
        } catch (const platform::RunTimeError& e) {
            number = e.Number();
        }
    });
    return number;
}

void Numbers(const std::string& text) {
    for (const char sep : {'.', ','}) {
        const bool numeric = platform::IsNumeric(text, sep);
        double value = 0;
        const long error = Convert("TextToDouble", [&] { value = platform::TextToDouble(text, sep); });
        fuzz::Check(numeric == (error == 0) || (numeric && error == platform::err::Overflow),
                    "IsNumeric and TextToDouble disagree on \"" + text + "\"");
        if (error == 0 && std::isfinite(value)) {
            const std::string shown = platform::DoubleToText(value);
            double back = 0;
            fuzz::Check(Convert("TextToDouble", [&] { back = platform::TextToDouble(shown); }) == 0,
                        "a number written as text does not read: " + shown);
            fuzz::Check(platform::DoubleToText(back) == shown, "a number written as text reads back another");
        }
        Convert("TextToInt16", [&] { (void)platform::TextToInt16(text, sep); });
        Convert("TextToInt32", [&] { (void)platform::TextToInt32(text, sep); });
    }
    Convert("Val", [&] { (void)platform::Val(text); });
    Convert("TextToBool", [&] { (void)platform::TextToBool(text); });
}

void Dates(const std::string& text) {
    std::optional<Date> iso;
    Convert("FromIsoText", [&] { iso = platform::FromIsoText(text); });
    if (iso) {
        const std::string shown = platform::ToIsoText(*iso);
        fuzz::Check(platform::FromIsoText(shown) == iso, "an ISO date written reads back another: " + shown);
    }
    std::optional<Date> local;
    Convert("ParseDate", [&] { local = platform::locale().ParseDate(text); });
    if (local) {
        auto& loc = platform::locale();
        const std::string shown = loc.ShortDate(*local) + " " + loc.LongTime(*local);
        std::optional<Date> back;
        Convert("ParseDate", [&] { back = loc.ParseDate(shown); });
        fuzz::Check(back == local, "a date in the locale's form reads back another: " + shown);
    }
}

void Pattern(const std::string& bytes) {
    if (bytes.size() < 4) return;
    // The date from the first four bytes, anywhere in the valid range.
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    const std::int64_t span = Date::kMaxSeconds - Date::kMinSeconds;
    const Date d = Date::FromSeconds(Date::kMinSeconds + static_cast<std::int64_t>(n) * (span / 0xFFFFFFFFLL));
    const std::string pattern = bytes.substr(4);
    std::string text;
    Convert("FormatDate", [&] { text = orv::FormatDate(d, pattern); });
    // No token writes more than a long date, so the text grows with the pattern, never faster.
    fuzz::Check(text.size() <= 64 * (pattern.size() + 1), "a date pattern wrote far more than its tokens");
}

void Texts(const std::string& bytes) {
    const std::string utf8 = platform::Cp1252ToUtf8(bytes);
    const bool fits = platform::Cp1252ToUtf8(platform::Utf8ToCp1252(utf8)) == utf8;
    fuzz::Check(!fits || platform::Utf8ToCp1252(utf8) == bytes, "Windows-1252 text does not convert back");
    for (const std::string& text : {utf8, bytes}) {
        const bool representable = platform::Cp1252ToUtf8(platform::Utf8ToCp1252(text)) == text;
        std::string scrambled;
        if (Convert("EncryptString", [&] { scrambled = orv::modDecryption::EncryptString(text); }) == 0 &&
            representable) {
            std::string plain;
            fuzz::Check(Convert("DecryptString", [&] { plain = orv::modDecryption::DecryptString(scrambled); }) == 0,
                        "a scrambled line cannot be unscrambled");
            fuzz::Check(plain == text, "a scrambled line unscrambles to another text");
        }
        Convert("DecryptString", [&] { (void)orv::modDecryption::DecryptString(text); });
        orv::clsStringUtilities strings;
        std::string escaped, back;
        Convert("MakeXMLable", [&] { escaped = strings.MakeXMLable(text); });
        Convert("UnMakeXMLable", [&] { back = strings.UnMakeXMLable(escaped); });
        fuzz::Check(back == text, "XML escapes do not give the text back");
        Convert("UnMakeXMLable", [&] { (void)strings.UnMakeXMLable(text); });
        Convert("sGetLeadingTag", [&] { (void)orv::modDecryption::sGetLeadingTag(text); });
        Convert("StripXML", [&] { (void)strings.StripXML("Name", text); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& s = fuzz::scratch();
    s.notifier.clear();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: Numbers(text); break;
        case 1: Dates(text); break;
        case 2: Pattern(text); break;
        default: Texts(text); break;
    }
    return 0;
}
