#pragma once
// The vocabulary of the countdown record, shared by its reader and its writer: every element
// tag the reader accepts, how its value text converts, which members of the countdown it sets
// (in order), and, for the elements the writer writes, what it writes and in which text form.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Date.h"

namespace orv {
class clsCountdown;
}

namespace orv::modRecordTags {

// How the value text of an element line is read.
enum class Kind {
    Text,      // unchanged
    Trimmed,   // without leading and trailing blanks
    Truth,     // "True"/"False" in any case, or a number (0 is false)
    Long,      // number rounded half to even to 32 bits
    Integer,   // number rounded half to even to 16 bits
    Single,    // number as a single
    Size,      // number through NormaliseStoredSize
    Geometry,  // as Size (but values below a million are twips as they stand), then rounded
               // half to even to the 32-bit geometry of the window
    Font,      // a font name, kept as written (a missing font is replaced only when painting)
    Date,      // "yyyy-mm-dd hh:nn:ss", the user's locale form or the US form
    FileName,  // a bare file name: any folder part is dropped; "." and ".." are refused
    Ignored,   // accepted and ignored
};

// How the writer turns a member into text.
enum class Form {
    None,       // never written
    Text,       // unchanged but for line breaks, each written as one blank
    Number,     // decimal whole number
    Flag,       // "True" / "False"
    StyleFlag,  // a 16-bit flag written as a number (0 off)
    Size,       // single with up to 7 significant digits and "." as decimal separator
    WholeSize,  // the single rounded down to a whole number, then as Size
    DateTime,   // "yyyy-mm-dd hh:nn:ss"
};

using Value = std::variant<std::string, bool, std::int16_t, std::int32_t, float, platform::Date>;

struct Target {
    void (*set)(clsCountdown&, const Value&);
    // False for a copy step that reads the countdown itself: it runs without converting the
    // line's text, so it cannot fail on a bad value.
    bool takesValue = true;
};

struct Element {
    std::string_view name;  // the tag without its angle brackets
    Kind kind;
    std::vector<Target> targets;                 // applied in this order, each a step of its own
    Value (*get)(const clsCountdown&) = nullptr;  // what the writer writes; null: not written
    Form form = Form::None;
};

// The element of a leading tag as sGetLeadingTag returns it ("<EventCaption>"), compared
// exactly; nullptr for a tag the record does not know.
const Element* FindByLeadingTag(std::string_view leadingTag);

// The 112 elements of a written record, in file order (CountdownName appears twice).
const std::vector<const Element*>& WrittenElements();

// Every element the reader knows, in no particular order.
const std::vector<Element>& AllElements();

// Reads a value text by kind. platform::RunTimeError 13 when it does not read as that kind,
// 6 when a number is out of range, 52 for a refused file name.
Value Convert(Kind kind, const std::string& text);

// The text of a value in a written form.
std::string Format(Form form, const Value& value);

// The fixed copyright line: the reader's default (translated) and what the writer writes.
inline constexpr const char* kCopyrightLine = "Copyright 2006 Orvane Rudedezezoz, LLC";

// Reading helpers, exposed for the tests.
double ReadNumber(const std::string& text);                            // "." or the locale's separator
bool ReadTruth(const std::string& text);
platform::Date ReadDate(const std::string& text);                      // ISO, locale, US
std::string BareFileName(const std::string& text);                     // folder part dropped
std::string OneLine(const std::string& text);                          // controls (CR LF too) -> one blank

}  // namespace orv::modRecordTags
