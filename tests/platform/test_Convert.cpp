/*
 * Checks the number and text conversions against fixed tables: half-to-even rounding, range checks
 * on whole numbers and singles, text to numbers and booleans, Val's leading-number scan, and
 * numbers and dates as text. Each row is streamed into its failure message so a failing row names
 * itself. Calls that must fail are wrapped in a lambda for ErrorOf, and its result is compared
 * with the expected error number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes/TestSupport.h"
#include "platform/Convert.h"
#include "platform/RunTimeError.h"

using namespace platform;

namespace {

using fakes::ErrorOf;

}  // namespace

// Exact halves go to the even neighbour, so 2.5 and -2.5 give 2 and 3.5 gives 4.
// 0.49999999999999994 is the largest double below a half, and adding 0.5 to it in double
// arithmetic already gives 1, so it must still round to 0.
TEST(Convert, RoundsHalfToEven) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                 {2.5001, 3}, {-2.5001, -3}, {7, 7}, {1e15 + 0.5, 1e15}, {0.49999999999999994, 0}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(ToInt16(2.5), 2);
    EXPECT_EQ(ToInt16(-3.5), -4);
    EXPECT_EQ(ToInt32(1234567.5), 1234568);
    EXPECT_EQ(ToInt64(-0.5), 0);
}

// The range is checked after rounding: 32766.5 rounds to 32766 and fits, but 32767.5 rounds to the
// even 32768, one past the Int16 maximum. NaN and infinity also give error 6.
TEST(Convert, WholeNumbersOverflowWithError6) {
    EXPECT_EQ(ToInt16(32767.4), 32767);
    EXPECT_EQ(ToInt16(32766.5), 32766);    // to even, still fits
    EXPECT_EQ(ToInt16(-32768.5), -32768);  // to even, still fits
    EXPECT_EQ(ErrorOf([] { ToInt16(32767.5); }), 6);
    EXPECT_EQ(ErrorOf([] { ToInt16(-32769); }), 6);
    EXPECT_EQ(ErrorOf([] { ToInt16(std::nan("")); }), 6);
    EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(ToInt32(-2147483648.4), -2147483647 - 1);
    EXPECT_EQ(ErrorOf([] { ToInt32(2147483647.5); }), 6);
    EXPECT_EQ(ErrorOf([] { ToInt32(std::numeric_limits<double>::infinity()); }), 6);
    EXPECT_EQ(ErrorOf([] { ToInt64(9.3e18); }), 6);
    EXPECT_EQ(ToSingle(1.5), 1.5f);
    EXPECT_EQ(ErrorOf([] { ToSingle(1e39); }), 6);
    EXPECT_EQ(ErrorOf([] { ToSingle(-1e39); }), 6);
}

// Spaces and tabs may surround the number, and D counts as an exponent letter like E. The optional
// second argument replaces the decimal separator, after which a point no longer counts.
TEST(Convert, IsNumericAndTextToNumbers) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {{"12", true},    {" 12 ", true}, {"-1.5", true},  {"+.5", true},   {"5.", true},
                 {"1E3", true},   {"1e-3", true}, {"2D2", true},   {"", false},     {"   ", false},
                 {".", false},    {"-", false},   {"1e", false},   {"12a", false},  {"1 2", false},
                 {"True", false}, {"1.2.3", false}, {"--1", false}, {"\t7\t", true}};
    for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_TRUE(IsNumeric("1,5", ','));
    EXPECT_FALSE(IsNumeric("1.5", ','));
    EXPECT_DOUBLE_EQ(TextToDouble(" -12.25 "), -12.25);
    EXPECT_DOUBLE_EQ(TextToDouble("1,5", ','), 1.5);
    EXPECT_DOUBLE_EQ(TextToDouble("2.5E2"), 250.0);
    // Non-numeric text gives error 13, and a value beyond the double range gives error 6. One too
    // small quietly becomes zero.
    EXPECT_EQ(ErrorOf([] { TextToDouble("abc"); }), 13);
    EXPECT_EQ(ErrorOf([] { TextToDouble("1e999"); }), 6);
    EXPECT_EQ(TextToDouble("1e-999"), 0.0);
    EXPECT_EQ(TextToInt16("2.5"), 2);
    EXPECT_EQ(TextToInt16(" 3.5"), 4);
    EXPECT_EQ(ErrorOf([] { TextToInt16("40000"); }), 6);
    EXPECT_EQ(ErrorOf([] { TextToInt16("True"); }), 13);
    EXPECT_EQ(ErrorOf([] { TextToInt32(""); }), 13);
    EXPECT_EQ(TextToInt32("-2147483648"), -2147483647 - 1);
}

// Val never rejects text. It skips spaces, tabs and newlines, even inside the number, so " 1 2 3"
// is 123. It stops at the first character that cannot continue the number, giving 0 if none was
// read; a carriage return or comma stops it. Only an out-of-range value raises error 6.
TEST(Convert, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},         {"12abc", 12},     {" 1 2 3", 123},  {"-5", -5},        {"- 3", -3},
        {"+7", 7},          {"1.5.6", 1.5},    {".5", 0.5},      {"abc", 0},        {"", 0},
        {"1e3", 1000},      {"1E+2x", 100},    {"2D2", 200},     {"1e", 1},         {"1e+", 1},
        {"\t\n7", 7},       {"1,000", 1},      {"3.14 15", 3.1415}, {"--1", 0},     {"..5", 0},
        {"0012", 12},       {"1.5e-1", 0.15},  {"5-3", 5},       {"\r5", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    EXPECT_EQ(ErrorOf([] { Val("1e400"); }), 6);
}

// A value needing more than seven digits, such as 12345678, switches to an exponent with a sign
// and two digits. 0.0001 still prints plainly but 1e-5 does not, and -0 prints as "0".
TEST(Convert, SingleToTextPrintsSevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.0f, "12"},          {0.5f, "0.5"},           {1.5f, "1.5"},          {-2.25f, "-2.25"},
        {0.0f, "0"},            {-0.0f, "0"},            {0.1f, "0.1"},          {8.25f, "8.25"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {123456789.0f, "1.234568E+08"},
        {1e8f, "1E+08"},        {1e-5f, "1E-05"},        {0.0001f, "0.0001"},    {-1e20f, "-1E+20"},
        {3.14159265f, "3.141593"}, {72.0f, "72"},        {1.0f / 3.0f, "0.3333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleToText(c.value), c.text) << c.text;
    EXPECT_EQ(DoubleToText(0.1 + 0.2), "0.3");
    EXPECT_EQ(DoubleToText(38747.5), "38747.5");
    EXPECT_EQ(DoubleToText(1e15), "1E+15");
    EXPECT_EQ(DoubleToText(123456789012345.0), "123456789012345");
}

TEST(Convert, BooleansAndWholeNumbersAsText) {
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_EQ(IntToText(-32768), "-32768");
    EXPECT_TRUE(TextToBool("true"));
    EXPECT_TRUE(TextToBool("TRUE"));
    EXPECT_FALSE(TextToBool("False"));
    EXPECT_TRUE(TextToBool("-1"));
    EXPECT_TRUE(TextToBool("0.5"));
    EXPECT_FALSE(TextToBool("0"));
    EXPECT_EQ(ErrorOf([] { TextToBool("yes"); }), 13);
    EXPECT_EQ(ErrorOf([] { TextToBool(""); }), 13);
}

// Dates as text in the installed locale (US English unless one is installed).
TEST(Convert, DateToTextLeavesOutMidnightAndTheZeroDate) {
    // The date is left out on the zero date 1899-12-30 and the time is left out at midnight, so
    // Date() prints as a time alone.
    EXPECT_EQ(DateToText(Date::FromParts(2007, 1, 1)), "1/1/2007");
    EXPECT_EQ(DateToText(Date::FromParts(2007, 1, 1, 18, 5, 9)), "1/1/2007 6:05:09 PM");
    EXPECT_EQ(DateToText(Date::FromParts(1899, 12, 30, 0, 0, 1)), "12:00:01 AM");
    EXPECT_EQ(DateToText(Date()), "12:00:00 AM");
    EXPECT_EQ(DateToText(Date::FromParts(1899, 12, 31)), "12/31/1899");
}
