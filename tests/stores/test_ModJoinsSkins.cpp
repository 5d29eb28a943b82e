// The template file reader: the format as read, its edge cases, the files it refuses, and what it
// leaves in the Temp folder when a member cannot be written.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "test_ModJoinsSkins_support.h"

namespace {

using namespace templatetest;
using orv::clsRandom;
namespace mjs = orv::ModJoinsSkins;

using TemplateReader = TemplateFolder;

TEST_F(TemplateReader, AMissingFileShowsTheMissingFileMessageAndWritesNothing) {
    Left(temp / "keep.txt", "old");
    const auto before = Snapshot(temp);
    EXPECT_FALSE(mjs::SplitTemplateFile((templates / "nothing.QC6").string(), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Warning. Chronelle file has been corrupted. Please Reinstall or ReCreate the Countdown.");
    EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Information);
    EXPECT_EQ(boxes.boxes[0].style.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(Snapshot(temp), before);
}

TEST_F(TemplateReader, UnpacksEveryMemberUnderItsName) {
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    Left(temp / "other.txt", "not a member");
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_TRUE(boxes.boxes.empty());
    const std::map<std::string, std::string> expected = {{"Party.QCD", c.record},     {"beach.jpg", c.image},
                                                         {"bell.wav", c.alarm},       {"logo.gif", c.logo},
                                                         {"other.txt", "not a member"}};
    EXPECT_EQ(Snapshot(temp), expected);
}

TEST_F(TemplateReader, ATitleLengthOfBlanksReadsTheRecordNameRightAfterTheHeader) {
    Crafted c;
    c.title = "";
    c.fields[3] = "   ";
    EXPECT_EQ(c.Bytes().substr(94, 9), "Party.QCD");
    Put(templates / "t.QC6", c.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "Party.QCD"), c.record);
    EXPECT_EQ(Get(temp / "logo.gif"), c.logo);
}

TEST_F(TemplateReader, ABlankRecordSizeGivesAnEmptyRecord) {
    Crafted c;
    c.record = "";
    c.fields[4] = " ";
    Put(templates / "t.QC6", c.Bytes());
    Left(temp / "Party.QCD", "old record");
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_TRUE(fs::exists(temp / "Party.QCD"));
    EXPECT_EQ(Get(temp / "Party.QCD"), "");
    EXPECT_EQ(Get(temp / "beach.jpg"), c.image);
}

// A picture or sound of no bytes is no part of the countdown: no file of its name stays in the
// working folder (an old one of another countdown, empty or not, goes), so the countdown shows
// the part as missing; the members after it still read.
TEST_F(TemplateReader, APictureOrSoundOfSizeZeroIsNoPartAndLeavesNoFileOfItsName) {
    struct Case {
        const char* name;
        std::string Crafted::*contents;
        const char* left;  // what another countdown left under the member's name
    };
    const Case cases[] = {
        {"beach.jpg", &Crafted::image, "an old picture"},
        {"beach.jpg", &Crafted::image, ""},
        {"bell.wav", &Crafted::alarm, "an old sound"},
        {"bell.wav", &Crafted::alarm, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " over \"" + k.left + "\"");
        Crafted c;
        c.*k.contents = "";
        Put(templates / "t.QC6", c.Bytes());
        Left(temp / k.name, k.left);
        EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
        EXPECT_FALSE(fs::exists(temp / k.name));
        EXPECT_EQ(Get(temp / "logo.gif"), c.logo);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(TemplateReader, ALogoNameWithoutContentsAtTheEndIsLeftUnread) {
    Crafted c;
    c.logo = "";
    Put(templates / "t.QC6", c.Bytes());
    Left(temp / "logo.gif", "the logo of before");
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "logo.gif"), "the logo of before");
    EXPECT_EQ(Get(temp / "bell.wav"), c.alarm);
    // Being left unread, its name takes no member's place either.
    c.logoName = "Beach.JPG";
    Put(templates / "t.QC6", c.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "beach.jpg"), c.image);
    EXPECT_TRUE(boxes.boxes.empty());
}

// One picture as event picture and logo: two members of one name with the same bytes, as the
// writer packs it, are one file and read.
TEST_F(TemplateReader, TwoMembersOfOneNameAndTheSameBytesAreOneFile) {
    Crafted c;
    c.logoName = "Beach.JPG";
    c.logo = c.image;
    Put(templates / "t.QC6", c.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Get(temp / "beach.jpg"), c.image);
    EXPECT_EQ(mjs::TemplateRecordName((templates / "t.QC6").string()), "Party.QCD");
}

TEST_F(TemplateReader, AnOldFileOfAnyLengthEndsUpHoldingExactlyTheMember) {
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    struct Case {
        const char* name;
        std::string old;
    } cases[] = {
        {"same length", std::string(c.record.size(), 'x')},
        {"shorter", "x"},
        {"longer", std::string(1000, 'x')},
    };
    for (const auto& k : cases) {
        Left(temp / "Party.QCD", k.old);
        Left(temp / "beach.jpg", k.old);
        EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false)) << k.name;
        EXPECT_EQ(Get(temp / "Party.QCD"), c.record) << k.name;
        EXPECT_EQ(Get(temp / "beach.jpg"), c.image) << k.name;
    }
    EXPECT_TRUE(Leftovers(temp).empty());
}

