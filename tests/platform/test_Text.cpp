#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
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

// The file text rule: Windows-1252 when every character fits, else the UTF-8 text whole; markup
// keeps Windows-1252 and writes the rest as character references.
TEST(Cp1252, FileTextAndMarkupEncodings) {
    const struct {
        const char* utf8;
        const char* file;    // EncodeTextFile
        const char* markup;  // Utf8ToCp1252WithReferences
    } cases[] = {
        {"", "", ""},
        {"New Year", "New Year", "New Year"},
        {"Caf\u00E9 No\u00EBl \u20AC5", "Caf\xE9 No\xEBl \x80" "5", "Caf\xE9 No\xEBl \x80" "5"},
        {"\u00E9\u042E", "\u00E9\u042E", "\xE9&#1070;"},
        {"a\u65E5b", "a\u65E5b", "a&#26085;b"},
        {"\U0001F389!", "\U0001F389!", "&#127881;!"},
        {"\u0085", "\u0085", "&#133;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeTextFile(c.utf8), c.file) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252WithReferences(c.utf8), c.markup) << c.utf8;
    }
}

// XML markup: what the markup form writes, but a character XML allows nowhere stands as U+FFFD
// and every C1 control as a reference; tab, line feed and carriage return stay.
TEST(Cp1252, XmlMarkupHoldsOnlyCharactersXmlAllows) {
    const struct {
        std::string utf8;
        std::string xml;
    } cases[] = {
        {"New Year", "New Year"},
        {"a\tb\r\nc", "a\tb\r\nc"},
        {"a\x01" "b\x0B" "c", "a&#65533;b&#65533;c"},
        {std::string("\0\x08\x0C\x1F", 4), "&#65533;&#65533;&#65533;&#65533;"},
        {"\x7F", "\x7F"},                                     // DEL is an XML character
        {"\uFFFE\uFFFF\uFFFD", "&#65533;&#65533;&#65533;"},
        {"\u0081\u008D\u008F\u0090\u009D\u0085", "&#129;&#141;&#143;&#144;&#157;&#133;"},
        {"Caf\u00E9 \u20AC\u042E", "Caf\xE9 \x80&#1070;"},
        {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},         // an encoded surrogate is no character
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252ForXml(c.utf8), c.xml) << c.utf8;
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

TEST_F(TextFiles, ReadFileBytesReadsLargeFilesWholeAndNeverWaitsOnAPipe) {
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
    const fs::path file = dir / "large.bin";
    Put(file, bytes);
    EXPECT_EQ(ReadFileBytes(file), bytes);

    // A pipe in a file's place (nobody at its other end) is refused at once, as a folder is; the
    // read runs on a thread of its own so that a read that waits fails the test rather than hangs.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        try {
            (void)ReadFileBytes(fifo);
            return 0L;
        } catch (const RunTimeError& e) {
            return e.Number();
        }
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits on the pipe";
        const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) ::close(release);
    }
    EXPECT_EQ(read.get(), 75);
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

// ---- the text file rule ----------------------------------------------------------------------

TEST(TextRule, WritesWindows1252WhenEveryCharacterFitsElseUtf8) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Party at 8", "Party at 8"},
        {"Caf\u00E9 No\u00EBl \u2013 \u20AC 20 \u201Cquoted\u201D", "Caf\xE9 No\xEBl \x96 \x80 20 \x93quoted\x94"},
        // One character beyond Windows-1252 makes the whole text UTF-8, the "é" too.
        {"Caf\u00E9 \u042E", "Caf\u00E9 \u042E"},
        {"\U0001F680", "\U0001F680"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::EncodeTextFile(c.text), c.bytes) << c.text;
        EXPECT_EQ(platform::DecodeTextFile(c.bytes), c.text) << c.text;
    }
    // Text that is not UTF-8 at all is written as it stands (nothing is replaced by "?"); the
    // stores refuse it before it gets here.
    EXPECT_FALSE(platform::FitsWindows1252("caf\xE9"));
    EXPECT_EQ(platform::EncodeTextFile("caf\xE9"), "caf\xE9");
    EXPECT_NO_THROW(platform::RequireUtf8Text("caf\u00E9 \u042E"));
    EXPECT_THROW(platform::RequireUtf8Text("caf\xE9"), platform::RunTimeError);
}

