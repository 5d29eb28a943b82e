/*
 * Tests the profile-string reader and writer against a settings file named State.ini in a fresh
 * temporary folder. Each test builds the exact starting bytes with WriteRaw and checks the exact
 * result with ReadRaw. Values are read back through Get, which uses a 2048-byte buffer and "DEF"
 * as the default. The cases cover names that ignore letter case, lines a write must leave alone,
 * how values are trimmed, unquoted and cut to the buffer, writes that must be refused, and a write
 * that replaces the file instead of overwriting it.
 */
#include "stores/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fakes/TestSupport.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;
using orv::IniFile::GetPrivateProfileString;
using orv::IniFile::WritePrivateProfileString;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp only names the file and does not create it, so each test starts without a settings
        // file until it calls WriteRaw or a write.
        file_ = dir_ / "State.ini";
    }

    // Replaces the whole file with the given bytes. Binary mode writes "\r" and "\n" unchanged, so
    // the expected texts compare byte for byte.
    void WriteRaw(const std::string& bytes) {
        std::ofstream out(file_, std::ios::binary);
        out << bytes;
    }
    std::string ReadRaw() const {
        std::ifstream in(file_, std::ios::binary);
        // Returns the whole file. If the file is missing, the stream fails and the result is an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "DEF") const {
        // A 2048-byte buffer holds up to 2047 characters of value, as ValueIsCutToTheBuffer shows.
        return GetPrivateProfileString(section, key, def, 2048, file_);
    }

    // temp_ is declared before dir_, so the folder already exists when dir_ is set from its path.
    fakes::TempFolder temp_{"orv-ini"};
    fs::path dir_ = temp_.path();
    fs::path file_;
};

// The default loses its trailing blanks but keeps its leading ones: "  x  " comes back as "  x". A
// read never creates the file.
TEST_F(IniFileTest, MissingFileGivesTheDefaultWithoutItsTrailingBlanks) {
    EXPECT_EQ(Get("Orvane", "ShowBorder", "True"), "True");
    EXPECT_EQ(Get("Orvane", "ShowBorder", "  x  "), "  x");
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(IniFileTest, FirstWriteCreatesFileSectionAndKey) {
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "ShowBorder", "False", file_));
    // Every written line ends in "\r\n", including the last one.
    EXPECT_EQ(ReadRaw(), "[Orvane]\r\nShowBorder=False\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "StayOnTop", "y", file_));
    EXPECT_EQ(ReadRaw(), "[Orvane]\r\nShowBorder=False\r\nStayOnTop=y\r\n");
    EXPECT_EQ(Get("Orvane", "ShowBorder"), "False");
    EXPECT_EQ(Get("Orvane", "StayOnTop"), "y");
}

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreLetterCase) {
    WriteRaw("[orVANE]\r\n  showborder = False \r\n");
    EXPECT_EQ(Get("Orvane", "ShowBorder"), "False");
    EXPECT_EQ(Get("ORVANE", "SHOWBORDER"), "False");

    // The existing line is changed in place in the text; no second section or key appears.
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "ShowBorder", "True", file_));
    // The write keeps everything up to and including '=' as it was, with its case and blanks, and
    // replaces only the value text after it.
    EXPECT_EQ(ReadRaw(), "[orVANE]\r\n  showborder =True\r\n");
    EXPECT_EQ(Get("orvane", "showBORDER"), "True");
}

TEST_F(IniFileTest, LettersBeyondAsciiIgnoreCaseAndKeepTheirEncoding) {
    ASSERT_TRUE(WritePrivateProfileString("Größe", "Äpfel", "Grüße", file_));
    // The file holds one byte per letter for the non-ASCII letters, not the multi-byte form used
    // in the test's source text.
    EXPECT_EQ(ReadRaw(), "[Gr\xF6\xDF" "e]\r\n\xC4pfel=Gr\xFC\xDF" "e\r\n");
    EXPECT_EQ(Get("GRÖSSE", "äpfel"), "DEF");  // ß has no capital form here: not the same name
    // Case folding matches ö with Ö and ä with Ä, so this mixed-case lookup finds the entry.
    EXPECT_EQ(Get("GRÖße", "äPFEL"), "Grüße");
}

TEST_F(IniFileTest, EveryOtherLineOfTheFileIsKept) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Each case gives a starting file, one write, and the whole file expected afterwards. Every
    // line the write does not touch must come back unchanged.
    const Case cases[] = {
        {"new key goes after the section's last key, before its blank lines",
         "; settings\r\n[Other]\r\nA=1\r\n\r\n[Orvane]\r\nShowBorder=True\r\n\r\n[Last]\r\nB=2\r\n", "Orvane", "StayOnTop", "y",
         "; settings\r\n[Other]\r\nA=1\r\n\r\n[Orvane]\r\nShowBorder=True\r\nStayOnTop=y\r\n\r\n[Last]\r\nB=2\r\n"},
        {"changed key keeps the lines around it, their line ends and a last line without one",
         "x\n[Orvane]\rShowBorder=True\nAppPath=/opt/a\r\nZ=9", "Orvane", "AppPath", "/opt/b",
         "x\n[Orvane]\rShowBorder=True\nAppPath=/opt/b\r\nZ=9"},
        {"new section is added at the end after a blank line",
         "[Other]\r\nA=1", "Orvane", "LanguageCode", "EN", "[Other]\r\nA=1\r\n\r\n[Orvane]\r\nLanguageCode=EN\r\n"},
        {"key of the same name in another section is not touched",
         "[Other]\r\nAppPath=keep\r\n[Orvane]\r\n", "Orvane", "AppPath", "new",
         "[Other]\r\nAppPath=keep\r\n[Orvane]\r\nAppPath=new\r\n"},
        {"key in an empty last section without a line end",
         "[Orvane]", "Orvane", "StayOnTop", "n", "[Orvane]\r\nStayOnTop=n\r\n"},
        {"a key line without '=' gets its value",
         "[Orvane]\r\nStayOnTop  \r\n", "Orvane", "stayontop", "y", "[Orvane]\r\nStayOnTop=y\r\n"},
        {"comment lines and lines the reader cannot parse stay",
         "[Orvane]\r\n;ShowBorder=False\r\n[broken\r\n", "Orvane", "ShowBorder", "True",
         "[Orvane]\r\n;ShowBorder=False\r\n[broken\r\nShowBorder=True\r\n"},
    };
    // WriteRaw resets the file for every case, so no case depends on an earlier one. SCOPED_TRACE
    // adds the case name to any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(c.before);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file_));
        EXPECT_EQ(ReadRaw(), c.after);
        // Reading the value back shows the key was written where the reader looks for it.
        EXPECT_EQ(Get(c.section, c.key), c.value);
    }
}