TEST_F(TemplateReader, NamesAreWindows1252OrUtf8Text) {
    Crafted c;
    c.imageName = "caf\xE9.jpg";  // "café.jpg" in Windows-1252
    Put(templates / "t.QC6", c.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "caf\xC3\xA9.jpg"), c.image);
    c.imageName = "\xD0\xAE\xD0\xBB\xD1\x8F.jpg";  // "Юля.jpg" in UTF-8: six bytes for three letters
    Put(templates / "t.QC6", c.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "\u042E\u043B\u044F.jpg"), c.image);
}

// Every file here is refused whole: the unreadable-file message, false, and the Temp folder (and
// everything around it) exactly as it was.
struct Refused {
    const char* what;
    std::string bytes;
};

std::vector<Refused> RefusedFiles() {
    const auto with = [](auto change) {
        Crafted c;
        change(c);
        return c.Bytes();
    };
    const auto field = [&](std::size_t i, const std::string& text) {
        return with([&](Crafted& c) { c.fields[i] = text; });
    };
    const auto recordName = [&](const std::string& name) {
        return with([&](Crafted& c) { c.recordName = name; });
    };
    return {
        {"an empty file", ""},
        {"a file shorter than its header", std::string(60, '1')},
        {"a file of another kind", "\x89PNG\r\n\x1A\n" + Noise(400, 1)},
        {"a letter in Spare1", field(0, "x")},
        {"letters in Spare3", field(2, "abc")},
        {"a letter in TitleLength", field(3, "5a")},
        {"a letter in CountdownSize", field(4, "12x")},
        {"a CountdownNameLength of blanks", field(5, " ")},
        {"a CountdownNameLength of 0", with([](Crafted& c) { c.recordName = ""; })},
        {"a minus sign in ImageSize", field(6, "-7")},
        {"a blank inside ImageNameLength", field(7, "1 0")},
        {"a letter in AlarmSize", field(8, "5x")},
        {"a letter in AlarmNameLength", field(9, "O8")},
        {"a decimal point in LogoSize", field(10, "5.0")},
        {"a letter in LogoNameLength", field(11, "abc")},
        {"a zero byte in a field", field(1, std::string("1\0", 2))},
        {"a record name going up a folder", recordName("../Party.QCD")},
        {"a record name with a folder", recordName("sub/Party.QCD")},
        {"a record name with a backslash", recordName("sub\\Party.QCD")},
        {"a record name with a colon", recordName("C:Party.QCD")},
        {"a record name with a control character", recordName("Party\x01.QCD")},
        {"a record name with a C1 control", recordName("Party\x81.QCD")},
        {"a record name longer than any file name", recordName(std::string(256, 'a'))},
        {"a record name of a dot", recordName(".")},
        {"a record name of two dots", recordName("..")},
        {"a picture name of two dots", with([](Crafted& c) { c.imageName = ".."; })},
        {"a sound name with a folder, even without contents",
         with([](Crafted& c) {
             c.alarmName = "../bell.wav";
             c.alarm = "";
         })},
        {"a logo with contents but no name", with([](Crafted& c) { c.logoName = ""; c.fields[10] = "5"; })},
        // Members land in one folder, where names are found ignoring letter case.
        {"a picture named like the record", with([](Crafted& c) { c.imageName = c.recordName; })},
        {"a logo named like the picture but for letter case", with([](Crafted& c) { c.logoName = "BEACH.jpg"; })},
        {"a logo named like the picture, as long but other bytes",
         with([](Crafted& c) {
             c.logoName = c.imageName;
             c.logo = "PICTUR!";
         })},
        {"a sound without contents named like the record",
         with([](Crafted& c) {
             c.alarmName = "party.qcd";
             c.alarm = "";
         })},
        {"a title running past the end", field(3, "999")},
        {"a record running past the end", field(4, "100000")},
        {"a picture running past the end", field(6, "999999999")},
        {"a sound running past the end", field(8, "6")},
        {"a logo running past the end", field(10, "6")},
        {"a record name running past the end", field(5, "900")},
        {"a file cut inside the sound", with([](Crafted& c) { c.cutTo = 94 + 5 + 9 + 12 + 9 + 7 + 8 + 2; })},
    };
}