TEST(TextRule, ReadsUtf8OnlyWhenValidWithAMultiByteSequence) {
    using platform::TextEncoding;
    EXPECT_EQ(platform::EncodingOfBytes("plain ASCII"), TextEncoding::Windows1252);
    EXPECT_EQ(platform::EncodingOfBytes("caf\xC3\xA9"), TextEncoding::Utf8);
    EXPECT_EQ(platform::EncodingOfBytes("caf\xE9"), TextEncoding::Windows1252);                // a lone lead byte
    EXPECT_EQ(platform::EncodingOfBytes("caf\xC3\xA9 and caf\xE9"), TextEncoding::Windows1252);  // one bad spot decides
    EXPECT_EQ(platform::EncodingOfBytes("\xC0\xAF"), TextEncoding::Windows1252);                 // overlong
    EXPECT_EQ(platform::EncodingOfBytes("\xED\xA0\x80"), TextEncoding::Windows1252);             // a surrogate
    EXPECT_EQ(platform::EncodingOfBytes("\xEF\xBF\xBD"), TextEncoding::Utf8);                    // U+FFFD itself
}

// A Windows-1252 file is misread as UTF-8 only when every byte above 127 stands in a run UTF-8
// accepts. The texts that do are the ones UTF-8 makes when it is itself misread; the words of a
// countdown caption in the Western languages do not.
TEST(TextRule, EverydayWesternWordsAreNeverTakenForUtf8) {
    const char* everyday[] = {
        "Caf\u00E9",           "No\u00EBl",          "Joyeux anniversaire, Ren\u00E9e !",
        "F\u00EAte de l'\u00E9t\u00E9", "Gr\u00F6\u00DFe \u00C4rger \u00DCbung", "Geburtstag \u2013 Feier",
        "S\u00E3o Paulo",      "Espa\u00F1a a\u00F1o", "\u00BFQu\u00E9 tal?",
        "\u201CParty\u201D",   "Men\u2019s night",   "\u20AC 100 \u00B1 5 \u00B0C",
        "na\u00EFve fa\u00E7ade", "\u00C5sa \u00D8stberg", "Cr\u00E8me br\u00FBl\u00E9e",
        "\u00A9 2026 \u00AE",  "Sm\u00F8rrebr\u00F8d", "Z\u00FCrich \u2022 Gen\u00E8ve",
    };
    for (const char* word : everyday) {
        const std::string bytes = platform::Utf8ToCp1252(word);
        EXPECT_EQ(platform::EncodingOfBytes(bytes), platform::TextEncoding::Windows1252) << word;
        EXPECT_EQ(platform::DecodeTextFile(bytes), word);
    }
    // The misread ones: a letter from "Â" to "ô" directly followed by "€".."¿" bytes.
    const struct {
        const char* typed;  // as typed into a Windows-1252 file
        const char* read;   // as read back
    } misread[] = {
        {"\u00C3\u00A9", "\u00E9"},           // "Ã©" reads as "é"
        {"\u00E2\u20AC\u2122", "\u2019"},     // "â€™" reads as "’"
        {"\u00C2\u00B0", "\u00B0"},           // "Â°" reads as "°"
    };
    for (const auto& m : misread) {
        const std::string bytes = platform::Utf8ToCp1252(m.typed);
        EXPECT_EQ(platform::DecodeTextFile(bytes), m.read) << m.typed;
        // The writer never writes such bytes: it writes the text in UTF-8, which reads back.
        EXPECT_EQ(platform::EncodingToWrite(m.typed), platform::TextEncoding::Utf8) << m.typed;
        EXPECT_EQ(platform::EncodeTextFile(m.typed), m.typed);
        EXPECT_EQ(platform::DecodeTextFile(platform::EncodeTextFile(m.typed)), m.typed);
    }
}

// Every text the writer is given reads back exactly: all one- and two-character texts of the
// Windows-1252 letters, which hold every pair that could make UTF-8.
TEST(TextRule, EveryWindows1252PairReadsBackAsWritten) {
    std::vector<std::string> letters;
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) continue;
        letters.push_back(platform::Cp1252ToUtf8(std::string(1, static_cast<char>(b))));
    }
    int ambiguous = 0;
    for (const auto& a : letters) {
        for (const auto& b : letters) {
            const std::string text = "x" + a + b;
            const std::string bytes = platform::EncodeTextFile(text);
            ASSERT_EQ(platform::DecodeTextFile(bytes), text);
            ASSERT_EQ(platform::EncodingOfBytes(bytes), platform::EncodingToWrite(text)) << text;
            if (platform::EncodingToWrite(text) == platform::TextEncoding::Utf8) ++ambiguous;
        }
    }
    EXPECT_GT(ambiguous, 0);  // the pairs such as "\u00D7\u2019" were met
}
