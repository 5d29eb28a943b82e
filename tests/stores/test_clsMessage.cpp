/*
 * Checks the message rotation: clsMessage reads the list file named by DatabaseLocation into a
 * clsMessages collection, picks random positions and writes the list back. A line is minutes, a
 * slash and text, keyed by its line number from 0. A leading '=' line redirects the reading once
 * to another file. Bad lines are skipped but still counted, and only a reading's first problem is
 * boxed. MessageTest writes raw bytes to a temporary folder, loads them through Load, and compares
 * the collection with Expected rows and notifier_'s boxes. ScriptedRandom replaces the random
 * source so positions can be checked exactly.
 */
#include "stores/clsMessage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "stores/clsMessageDb.h"
#include "stores/clsMessages.h"

namespace {

namespace fs = std::filesystem;

// Numbers from a script; counts the seedings.
class ScriptedRandom : public orv::RandomSource {
public:
    // Registers itself for its lifetime and clears the registration when destroyed. Copying is
    // deleted because a copy's destructor would clear the source while this object is still
    // serving.
    ScriptedRandom() { orv::setRandomSource(this); }
    ~ScriptedRandom() override { orv::setRandomSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Randomize() override { ++seedings; }
    // Hands out queued numbers in order, one per call, so a test must fill numbers before each
    // expected draw.
    float Rnd() override {
        const float r = numbers.front();
        numbers.pop_front();
        return r;
    }
    std::deque<float> numbers;
    // Counts Randomize calls: constructing a rotation seeds once, and so does each Add.
    int seedings = 0;
};

// One expected message: its key (the line number from 0), its minutes and its text.
struct Expected {
    int id;
    int minutes;
    std::string text;
};

class MessageTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path p = dir_ / name;
        // Binary mode writes the bytes exactly, leaving CR and LF untouched.
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p.string();
    }
    std::string ReadRaw(const std::string& path) const {
        // Reads the whole file as raw bytes for exact comparison.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Loads the list of `path` into a fresh rotation.
    orv::clsMessage Load(const std::string& path) {
        orv::clsMessage rotation;
        rotation.setDatabaseLocation(path);
        rotation.LoadMessages();
        return rotation;
    }

    static void ExpectList(orv::clsMessage& rotation, const std::vector<Expected>& expected) {
        orv::clsMessages& list = rotation.Messages();
        // The count is checked first, so the walk below cannot index past expected.
        ASSERT_EQ(list.Count(), static_cast<std::int32_t>(expected.size()));
        std::size_t i = 0;
        for (const auto& message : list) {
            SCOPED_TRACE(i);
            // Every loaded message must carry a key.
            ASSERT_TRUE(message->MessageId().has_value());
            EXPECT_EQ(*message->MessageId(), expected[i].id);
            EXPECT_EQ(message->PausedMinutes(), expected[i].minutes);
            EXPECT_EQ(message->MessageText(), expected[i].text);
            ++i;
        }
    }

    // The reader's box: the error, then where it happened ("Line 3 of <path>", lines counted from 1).
    static std::string MessageBox(long number, const std::string& description, const std::string& where) {
        return "Message\r\n" + std::to_string(number) + "\r\n" + description + "\r\n" + where + "\r\n " +
               platform::VersionText();
    }
    static std::string LineOf(int line, const std::string& path) {
        return "Line " + std::to_string(line) + " of " + path;
    }
    static std::string CannotLocate(const std::string& path) {
        // The box for a redirect target that cannot be read, naming its path.
        return "Cannot locate Messages file called \r\n" + path + "\r\nPlease validate file's Correctness";
    }

    // temp_ stays before dir_ so its path exists when dir_ copies it.
    fakes::TempFolder temp_{"orv-msg"};
    fs::path dir_ = temp_.path();
    fakes::RecordingNotifier notifier_;
};

TEST_F(MessageTest, ListFileOfTheExample) {
    auto rotation = Load(Write("list.qmf", "5/Good morning\r\n\r\n10/See you at 12/30\r\nNote without minutes\r\n"));
    ExpectList(rotation, {{0, 5, "Good morning"}, {2, 10, "See you at 12/30"}});
    EXPECT_TRUE(notifier_.boxes.empty());
    // Keys are the line numbers; positions count the messages.
    ASSERT_NE(rotation.Messages().Item("0"), nullptr);
    EXPECT_EQ(rotation.Messages().Item("0")->MessageText(), "Good morning");
    EXPECT_EQ(rotation.Messages().Item("2")->PausedMinutes(), 10);
    // Key 1 belongs to the blank line, which made no message.
    EXPECT_EQ(rotation.Messages().Item("1"), nullptr);
    // A numeric Item is a position among messages counted from 1: 2 is the second, while 0 and 3
    // hold nothing.
    EXPECT_EQ(rotation.Messages().Item(2)->MessageText(), "See you at 12/30");
    EXPECT_EQ(rotation.Messages().Item(3), nullptr);
    EXPECT_EQ(rotation.Messages().Item(0), nullptr);
}

TEST_F(MessageTest, LineCases) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"no line break after the last message", "1/A\r\n2/B", {{0, 1, "A"}, {1, 2, "B"}}},
        {"blank last line", "1/A\r\n2/B\r\n\r\n", {{0, 1, "A"}, {1, 2, "B"}}},
        {"spaces around the line and the slash", "  7 / Hi there  \r\n", {{0, 7, " Hi there"}}},
        {"only the first slash splits", "1/2/3", {{0, 1, "2/3"}}},
        {"empty text", "4/", {{0, 4, ""}}},
        {"minutes rounded half to even", "2.5/a\r\n3.5/b\r\n-1/c", {{0, 2, "a"}, {1, 4, "b"}, {2, -1, "c"}}},
        {"a lone CR ends a line", "1/A\r2/B", {{0, 1, "A"}, {1, 2, "B"}}},
        {"a lone LF does not end a line", "1/A\n2/B\r\n3/C", {{0, 1, "A\n2/B"}, {1, 3, "C"}}},
        {"no line holds a slash", "hello\r\n\r\nworld\r\n", {}},
        {"Windows-1252 text", "1/Gr\xFC\xDF" "e \x80" "5\r\n", {{0, 1, "Grüße €5"}}},
    };
    // "  7 / Hi there  " is trimmed at both ends and around the minutes, so it gives minutes 7 and
    // text " Hi there", keeping the space after the slash. 2.5 rounds to 2 and 3.5 to 4. A lone CR
    // ends a line, but a lone LF stays in the text, so "A\n2/B" is one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier_.clear();
        auto rotation = Load(Write("case.qmf", c.file));
        ExpectList(rotation, c.expected);
        // None of these shapes is reported as an error.
        EXPECT_TRUE(notifier_.boxes.empty());
    }
}

