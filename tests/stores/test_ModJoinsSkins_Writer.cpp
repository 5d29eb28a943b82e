// The template file writer: the 43,670-byte reference template both ways, its edge cases, its progress, and what
// is left of the old template file when a save fails or dies at any step.
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "test_ModJoinsSkins_support.h"

namespace {

using namespace templatetest;
using orv::clsRandom;
namespace mjs = orv::ModJoinsSkins;

class TemplateWriter : public TemplateFolder {
protected:
    // The writer with the save-on-close sequence's spare texts.
    bool Join(const fs::path& target, const std::string& record, const std::string& image,
              const std::string& alarm, const std::string& logo) {
        return mjs::JoinTemplateFile(target.string(), "0", "0", "", record, image, alarm, logo);
    }
};

TEST_F(TemplateWriter, TheWorkedExampleIsWrittenAndReadBackByteForByte) {
    const std::string record = Noise(2345, 1);
    const std::string picture = Noise(40000, 2);
    const std::string logo = Noise(1200, 3);
    Put(temp / "Party.QCD", record);
    Put(temp / "beach.jpg", picture);
    Put(temp / "logo.gif", logo);
    const fs::path file = templates / "Party.QC6";

    EXPECT_TRUE(Join(file, "Party.QCD", "beach.jpg", "", "logo.gif"));
    EXPECT_TRUE(boxes.boxes.empty());
    const std::string bytes = Get(file);
    ASSERT_EQ(bytes.size(), 43670u);
    EXPECT_EQ(bytes.substr(0, 94), Header({"0", "0", "", "5", "2345", "9", "40000", "9", "0", "0", "1200", "8"}));
    EXPECT_EQ(bytes.substr(0, 40), "00        " "         " "5  " "2345     " "9        ");
    EXPECT_EQ(bytes.substr(94), "Party" "Party.QCD" + record + "beach.jpg" + picture + "logo.gif" + logo);
    EXPECT_TRUE(Leftovers(templates).empty());

    fs::remove_all(temp);
    fs::create_directory(temp);
    EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    const std::map<std::string, std::string> expected = {
        {"Party.QCD", record}, {"beach.jpg", picture}, {"logo.gif", logo}};
    EXPECT_EQ(Snapshot(temp), expected);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TemplateWriter, AllFourMembersRoundTrip) {
    const std::map<std::string, std::string> members = {{"Gala.QCD", Noise(7000, 4)},
                                                         {"caf\xC3\xA9.qmf", "5/Hello\r\n"},
                                                         {"Bell.mp3", Noise(300000, 5)},
                                                         {"ad.png", Noise(999, 6)}};
    for (const auto& [name, bytes] : members) Put(temp / name, bytes);
    const fs::path file = templates / "Gala.QC6";
    EXPECT_TRUE(Join(file, "Gala.QCD", "caf\xC3\xA9.qmf", "Bell.mp3", "ad.png"));
    // "café" is four bytes in the file.
    EXPECT_EQ(Get(file).substr(49, 9), Field("8", 9));
    fs::remove_all(temp);
    fs::create_directory(temp);
    EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    EXPECT_EQ(Snapshot(temp), members);
}

TEST_F(TemplateWriter, AnEmptyRecordNameDoesNothingAtAll) {
    Put(templates / "t.QC6", "untouched");
    Put(temp / "beach.jpg", "x");
    EXPECT_FALSE(Join(templates / "t.QC6", "", "beach.jpg", "", ""));
    EXPECT_FALSE(Join(templates / "new.QC6", "", "", "", ""));
    EXPECT_EQ(Get(templates / "t.QC6"), "untouched");
    EXPECT_FALSE(fs::exists(templates / "new.QC6"));
    EXPECT_TRUE(services.progress.captions.empty());
    EXPECT_TRUE(services.progress.percents.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TemplateWriter, ACountdownWithoutMediaHoldsHeaderTitleNameAndRecord) {
    Put(temp / "Solo.QCD", "R1\r\nR2\r\n");
    EXPECT_TRUE(Join(templates / "Solo.QC6", "Solo.QCD", "", "", ""));
    EXPECT_EQ(Get(templates / "Solo.QC6"),
              Header({"0", "0", "", "4", "8", "8", "0", "0", "0", "0", "0", "0"}) + "Solo" + "Solo.QCD" + "R1\r\nR2\r\n");
}

TEST_F(TemplateWriter, ARecordNameWithoutExtensionHasAnEmptyTitle) {
    Put(temp / "Solo", "R");
    EXPECT_TRUE(Join(templates / "Solo.QC6", "Solo", "", "", ""));
    EXPECT_EQ(Get(templates / "Solo.QC6"), Header({"0", "0", "", "0", "1", "4", "0", "0", "0", "0", "0", "0"}) + "Solo" + "R");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A part the countdown names but does not have (its file missing, or empty) keeps its place in
// the format: its name, size 0 and no bytes. Read back, such a member is no part: no file of its
// name is unpacked, and the members after it read from their places. The expected bytes are
// written out field by field: twelve blank-filled fields of widths 1, 9, 9, 3 and eight of 9.
TEST_F(TemplateWriter, NamedPartsWithoutContentsKeepTheirNamesWithSizeZero) {
    struct Case {
        const char* name;
        bool logoPresent;
        std::string expected;
        std::map<std::string, std::string> unpacked;
    };
    const Case cases[] = {
        {"picture and sound missing, logo present", true,
         std::string("0") + "0        " + "         " + "5  " + "3        " + "9        " +
             "0        " + "9        " +  // picture: size 0, name of 9 bytes
             "0        " + "8        " +  // sound: size 0, name of 8 bytes
             "4        " + "8        " +  // logo: 4 bytes, name of 8 bytes
             "Party" + "Party.QCD" + "REC" + "beach.jpg" + "bell.wav" + "logo.gif" + "LOGO",
         {{"Party.QCD", "REC"}, {"logo.gif", "LOGO"}}},
        {"picture and sound missing, logo empty", false,
         std::string("0") + "0        " + "         " + "5  " + "3        " + "9        " +
             "0        " + "9        " + "0        " + "8        " + "0        " + "8        " +
             "Party" + "Party.QCD" + "REC" + "beach.jpg" + "bell.wav" + "logo.gif",
         {{"Party.QCD", "REC"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp);
        fs::create_directory(temp);
        Put(temp / "Party.QCD", "REC");
        Put(temp / "logo.gif", c.logoPresent ? "LOGO" : "");
        EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "beach.jpg", "bell.wav", "logo.gif"));
        EXPECT_EQ(Get(templates / "t.QC6"), c.expected);
        EXPECT_TRUE(boxes.boxes.empty());

        // Read back: only the parts with contents are unpacked.
        fs::remove_all(temp);
        fs::create_directory(temp);
        EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
        EXPECT_EQ(Snapshot(temp), c.unpacked);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(TemplateWriter, ANameOfTheLongestFileNameLengthIsWrittenAndReadBack) {
    // 255 bytes, the longest name the reader takes; one byte more fails the save (see below).
    const std::string longest = std::string(251, 'p') + ".jpg";
    Put(temp / "Party.QCD", "REC");
    Put(temp / longest, "PIC");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", longest, "", ""));
    EXPECT_TRUE(boxes.boxes.empty());
    fs::remove_all(temp);
    fs::create_directory(temp);
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / longest), "PIC");
    EXPECT_TRUE(boxes.boxes.empty());
}

// One picture as event picture and logo is packed twice under its name, and reads back.
TEST_F(TemplateWriter, OnePictureAsEventPictureAndLogoReadsBack) {
    Put(temp / "Party.QCD", "REC");
    Put(temp / "Logo.png", "PIC");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "Logo.png", "", "logo.PNG"));
    EXPECT_TRUE(boxes.boxes.empty());
    fs::remove_all(temp);
    fs::create_directory(temp);
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_EQ(Get(temp / "Logo.png"), "PIC");
    EXPECT_TRUE(boxes.boxes.empty());
    // Two files whose names differ only in letter case pack as well while they hold the same
    // bytes; once they differ, the save fails and the template stays as it was.
    Put(temp / "logo.PNG", "PIC");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "Logo.png", "", "logo.PNG"));
    EXPECT_TRUE(boxes.boxes.empty());
    const std::string written = Get(templates / "t.QC6");
    Put(temp / "logo.PNG", "PIX");
    EXPECT_FALSE(Join(templates / "t.QC6", "Party.QCD", "Logo.png", "", "logo.PNG"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("52\r\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(Get(templates / "t.QC6"), written);
}

TEST_F(TemplateWriter, AMemberIsFoundIgnoringLetterCase) {
    Put(temp / "Party.QCD", "REC");
    Put(temp / "bell.mp3", "SOUND");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "", "Bell.mp3", ""));
    EXPECT_EQ(Get(templates / "t.QC6").substr(94), "PartyParty.QCDREC" "Bell.mp3" "SOUND");
}

