// The line reader of the window-position and message list files.
#include "stores/LineInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"

namespace {

using fakes::ErrorOf;
using orv::LineInput;

// ReadLine trims blanks at both ends and returns bytes above 0x7F as UTF-8 text. Eof becomes true
// only after the last line is read, even an empty one, and any further read raises InputPastEnd.
TEST(LineInput, ReadsTrimmedUtf8LinesThenFailsPastTheEnd) {
    LineInput file;
    file.Open({"  first  ", "caf\xE9 \x80", ""});
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "first");
    EXPECT_EQ(file.ReadLine(), "caf\u00E9 \u20AC");
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(ErrorOf([&] { file.ReadLine(); }), platform::err::InputPastEnd);
}

TEST(LineInput, FileNotOpenFailsWithBadFileNumber) {
    LineInput file;
    // Eof and ReadLine raise BadFileName both before Open and after Close. Opening again starts
    // from the first line.
    EXPECT_EQ(ErrorOf([&] { file.Eof(); }), platform::err::BadFileName);
    EXPECT_EQ(ErrorOf([&] { file.ReadLine(); }), platform::err::BadFileName);
    file.Open({"line"});
    file.Close();
    EXPECT_EQ(ErrorOf([&] { file.ReadLine(); }), platform::err::BadFileName);
    file.Open({"again"});  // opening anew starts at the first line
    EXPECT_EQ(file.ReadLine(), "again");
    EXPECT_TRUE(file.Eof());
}

}  // namespace