// Only the first bad line of a reading is reported; every bad line is skipped and still counts.
TEST_F(MessageTest, BadMinutesAreReportedOnceAndTheLinesStillCount) {
    struct Case {
        const char* name;
        const char* file;
        std::string box;
    };
    const Case cases[] = {
        {"not a number first", "2/Two\r\nabc/Text\r\n40000/Big\r\n/No minutes\r\n9/Next\r\n",
         MessageBox(13, "Type mismatch", LineOf(2, "%"))},
        {"out of range first", "2/Two\r\n40000/Big\r\nabc/Text\r\n/No minutes\r\n9/Next\r\n",
         MessageBox(6, "Overflow", LineOf(2, "%"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier_.clear();
        const std::string path = Write("bad.qmf", c.file);
        auto rotation = Load(path);
        ExpectList(rotation, {{0, 2, "Two"}, {4, 9, "Next"}});
        ASSERT_EQ(notifier_.boxes.size(), 1u);
        std::string box = c.box;
        // The case holds % for the path, which is known only after Write.
        box.replace(box.find('%'), 1, path);
        EXPECT_EQ(notifier_.boxes[0].text, box);
        EXPECT_EQ(notifier_.boxes[0].style.buttons, platform::MsgButtons::OK);
        // The box has an OK button and an empty title.
        EXPECT_EQ(notifier_.boxes[0].title, "");
    }
}

// A list unpacked from a template is named in the box as the member of the template the user
// opened, not as the working copy; a file that a redirect line names is named by its own path.
TEST_F(MessageTest, TheBoxNamesTheTemplateThatCarriesTheList) {
    // The template path need not exist; it only names the list in the box.
    const std::string opened = (dir_ / "Countdowns" / "Party.QC6").string();
    const std::string other = Write("other.qmf", "1/fine\r\nxyz/bad\r\n");
    struct Case {
        const char* name;
        const char* file;
        std::string where;
    };
    const Case cases[] = {
        {"the member itself", "abc/Text\r\n", LineOf(1, "Notes.qmf in " + opened)},
        {"an empty member", "", LineOf(1, "Notes.qmf in " + opened)},
        {"the file a redirect names", nullptr, LineOf(2, other)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier_.clear();
        orv::clsMessage rotation;
        rotation.setDatabaseLocation(Write("Notes.qmf", c.file ? std::string(c.file) : "=" + other + "\r\n"));
        rotation.setTemplateFileName(opened);
        rotation.LoadMessages();
        ASSERT_EQ(notifier_.boxes.size(), 1u);
        // The where line sits between CR LFs inside the box.
        EXPECT_NE(notifier_.boxes[0].text.find("\r\n" + c.where + "\r\n"), std::string::npos)
            << notifier_.boxes[0].text;
    }
}

// A list is read within its budget: a file past it is not read at all, a line past it is passed
// over; one box each, naming the template and the list (and the line).
TEST_F(MessageTest, AListOrALinePastTheBudgetIsReportedOnce) {
    const std::string opened = (dir_ / "Countdowns" / "Party.QC6").string();
    const std::size_t most = orv::clsMessageDb::kMaxMessageLength;
    // As many two-byte characters as a message may hold: counted as characters, not bytes.
    std::string longest;
    // Each ü is two bytes, so "2/" plus most-2 of them is most characters but nearly twice as many
    // bytes, and it still fits. "2/" plus most-1 x's is one character too many.
    for (std::size_t i = 0; i < most - 2; ++i) longest += "ü";
    struct Case {
        const char* name;
        std::string file;
        std::vector<Expected> expected;
        std::string where;  // the box's last line but the version; empty: no box
    };
    const Case cases[] = {
        {"one line past the list's size", "1/" + std::string(orv::clsMessageDb::kMaxListBytes, 'x'), {},
         "Notes.qmf in " + opened},
        {"short lines past the list's size",
         [] {
             // Lines of 104 bytes are added until the total passes kMaxListBytes.
             std::string many;
             while (many.size() <= orv::clsMessageDb::kMaxListBytes) many += "1/" + std::string(100, 'm') + "\r\n";
             return many;
         }(),
         {}, "Notes.qmf in " + opened},
        {"a line past a message's length", "1/A\r\n2/" + std::string(most - 1, 'x') + "\r\n3/C", {{0, 1, "A"}, {2, 3, "C"}},
         LineOf(2, "Notes.qmf in " + opened)},
        {"the longest message", "1/A\r\n2/" + longest + "\r\n3/C", {{0, 1, "A"}, {1, 2, longest}, {2, 3, "C"}}, ""},
    };
    // A list over kMaxListBytes is not read at all, so its collection stays empty. An overlong
    // line is passed over but still takes its number, leaving keys 0 and 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier_.clear();
        orv::clsMessage rotation;
        rotation.setDatabaseLocation(Write("Notes.qmf", c.file));
        rotation.setTemplateFileName(opened);
        rotation.LoadMessages();
        ExpectList(rotation, c.expected);
        if (c.where.empty()) {
            EXPECT_TRUE(notifier_.boxes.empty());
        } else {
            ASSERT_EQ(notifier_.boxes.size(), 1u);
            // Both kinds report 6 Overflow once, naming the template member and, for a line, its
            // number.
            EXPECT_EQ(notifier_.boxes[0].text, MessageBox(6, "Overflow", c.where));
        }
    }
}

// A list of 30,000 bad lines, a few good ones among them, and more lines than a list holds: one
// box for the whole reading, and the good lines all read.
TEST_F(MessageTest, AListOfBadLinesCostsOneBox) {
    std::string bytes;
    std::vector<Expected> good;
    // Line i is good when i % 5000 is 7, that is 7, 5007 and so on up to 30007; every other line
    // has non-numeric minutes. The 32800 lines run past the last key a list holds.
    for (int i = 0; i < 32800; ++i) {
        if (i % 5000 == 7) {
            bytes += "3/good " + std::to_string(i) + "\r\n";
            // The check mirrors the 32767 limit on keys; with this pattern all seven good lines
            // pass it.
            if (i <= 32767) good.push_back({i, 3, "good " + std::to_string(i)});
        } else {
            bytes += "minutes/bad\r\n";
        }
    }
    const std::string path = Write("bad.qmf", bytes);
    auto rotation = Load(path);
    ExpectList(rotation, good);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    // The first line (i 0) is the only bad line reported.
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(13, "Type mismatch", LineOf(1, path)));

    // The next reading reports afresh.
    notifier_.clear();
    // Each reading reports its own first problem.
    rotation.LoadMessages();
    EXPECT_EQ(notifier_.boxes.size(), 1u);
}

// A redirect to a file that is no message list (here a picture's bytes with lines that hold "/")
// reports its first bad line once, naming that file, and keeps whatever lines do read.
TEST_F(MessageTest, RedirectToAFileThatIsNoListReportsOnce) {
    // The 16-byte header holds NUL bytes, so its length is given explicitly.
    std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 2000; ++i) picture += "\x01\xff/\x7f\x02\r\n";
    picture += "12/readable after all\r\n";
    const std::string target = Write("picture.png", picture);
    auto rotation = Load(Write("list.qmf", "=" + target + "\r\n"));
    ASSERT_EQ(rotation.Messages().Count(), 1);
    EXPECT_EQ(rotation.Messages().Item(1)->MessageText(), "readable after all");
    EXPECT_EQ(*rotation.Messages().Item(1)->MessageId(), 2002);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(13, "Type mismatch", LineOf(3, target)));
}