TEST_F(TemplateReader, RefusesFilesThatAreNotTemplateFilesAndWritesNothing) {
    Left(temp / "Party.QCD", "the record of before");
    Left(temp / "beach.jpg", "the picture of before");
    Left(temp / "bell.wav", "the sound of before");
    const auto before = Snapshot(root);
    for (const auto& r : RefusedFiles()) {
        boxes.clear();
        Put(templates / "bad.QC6", r.bytes);
        auto expected = before;
        expected["templates/bad.QC6"] = r.bytes;
        EXPECT_FALSE(mjs::SplitTemplateFile((templates / "bad.QC6").string(), false)) << r.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << r.what;
        EXPECT_EQ(boxes.boxes[0].text,
                  "Warning. Chronelle file requested either has moved or has been deleted or the information is "
                  "unreadable.")
            << r.what;
        EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Information) << r.what;
        EXPECT_EQ(Snapshot(root), expected) << r.what;
    }
    // The template file is closed again after each refusal.
    clsRandom probe;
    EXPECT_FALSE(probe.IsFileOpen((templates / "bad.QC6").string()));
}

// A template swapped for a FIFO (nobody at its other end) right as it is opened: the open never
// waits on it, the template is refused as an unreadable one, and nothing is unpacked. The open runs
// on a thread of its own, so that an open that would wait fails the test rather than hangs it.
TEST_F(TemplateReader, ATemplateSwappedForAFifoAsItIsOpenedIsRefusedWithoutWaiting) {
    const fs::path file = templates / "Shared.QC6";
    Put(file, Crafted{}.Bytes());
    Left(temp / "keep.txt", "old");
    const auto before = Snapshot(temp);
    bool swapped = false;
    clsRandom::setOpenFault([&](const std::string& path) {
        if (path == file.string() && !swapped) {
            swapped = true;
            fs::remove(file);
            if (::mkfifo(file.c_str(), 0666) != 0) return errno;
        }
        return 0;
    });
    auto split = std::async(std::launch::async, [&] { return mjs::SplitTemplateFile(file.string(), false); });
    if (split.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the open waits on the FIFO";
        const int release = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) ::close(release);
    }
    const bool read = split.get();
    clsRandom::setOpenFault(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(read);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text,
              "Warning. Chronelle file requested either has moved or has been deleted or the information is "
              "unreadable.");
    EXPECT_EQ(Snapshot(temp), before);
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST_F(TemplateReader, TheRefusedFilesDifferFromAGoodFileOnlyWhereTheyShould) {
    // The crafted base file itself reads, so each refusal above is down to its own change.
    Put(templates / "good.QC6", Crafted{}.Bytes());
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "good.QC6").string(), false));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A member that cannot be written leaves no file of its name: the earlier file (another
// countdown's, for all the reader knows) never stands in for it.
TEST_F(TemplateReader, AMemberThatCannotBeWrittenLeavesNoFileInItsPlaceAndTheRestFollows) {
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    Left(temp / "beach.jpg", "the picture of before");
    clsRandom holder;  // another program of ours keeps the picture open throughout
    holder.OpenFileReadOnly((temp / "beach.jpg").string());
    fs::create_directory(temp / "bell.wav");  // a folder where the sound should go

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    EXPECT_FALSE(fs::exists(temp / "beach.jpg"));
    EXPECT_EQ(Get(temp / "Party.QCD"), c.record);
    EXPECT_EQ(Get(temp / "logo.gif"), c.logo);
    EXPECT_TRUE(fs::is_directory(temp / "bell.wav"));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[0].text.find("\r\n\r\nSplitTemplateFile\r\n45602\r\nError opening '" + (temp / "beach.jpg").string()),
              std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[1].text.find("\r\n\r\nSplitTemplateFile\r\n75\r\n"), std::string::npos) << boxes.boxes[1].text;
    EXPECT_TRUE(Leftovers(temp).empty());
}