TEST_F(TemplateWriter, RewritingWithASmallerCountdownLeavesNothingOfTheOldFile) {
    Put(temp / "Party.QCD", Noise(5000, 1));
    Put(temp / "beach.jpg", Noise(50000, 2));
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "beach.jpg", "", ""));
    Put(temp / "Party.QCD", "small");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "", "", ""));
    EXPECT_EQ(Get(templates / "t.QC6"),
              Header({"0", "0", "", "5", "5", "9", "0", "0", "0", "0", "0", "0"}) + "PartyParty.QCDsmall");
}

TEST_F(TemplateWriter, SpareTextsAreCutToTheirFields) {
    Left(temp / "a.QCD", "r");
    EXPECT_TRUE(mjs::JoinTemplateFile((templates / "t.QC6").string(), "12", "1234567890", " 7", "a.QCD", "", "", ""));
    EXPECT_EQ(Get(templates / "t.QC6").substr(0, 19), "1" "123456789" " 7       ");
    EXPECT_TRUE(mjs::SplitTemplateFile((templates / "t.QC6").string(), false));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TemplateWriter, ShowsItsProgressInSteps) {
    Put(temp / "Party.QCD", "REC");
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "", "", "logo.gif"));
    EXPECT_EQ(services.progress.captions, std::vector<std::string>{"Saving Countdown..."});
    EXPECT_EQ(services.progress.percents, (std::vector<int>{1, 10, 20, 40, 60, 80, 100}));
    EXPECT_EQ(services.progress.closes, 1);
    EXPECT_FALSE(services.progress.shown);
}