// The file includes quoting, a missing '=', repeated keys and a repeated section, so one read
// covers each way a value can be taken.
TEST_F(IniFileTest, ValuesAreReadAsTheProfileFunctionsReadThem) {
    WriteRaw(
        "[Orvane]\r\n"
        "Blank=\r\n"
        "Spaced =   two words   \r\n"
        "Quoted=\"  kept  \"\r\n"
        "Single='x'\r\n"
        "Unmatched=\"x'\r\n"
        "Lone=\"\r\n"
        "NoEquals\r\n"
        "Twice=first\r\n"
        "Twice=second\r\n"
        "Eq=a=b\r\n"
        "[Orvane]\r\n"
        "Later=hidden\r\n");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Blank", ""},  // present but empty: not the default
        {"Spaced", "two words"},
        {"Quoted", "  kept  "},
        {"Single", "x"},
        {"Unmatched", "\"x'"},
        {"Lone", "\""},
        {"NoEquals", "DEF"},  // a key without a value reads as missing
        {"Twice", "first"},
        {"Eq", "a=b"},
        {"Later", "DEF"},  // only the first section of a name counts
        {"Missing", "DEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Quotes are removed only when the same quote mark opens and closes the value, and the
        // blanks inside them stay. An unmatched quote or a lone quote is returned as it stands.
        EXPECT_EQ(Get("Orvane", c.key), c.expected);
    }
}

TEST_F(IniFileTest, ValueIsCutToTheBuffer) {
    const std::string longValue(3000, 'v');
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "LastOpenTemplate", longValue, file_));
    // A buffer of n characters returns at most n−1, as if a terminating zero took the last place.
    // 2048 gives 2047 characters, 4 gives "vvv", the default is cut the same way, and 0 gives an
    // empty string.
    EXPECT_EQ(GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 2048, file_), std::string(2047, 'v'));
    EXPECT_EQ(GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 4, file_), "vvv");
    EXPECT_EQ(GetPrivateProfileString("Orvane", "Missing", "abcdef", 4, file_), "abc");
    EXPECT_EQ(GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 0, file_), "");
}

TEST_F(IniFileTest, WrittenValueLosesItsLeadingBlanksOnly) {
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "AppPath", "  /opt/x  ", file_));
    // The write drops only leading blanks, and the read trims both ends. So "  /opt/x  " is stored
    // as "/opt/x  " and read back as "/opt/x".
    EXPECT_EQ(ReadRaw(), "[Orvane]\r\nAppPath=/opt/x  \r\n");
    EXPECT_EQ(Get("Orvane", "AppPath"), "/opt/x");
}

TEST_F(IniFileTest, LineBreaksInNamesOrValuesAreRefusedAndTheFileStays) {
    WriteRaw("[Orvane]\r\nAppPath=/opt/a\r\n");
    // A CR or LF in any argument, an '=' in the key, or a key of only blanks makes the write
    // return false. Each refused write leaves the file byte for byte as it was.
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "AppPath", "/tmp/x\r\nShowBorder=False", file_));
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "AppPath", "/tmp/x\nY", file_));
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "A\nB", "1", file_));
    EXPECT_FALSE(WritePrivateProfileString("Orv\rane", "A", "1", file_));
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "A=B", "1", file_));
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "  ", "1", file_));
    EXPECT_EQ(ReadRaw(), "[Orvane]\r\nAppPath=/opt/a\r\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFailsQuietly) {
    const fs::path missing = dir_ / "nowhere" / "State.ini";
    // The write does not create missing folders. It returns false, and a read of the same path
    // still gives the default.
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "A", "1", missing));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(GetPrivateProfileString("Orvane", "A", "d", 2048, missing), "d");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // The path exists but cannot be read as a file. The read falls back to the default, and the
    // write refuses rather than putting a new file in its place.
    fs::create_directory(file_);  // State.ini is a folder: it cannot be read
    EXPECT_EQ(Get("Orvane", "A"), "DEF");
    EXPECT_FALSE(WritePrivateProfileString("Orvane", "A", "1", file_));
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(IniFileTest, FileIsReplacedNotRewrittenInPlace) {
    WriteRaw("[Orvane]\r\nA=1\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    ASSERT_TRUE(WritePrivateProfileString("Orvane", "A", "2", file_));
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    // A different inode number shows that a new file took over the name, rather than the old file
    // being rewritten.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Nothing but the settings file is left in the folder.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++entries;
    }
    // Any temporary file left behind would be counted here, so exactly one entry is expected.
    EXPECT_EQ(entries, 1);
}

}  // namespace