// A list of the working folder's own name that the program did not write (empty, as a power cut
// leaves it; edited; a folder) is advice, never a lock: the template unpacks whole, without a box,
// into a private folder, and the list stays as it was.
TEST_F(TemplateReader, AListTheProgramDidNotWriteNeitherStopsNorSpoilsAnUnpack) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"empty", [](const fs::path& list) { Put(list, ""); }},
        {"edited", [](const fs::path& list) { Put(list, "beach.jpg\nbell.wav\n"); }},
        {"a folder", [](const fs::path& list) { fs::create_directories(list / "inside"); }},
    };
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::error_code ec;
        fs::remove_all(temp / orv::kMadeList, ec);
        k.make(temp / orv::kMadeList);
        boxes.clear();
        {
            orv::WorkingFolderClaim claim;
            ASSERT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
            const fs::path own = orv::WorkingFolder();
            EXPECT_NE(own, temp);
            EXPECT_EQ(Get(own / "Party.QCD"), c.record);
            EXPECT_EQ(Get(own / "bell.wav"), c.alarm);
            EXPECT_TRUE(orv::IsOwnCopy((own / "beach.jpg").string()));
        }
        EXPECT_TRUE(fs::exists(temp / orv::kMadeList));
    }
    EXPECT_TRUE(fs::is_directory(temp / orv::kMadeList / "inside"));
}

// A part that cannot be put in the working folder at start says which part, the folder, and what
// became of its disk (full, read-only, unreadable), above the run time's error.
TEST_F(TemplateReader, APartThatCannotBeUnpackedNamesTheFolderAndWhatBecameOfItsDisk) {
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    struct Case {
        int error;
        const char* says;
        const char* standard;
    };
    for (const Case& k : {Case{ENOSPC, "The disk that holds this folder is full:", "SplitTemplateFile\r\n61\r\nDisk full\r\n"},
                          Case{EROFS, "The disk that holds this folder is read-only",
                               "SplitTemplateFile\r\n70\r\nPermission denied: the disk is read-only\r\n"},
                          Case{EIO, "The disk that holds this folder cannot be read or written",
                               "SplitTemplateFile\r\n75\r\nPath/File access error: the disk cannot be read"}}) {
        SCOPED_TRACE(k.error);
        boxes.clear();
        platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
            if (step == platform::WriteStep::Write && target.filename() == "beach.jpg")
                platform::RaiseSystemError(k.error, target);
        });
        EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
        platform::testing::setWriteStepHook(nullptr);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& box = boxes.boxes[0].text;
        EXPECT_EQ(box.rfind("A part of this countdown could not be put in the working folder:\r\n    beach.jpg\r\n", 0), 0u)
            << box;
        EXPECT_NE(box.find(std::string(k.says)), std::string::npos) << box;
        EXPECT_NE(box.find(orv::WorkingFolder()), std::string::npos) << box;
        EXPECT_NE(box.find(std::string("\r\n\r\n") + k.standard), std::string::npos) << box;
        EXPECT_EQ(Get(temp / "Party.QCD"), c.record);
    }
}

// The program holds Temp, where the user put files of their own, one under a member's name: the
// unpack writes over none of them (nor removes one) and works in a private folder instead; a
// member named like the folder's own files (a starting program's write check) is never written.
TEST_F(TemplateReader, AFileSomeoneElsePutUnderAMembersNameIsNeverWrittenOver) {
    orv::WorkingFolderClaim claim;
    ASSERT_FALSE(claim.IsPrivate());
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    Put(temp / "beach.jpg", "the user's picture");
    Put(temp / "notes.txt", "the user's notes");
    const auto before = Snapshot(temp);
    ASSERT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(Snapshot(temp), before);
    const fs::path own = orv::WorkingFolder();
    ASSERT_NE(own, temp);
    EXPECT_EQ(Get(own / "beach.jpg"), c.image);
    EXPECT_EQ(Get(own / "Party.QCD"), c.record);

    Crafted checking;
    checking.imageName = ".write-check-4242";
    Put(templates / "w.QC6", checking.Bytes());
    Put(own / ".write-check-4242", "a starting program's");
    boxes.clear();
    ASSERT_TRUE(mjs::SplitTemplateFile((templates / "w.QC6").string(), false));
    EXPECT_EQ(Get(own / ".write-check-4242"), "a starting program's");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("\r\n\r\nSplitTemplateFile\r\n52\r\n"), std::string::npos) << boxes.boxes[0].text;
    claim.Release();
    EXPECT_EQ(Snapshot(temp), before);
}