TEST_F(TemplateWriter, ReplacingKeepsTheFilesPermissions) {
    Put(temp / "Party.QCD", "REC");
    Put(templates / "t.QC6", "old");
    fs::permissions(templates / "t.QC6", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "", "", ""));
    EXPECT_EQ(fs::status(templates / "t.QC6").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Each failure leaves the old file as it was, shows one message and closes the progress window.
TEST_F(TemplateWriter, AFailedSaveLeavesTheOldFileAndSaysSoOnce) {
    Put(temp / "Party.QCD", "REC");
    struct Case {
        const char* what;
        std::function<fs::path()> prepare;  // answers the template path to write
        std::string record = "Party.QCD";
        std::string image;
        long number;
        bool folderLine;
        std::string spare = "0";
    };
    const Case cases[] = {
        {"a missing folder", [&] { return templates / "gone" / "t.QC6"; }, "Party.QCD", "", 45602, true},
        {"a read-only template file",
         [&] {
             Put(templates / "ro.QC6", "old");
             fs::permissions(templates / "ro.QC6", fs::perms::owner_read | fs::perms::group_read);
             return templates / "ro.QC6";
         },
         "Party.QCD", "", 70, false},
        {"a folder in the template's place",
         [&] {
             fs::create_directories(templates / "dir.QC6");
             return templates / "dir.QC6";
         },
         "Party.QCD", "", 75, false},
        {"a member name with a folder",
         [&] {
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "Party.QCD", "../secret.jpg", 52, false},
        {"a record name going up a folder",
         [&] {
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "../Party.QCD", "", 52, false},
        {"a spare text the reader would refuse",
         [&] {
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "Party.QCD", "", 5, false, "x"},
        {"a name that is not text",
         [&] {
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "Party.QCD", "\xE6\x97.jpg", 52, false},
        // The picture need not be there: its name alone would make a file the reader refuses.
        {"a member name longer than any file name",
         [&] {
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "Party.QCD", std::string(252, 'p') + ".jpg", 52, false},
        // The reader refuses a file with two members of one name, letter case aside, that are
        // not one file.
        {"a picture named like the record but another file",
         [&] {
             Put(temp / "party.qcd", "not the record");
             Put(templates / "t.QC6", "old");
             return templates / "t.QC6";
         },
         "Party.QCD", "party.qcd", 52, false},
    };
    for (const auto& c : cases) {
        boxes.clear();
        services.progress.closes = 0;
        const fs::path target = c.prepare();
        const auto before = Snapshot(templates);
        EXPECT_FALSE(mjs::JoinTemplateFile(target.string(), c.spare, "0", "", c.record, c.image, "", "")) << c.what;
        EXPECT_EQ(Snapshot(templates), before) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(text.rfind(std::to_string(c.number) + "\r\n", 0), 0u) << c.what << ": " << text;
        const std::string tail = std::string("\r\nYou are not allowed to update or create this Countdown Template.") +
                                 (c.folderLine ? "\r\nYou may not have Write Access to the directory." : "");
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail) << c.what << ": " << text;
        EXPECT_NE(text.find("Orvane Chronelle\r\nVersion "), std::string::npos) << text;
        // A file that could not be opened is named as the user knows it.
        if (c.number == 45602) {
            EXPECT_NE(text.find("Error opening '" + target.string() + "'."), std::string::npos) << text;
        }
        EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::None);
        EXPECT_EQ(services.progress.closes, 1) << c.what;
        EXPECT_FALSE(services.progress.shown) << c.what;
    }
}

TEST_F(TemplateWriter, ATemplateHeldByTheOtherProgramIsWaitedForThenLeftAlone) {
    Put(temp / "Party.QCD", "REC");
    Put(templates / "t.QC6", "old");
    {
        clsRandom holder;
        holder.OpenFileReadOnly((templates / "t.QC6").string());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(Join(templates / "t.QC6", "Party.QCD", "", "", ""));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(Get(templates / "t.QC6"), "old");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.rfind("45602\r\n", 0), 0u);
    }
    // Released briefly after the save began: the save waits and goes through.
    clsRandom::setLockWait(std::chrono::seconds(3));
    auto holder = std::make_unique<clsRandom>();
    holder->OpenFileReadOnly((templates / "t.QC6").string());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        holder->CloseFile();
    });
    EXPECT_TRUE(Join(templates / "t.QC6", "Party.QCD", "", "", ""));
    release.join();
    EXPECT_EQ(Get(templates / "t.QC6").substr(94), "PartyParty.QCDREC");
}

// A failure at any step of the save (the header, names and members written piece by piece, then
// the flush, close and rename): the old file stays, one message tells, nothing stays held.
// (Kills at every step are in the table of every store's saves.)
TEST_F(TemplateWriter, AFailureAtAnyWriteStepLeavesTheOriginalIntactAndSaysSoOnce) {
    Put(temp / "Party.QCD", "NEW RECORD");
    Put(temp / "beach.jpg", Noise(3000, 11));
    Put(temp / "bell.wav", Noise(2000, 12));
    Put(temp / "logo.gif", Noise(1000, 13));
    const fs::path file = templates / "Party.QC6";
    Put(file, Crafted{}.Bytes());
    const std::string old = Get(file);
    const auto save = [&] { return Join(file, "Party.QCD", "beach.jpg", "bell.wav", "logo.gif"); };
    std::vector<platform::WriteStep> steps;
    platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path&) { steps.push_back(step); });
    ASSERT_TRUE(save());
    const std::string made = Get(file);
    Put(file, old);
    // Every piece is a step of its own, between the open and the flush, close and rename.
    ASSERT_GT(steps.size(), 5u);
    EXPECT_EQ(steps.front(), platform::WriteStep::Open);
    EXPECT_EQ(std::vector<platform::WriteStep>(steps.end() - 3, steps.end()),
              (std::vector<platform::WriteStep>{platform::WriteStep::Flush, platform::WriteStep::Close,
                                                platform::WriteStep::Rename}));
    for (std::size_t failAt = 1; failAt <= steps.size(); ++failAt) {
        boxes.clear();
        services.progress.closes = 0;
        std::size_t seen = 0;
        platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path&) {
            if (++seen == failAt) throw platform::RunTimeError(61);  // the disk is full
        });
        EXPECT_FALSE(save()) << "step " << failAt;
        EXPECT_EQ(Get(file), old) << "step " << failAt;
        EXPECT_TRUE(Leftovers(templates).empty()) << "step " << failAt;
        ASSERT_EQ(boxes.boxes.size(), 1u) << "step " << failAt;
        EXPECT_EQ(boxes.boxes[0].text.rfind("61\r\nDisk full\r\n", 0), 0u) << boxes.boxes[0].text;
        EXPECT_EQ(services.progress.closes, 1);
        clsRandom probe;
        EXPECT_FALSE(probe.IsFileOpen(file.string())) << "step " << failAt;
    }
    platform::testing::setWriteStepHook(nullptr);
    EXPECT_TRUE(save());
    EXPECT_EQ(Get(file), made);
}

TEST(TemplateAppend, AppendsTheGivenNumberOfBytesAtThePosition) {
    const fs::path dir = fs::temp_directory_path() / ("orv-append-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Put(dir / "member.bin", "0123456789");
    clsRandom target;
    target.OpenFile((dir / "out.bin").string(), true);
    target.WriteString("AB");
    mjs::AppendFileBytes(target, (dir / "member.bin").string(), "4");
    mjs::AppendFileBytes(target, (dir / "missing.bin").string(), "0");  // a size of 0 copies nothing
    // More bytes than the member holds is an error, not zeros.
    EXPECT_THROW(mjs::AppendFileBytes(target, (dir / "member.bin").string(), "11"), platform::RunTimeError);
    target.CloseFile();
    EXPECT_EQ(Get(dir / "out.bin").substr(0, 6), "AB0123");
    fs::remove_all(dir);
}

}  // namespace