TEST_F(MessageTest, RedirectLineReadsTheListFromTheOtherFile) {
    const std::string week = Write("Week.qmf", "3/Alpha\r\n4/Beta\r\n");
    // The redirect replaces the list: 1/ignored after it is not read, and DatabaseLocation still
    // names the first file.
    auto rotation = Load(Write("list.qmf", "=" + week + "\r\n1/ignored\r\n"));
    ExpectList(rotation, {{0, 3, "Alpha"}, {1, 4, "Beta"}});
    EXPECT_TRUE(notifier_.boxes.empty());
    EXPECT_EQ(rotation.DatabaseLocation(), (dir_ / "list.qmf").string());
}

TEST_F(MessageTest, RedirectIsFollowedOnlyOnce) {
    const std::string third = Write("third.qmf", "1/third\r\n");
    const std::string second = Write("second.qmf", "=" + third + "\r\n2/second\r\n5/also=/slash\r\n");
    // Spaces around the '=' line are trimmed and it redirects to second; second's own '=' line is
    // not followed.
    auto rotation = Load(Write("first.qmf", "  =" + second + "  \r\n"));
    // "=third" holds a slash in its path, so it is a message line; "=/..." minutes fail.
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(13, "Type mismatch", LineOf(1, second)));
    ExpectList(rotation, {{1, 2, "second"}, {2, 5, "also=/slash"}});
}