TEST_F(TemplateReader, AMissingTempFolderReportsEachMember) {
    Put(templates / "t.QC6", Crafted{}.Bytes());
    fs::remove_all(temp);
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(boxes.boxes.size(), 4u);
    for (const auto& b : boxes.boxes) EXPECT_NE(b.text.find("\r\n\r\nSplitTemplateFile\r\n45602\r\n"), std::string::npos) << b.text;
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(TemplateReader, ATemplateHeldByTheOtherProgramIsWaitedForAFewSecondsAtMost) {
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    clsRandom holder;
    holder.OpenFileReadOnly((templates / "t.QC6").string());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(3));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("SplitTemplateFile\r\n45602\r\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[1].text.rfind("Warning. Chronelle file requested", 0), 0u);
    EXPECT_FALSE(fs::exists(temp / "Party.QCD"));
}

TEST_F(TemplateReader, ATemplateReleasedDuringTheWaitIsRead) {
    clsRandom::setLockWait(std::chrono::seconds(3));
    const Crafted c;
    Put(templates / "t.QC6", c.Bytes());
    auto holder = std::make_unique<clsRandom>();
    holder->OpenFileReadOnly((templates / "t.QC6").string());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        holder->CloseFile();
    });
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    release.join();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Get(temp / "Party.QCD"), c.record);
}

TEST_F(TemplateReader, AnUnpackKilledAtAnyStepLeavesEachMemberOldOrNewNeverAMixture) {
    // New members and old files of other sizes and bytes, so that a file part old and part new
    // shows; small enough that a fork and a whole unpack for each step stay quick in a sanitizer
    // build on a busy machine.
    Crafted c;
    c.image = Noise(3 << 16, 7);
    c.record = Noise(1 << 16, 8);
    Put(templates / "t.QC6", c.Bytes());
    const std::string oldImage = Noise(2 << 16, 9);
    const std::string oldRecord = Noise(5 << 16, 10);
    // Every step of every member's write, in order; the unpack dies before each in turn.
    int steps = 0;
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path&) { ++steps; });
    ASSERT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    platform::testing::setWriteStepHook(nullptr);
    ASSERT_GE(steps, 4 * 3);  // each member: open, write, close, rename at least
    for (int dieAt = 1; dieAt <= steps + 1; ++dieAt) {
        Left(temp / "beach.jpg", oldImage);
        Left(temp / "Party.QCD", oldRecord);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path&) {
                if (++seen == dieAt) ::_exit(3);
            });
            mjs::SplitTemplateFile((templates / "t.QC6").string(), false);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string image = Get(temp / "beach.jpg");
        const std::string record = Get(temp / "Party.QCD");
        EXPECT_TRUE(image == oldImage || image == c.image) << "killed at step " << dieAt;
        EXPECT_TRUE(record == oldRecord || record == c.record) << "killed at step " << dieAt;
        if (dieAt > steps) {
            EXPECT_TRUE(image == c.image && record == c.record);
        }
        for (const auto& name : Leftovers(temp)) fs::remove(temp / name);
    }
}

TEST(TemplateText, ByteArrayToStringReadsTextUpToTheLength) {
    const clsRandom::Bytes bytes = {'c', 'a', 'f', 0xE9, ' ', 0x80, 'x'};
    EXPECT_EQ(mjs::ByteArrayToString(bytes, 6), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(mjs::ByteArrayToString(bytes, 3), "caf");
    EXPECT_EQ(mjs::ByteArrayToString({}, 0), "");
    const clsRandom::Bytes utf8 = {'c', 'a', 'f', 0xC3, 0xA9};
    EXPECT_EQ(mjs::ByteArrayToString(utf8, 5), "caf\xC3\xA9");
}

TEST(TemplateText, BareFileNames) {
    const std::pair<const char*, bool> cases[] = {
        {"Party.QCD", true},   {"bell.mp3", true},     {"My Countdown 2.jpg", true}, {"caf\xC3\xA9.jpg", true},
        {".hidden", true},     {"...", true},          {"", false},                  {".", false},
        {"..", false},         {"a/b", false},         {"a\\b", false},              {"C:x", false},
        {"tab\there", false},  {"del\x7F", false},     {"c1\xC2\x85", false},        {"/abs", false},
    };
    for (const auto& [name, bare] : cases) EXPECT_EQ(mjs::IsBareFileName(name), bare) << name;
}

}  // namespace
