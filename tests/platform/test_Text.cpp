#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "fakes/TestSupport.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

using fakes::ErrorOf;

class TextFiles : public ::testing::Test {
protected:
    static void Put(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Removed with its files even when a test took the folder's write permission away.
    fakes::TempFolder temp{"orv-text"};
    fs::path dir = temp.path();
};

}  // namespace

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Cp1252ToUtf8("\x93Hi\x94"), "\u201CHi\u201D");
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\u00E9");
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\u0178");
    EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Utf8ToCp1252("\u20AC \u00E9\u00FF \u2122"), "\x80 \xE9\xFF \x99");
    // Characters the code page lacks become "?", and so does malformed UTF-8.
    EXPECT_EQ(Utf8ToCp1252("a\u65E5b"), "a?b");
    EXPECT_EQ(Utf8ToCp1252("\U0001F600"), "?");
    EXPECT_EQ(Utf8ToCp1252("\u0085"), "?");  // a C1 control the code page uses for something else
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");  // cut short
    EXPECT_EQ(Utf8ToCp1252("\xFFz"), "?z");
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");  // overlong
}

// The ASCII run at the start of a text is copied in blocks of eight bytes; a character beyond
// ASCII at any place, inside a block or in the tail, must still be converted.
TEST(Cp1252, CharacterBeyondAsciiAtAnyPlace) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes(length, 'a');
            bytes[at] = '\x80';
            const std::string utf8 = std::string(at, 'a') + "\u20AC" + std::string(length - at - 1, 'a');
            EXPECT_EQ(Cp1252ToUtf8(bytes), utf8) << length << " " << at;
            EXPECT_EQ(Utf8ToCp1252(utf8), bytes) << length << " " << at;
        }
        EXPECT_EQ(Cp1252ToUtf8(std::string(length, 'a')), std::string(length, 'a'));
        EXPECT_EQ(Utf8ToCp1252(std::string(length, 'a')), std::string(length, 'a'));
    }
    EXPECT_EQ(Cp1252ToUtf8(""), "");
    EXPECT_EQ(Utf8ToCp1252(""), "");
}

TEST(Text, SplitLines) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(Text, CaseHelpersAndTrim) {
    EXPECT_EQ(ToLowerAscii("AbC\xC9"), "abc\xC9");
    EXPECT_EQ(ToUpperAscii("xml"), "XML");
    EXPECT_TRUE(EqualsIgnoreCase("VLDXEN.xml", "vldxen.XML"));
    EXPECT_FALSE(EqualsIgnoreCase("a", "ab"));
    EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");
}

TEST_F(TextFiles, LinesWrittenAtomicallyReadBack) {
    const fs::path file = dir / "lines.txt";
    const std::vector<std::string> lines{"first", "caf\u00E9 \u20AC", "", "last"};
    WriteTextLinesAtomic(file, lines);
    EXPECT_EQ(ReadFileBytes(file), "first\r\ncaf\xE9 \x80\r\n\r\nlast\r\n");
    EXPECT_EQ(ReadTextLines(file), lines);
    EXPECT_EQ(Entries(), std::vector<std::string>{"lines.txt"});
}

TEST_F(TextFiles, ReadFileBytesReadsLargeFilesAndPipesWhole) {
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
    const fs::path file = dir / "large.bin";
    Put(file, bytes);
    EXPECT_EQ(ReadFileBytes(file), bytes);

    // A pipe has no size to go by: its reads grow the buffer until the writer closes it.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { Put(fifo, bytes); });
    std::string read;
    try {
        read = ReadFileBytes(fifo);
    } catch (const RunTimeError& e) {
        ADD_FAILURE() << "error " << e.Number();
        std::ifstream release(fifo, std::ios::binary);  // lets the writer finish
        release.ignore(std::numeric_limits<std::streamsize>::max());
    }
    writer.join();
    EXPECT_EQ(read, bytes);
}

TEST_F(TextFiles, AtomicWriteReplacesTheOldFileAndKeepsItsPermissions) {
    const fs::path file = dir / "data.bin";
    Put(file, "old contents that are longer");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomic(file, std::string("new\0bytes", 9), false);
    EXPECT_EQ(ReadFileBytes(file), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(TextFiles, AtomicWriteIntoAMissingFolderFailsWith76) {
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(dir / "missing" / "f.txt", "x"); }), 76);
    Put(dir / "plain", "a file, not a folder");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(dir / "plain" / "f.txt", "x"); }), 76);
    EXPECT_EQ(ReadFileBytes(dir / "plain"), "a file, not a folder");
}

TEST_F(TextFiles, AtomicWriteOfALongNameAndThroughALink) {
    const fs::path longName = dir / std::string(250, 'n');
    WriteFileAtomic(longName, "first");
    WriteFileAtomic(longName, "second");
    EXPECT_EQ(ReadFileBytes(longName), "second");
    fs::create_directory(dir / "real");
    Put(dir / "real" / "target.txt", "old");
    fs::create_symlink(dir / "real" / "target.txt", dir / "link.txt");
    WriteFileAtomic(dir / "link.txt", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFileBytes(dir / "real" / "target.txt"), "new");
}

TEST_F(TextFiles, ReadingMissingOrUnreadableFiles) {
    EXPECT_EQ(ErrorOf([&] { ReadFileBytes(dir / "none.txt"); }), 53);
    EXPECT_EQ(ErrorOf([&] { ReadTextLines(dir / "none.txt"); }), 53);
    EXPECT_EQ(ErrorOf([&] { ReadFileBytes(dir); }), 75);
    Put(dir / "empty", "");
    EXPECT_EQ(ReadFileBytes(dir / "empty"), "");
    EXPECT_TRUE(ReadTextLines(dir / "empty").empty());
}

TEST_F(TextFiles, FindFileIgnoringCase) {
    fs::create_directory(dir / "Templates");
    Put(dir / "Templates" / "VLDXEN.XML", "x");
    EXPECT_EQ(FindFileIgnoringCase(dir / "Templates" / "VLDXEN.XML"), dir / "Templates" / "VLDXEN.XML");
    EXPECT_EQ(FindFileIgnoringCase(dir / "Templates" / "vldxen.xml"), dir / "Templates" / "VLDXEN.XML");
    EXPECT_EQ(FindFileIgnoringCase(dir / "templates" / "VldxEn.Xml"), dir / "Templates" / "VLDXEN.XML");
    EXPECT_EQ(FindFileIgnoringCase(dir / "templates" / "other.xml"), dir / "templates" / "other.xml");
    EXPECT_EQ(FindFileIgnoringCase(dir / "nothing" / "a"), dir / "nothing" / "a");
}