TEST_F(MessageTest, RedirectToAMissingFileShowsWhichAndLeavesTheListEmpty) {
    const std::string missing = (dir_ / "Lists" / "Week.qmf").string();
    // The missing target leaves the list empty, so 1/A after the redirect is not read either; the
    // box names the target.
    auto rotation = Load(Write("list.qmf", "=" + missing + "\r\n1/A\r\n"));
    EXPECT_EQ(rotation.Messages().Count(), 0);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, CannotLocate(missing));
    EXPECT_EQ(notifier_.boxes[0].style.buttons, platform::MsgButtons::OK);
}

TEST_F(MessageTest, RedirectOnlyToARegularFileOfAtMostOneMebibyte) {
    fs::create_directory(dir_ / "folder.qmf");
    const std::string fifo = (dir_ / "pipe.qmf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over kMaxListBytes, opening with a valid line.
    std::string big(orv::clsMessageDb::kMaxListBytes + 1, 'x');
    big.replace(0, 4, "1/A\r");
    const std::string tooBig = Write("big.qmf", big);
    // Lines no longer than a message may be, without a slash: passed over.
    std::string fits = "1/A\r\n";
    while (fits.size() + 64 <= orv::clsMessageDb::kMaxListBytes) fits += std::string(62, 'x') + "\r\n";
    // Padding with x makes the file exactly kMaxListBytes; only 1/A holds a slash, so one message
    // reads.
    fits.append(orv::clsMessageDb::kMaxListBytes - fits.size(), 'x');
    const std::string justFits = Write("fits.qmf", fits);

    // A folder, a FIFO, an oversize file, an endless device and an empty path are each refused
    // within 2 seconds, with one box naming them and an empty list. Opening a FIFO without a
    // writer blocks, and /dev/zero never ends.
    for (const std::string& target : {(dir_ / "folder.qmf").string(), fifo, tooBig, std::string("/dev/zero"), std::string()}) {
        SCOPED_TRACE(target);
        notifier_.clear();
        const auto start = std::chrono::steady_clock::now();
        auto rotation = Load(Write("list.qmf", "=" + target));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(rotation.Messages().Count(), 0);
        ASSERT_EQ(notifier_.boxes.size(), 1u);
        EXPECT_EQ(notifier_.boxes[0].text, CannotLocate(target));
    }
    notifier_.clear();
    auto rotation = Load(Write("list.qmf", "=" + justFits));
    // A file of exactly kMaxListBytes is accepted.
    EXPECT_EQ(rotation.Messages().Count(), 1);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(MessageTest, RedirectToAnEmptyFileReportsReadingPastItsEnd) {
    const std::string empty = Write("empty.qmf", "");
    auto rotation = Load(Write("list.qmf", "=" + empty + "\r\n"));
    EXPECT_EQ(rotation.Messages().Count(), 0);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(62, "Input past end of file", LineOf(1, empty)));
}

TEST_F(MessageTest, MissingFileEmptiesTheListWithoutAMessage) {
    auto rotation = Load(Write("list.qmf", "1/A\r\n2/B\r\n"));
    ASSERT_EQ(rotation.Messages().Count(), 2);
    // A missing file empties the previous list silently, and so does an empty location.
    rotation.setDatabaseLocation((dir_ / "gone.qmf").string());
    rotation.LoadMessages();
    EXPECT_EQ(rotation.Messages().Count(), 0);
    rotation.setDatabaseLocation("");
    rotation.LoadMessages();
    EXPECT_EQ(rotation.Messages().Count(), 0);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(MessageTest, EmptyFileReportsOnceAndGivesAnEmptyList) {
    const std::string path = Write("empty.qmf", "");
    auto rotation = Load(path);
    EXPECT_EQ(rotation.Messages().Count(), 0);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(62, "Input past end of file", LineOf(1, path)));
}

TEST_F(MessageTest, ReloadingReplacesTheWholeList) {
    const std::string path = Write("list.qmf", "1/A\r\n2/B\r\n");
    auto rotation = Load(path);
    Write("list.qmf", "3/C\r\n");
    // Reloading after the file changes drops A and B; C takes key 0.
    rotation.LoadMessages();
    ExpectList(rotation, {{0, 3, "C"}});
}

TEST_F(MessageTest, ListEndsAtLineNumber32767) {
    std::string bytes;
    for (int i = 0; i < 32770; ++i) bytes += "1/m" + std::to_string(i) + "\r\n";
    const std::string path = Write("long.qmf", bytes);
    auto rotation = Load(path);
    EXPECT_EQ(rotation.Messages().Count(), 32768);
    EXPECT_EQ(rotation.Messages().Item("32767")->MessageText(), "m32767");
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text, MessageBox(6, "Overflow", LineOf(32769, path)));

    // Exactly 32768 lines read whole and quietly.
    notifier_.clear();
    bytes.clear();
    // Exactly 32768 lines, keys 0 to 32767, end at the limit without a box.
    for (int i = 0; i < 32768; ++i) bytes += "1/m\r\n";
    auto exact = Load(Write("exact.qmf", bytes));
    EXPECT_EQ(exact.Messages().Count(), 32768);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(MessageTest, RandomPositionFollowsTheGenerator) {
    ScriptedRandom random;
    orv::clsMessage rotation;
    // Constructing the rotation seeds once.
    EXPECT_EQ(random.seedings, 1);  // a new rotation seeds
    random.numbers = {0.0f, 0.5f};
    // An empty list gives position 1 whatever number is drawn.
    EXPECT_EQ(rotation.Random(), 1.0);  // empty list: 1, a position that holds nothing
    EXPECT_EQ(rotation.Random(), 1.0);
    EXPECT_EQ(rotation.Messages().Item(1.0), nullptr);

    for (int i = 0; i < 3; ++i) rotation.Messages().Add(static_cast<std::int16_t>(i), 1, "m");
    // Each Add seeds again: 1 + 3 = 4.
    EXPECT_EQ(random.seedings, 4);  // and so does every message of a list
    struct Case {
        float r;
        double position;
    };
    // The cases fit position = whole part of number × count, plus 1. 0.3333 × 3 = 0.9999 gives 1,
    // 0.33334 × 3 = 1.00002 gives 2, and 0.99999994 × 3, just under 3, gives 3.
    const Case cases[] = {{0.0f, 1}, {0.3333f, 1}, {0.33334f, 2}, {0.5f, 2}, {0.6667f, 3}, {0.99999994f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        random.numbers = {c.r};
        EXPECT_EQ(rotation.Random(), c.position);
    }
}

TEST_F(MessageTest, BuiltInGeneratorCoversEveryPositionAndNoOther) {
    orv::clsMessage rotation;
    for (int i = 0; i < 5; ++i) rotation.Messages().Add(static_cast<std::int16_t>(i), 1, "m");
    int seen[6] = {};
    // 5000 draws over 5 positions; each whole value from 1 to 5 must appear more than 800 times,
    // against 1000 expected.
    for (int i = 0; i < 5000; ++i) {
        const double p = rotation.Random();
        ASSERT_GE(p, 1.0);
        ASSERT_LE(p, 5.0);
        ASSERT_EQ(p, static_cast<double>(static_cast<int>(p)));
        ++seen[static_cast<int>(p)];
    }
    for (int p = 1; p <= 5; ++p) EXPECT_GT(seen[p], 800) << p;
}

TEST_F(MessageTest, CollectionKeysPositionsAndCount) {
    orv::clsMessages list;
    list.Add(std::int16_t{7}, 1, "seven");
    list.Add(std::int16_t{-3}, 2, "minus three");
    // A message without a number is keyed by the empty string.
    list.Add(std::nullopt, 3, "no number");
    EXPECT_EQ(list.Count(), 3);
    try {
        // A repeated key raises KeyExists and leaves the count at 3.
        list.Add(std::int16_t{7}, 9, "again");
        ADD_FAILURE() << "no error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::KeyExists);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item("7")->MessageText(), "seven");
    EXPECT_EQ(list.Item("-3")->PausedMinutes(), 2);
    EXPECT_EQ(list.Item("")->MessageText(), "no number");
    EXPECT_EQ(list.Item("x"), nullptr);
    EXPECT_EQ(list.Item(1)->MessageText(), "seven");
    // Positions round half to even: 2.5 is 2, and 3.5 is 4, past the 3 held.
    EXPECT_EQ(list.Item(2.5)->MessageText(), "minus three");  // halves to even
    EXPECT_EQ(list.Item(3.5), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);

    // Removing position 1 drops seven and frees key 7, and the rest move up one place.
    list.Remove(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item("7"), nullptr);
    EXPECT_EQ(list.Item(1)->MessageText(), "minus three");
    list.Add(std::int16_t{7}, 4, "seven again");  // the key is free once more
    EXPECT_EQ(list.Item(3)->MessageText(), "seven again");
    try {
        // Position 4 lies past the 3 held and raises InvalidArgument.
        list.Remove(4);
        ADD_FAILURE() << "no error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_EQ(e.Number(), platform::err::InvalidArgument);
    }
    EXPECT_EQ(list.Count(), 3);
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Item(1), nullptr);
}

TEST_F(MessageTest, RotationFieldsStartEmpty) {
    orv::clsMessage message;
    EXPECT_FALSE(message.MessageId().has_value());
    EXPECT_EQ(message.MessageText(), "");
    EXPECT_EQ(message.PausedMinutes(), 0);
    // TimeNextMessage starts as a default Date.
    EXPECT_EQ(message.TimeNextMessage(), platform::Date());
    EXPECT_EQ(message.DatabaseLocation(), "");
    EXPECT_EQ(message.Messages().Count(), 0);
    int raised = 0;
    // A trigger raises each connected handler once.
    message.events.ChangeEvent.connect([&] { ++raised; });
    message.Trigger_ChangeEvent();
    EXPECT_EQ(raised, 1);
}

TEST_F(MessageTest, SaveWritesMinutesSlashTrimmedText) {
    // " 6 / B " loads as minutes 6 with text " B". Saving trims the text and writes minutes/text
    // lines ended by CR LF, replacing the old contents.
    auto rotation = Load(Write("list.qmf", "5/A\r\n 6 / B \r\n"));
    ASSERT_EQ(rotation.Messages().Count(), 2);
    const std::string out = (dir_ / "saved.qmf").string();
    Write("saved.qmf", "old contents that must go\r\n");
    rotation.setDatabaseLocation(out);
    rotation.SaveMessages();
    EXPECT_EQ(ReadRaw(out), "5/A\r\n6/B\r\n");
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(MessageTest, SaveIntoAMissingFolderReports) {
    orv::clsMessage rotation;
    rotation.Messages().Add(std::int16_t{0}, 1, "A");
    rotation.setDatabaseLocation((dir_ / "none" / "x.qmf").string());
    rotation.SaveMessages();
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    // This box holds only the number and description joined by LF, unlike the reader's CR LF
    // boxes; the missing folder is not created.
    EXPECT_EQ(notifier_.boxes[0].text, "76\nPath not found");
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

}  // namespace
