/*
 * Checks the store that keeps a form's window geometry as scrambled, one-tag-per-line records in
 * the Temp folder under gsAppDataPath. The FormDbTest fixture points gsAppDataPath at a fresh
 * temporary folder for each test and restores it afterwards. Its helpers build forms whose
 * geometry differs from every default (FormFor) and write scrambled files line by line
 * (WritePlain, Record). Each test drives Find_Form, CreateNewForm or DeleteForm, then checks the
 * form's fields, the files left on disk and the boxes recorded by notifier_. Find_Form is expected
 * to answer -1 when it read a record, and 0 when the file is missing, cannot be opened or does not
 * begin with the root line.
 */
#include "stores/clsFormDb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/FakeServices.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsForm.h"
#include "platform/Notifier.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/modDecryption.h"

namespace {

namespace fs = std::filesystem;

// Exact text of the box shown when a file's layout is rejected; boxes are compared against it
// whole, so it must match the store's wording character for character, CR LF included.
const std::string kFormatMessage =
    "The Form file is not in a format that can be processed.\r\nPlease report this incident to Orvane Rudedezezoz, LLC";

class FormDbTest : public ::testing::Test {
protected:
    // Temp is created before gsAppDataPath is redirected, because the store builds every path as
    // <gsAppDataPath>/Temp/<name>.QFR; the old global is kept so TearDown can restore it.
    void SetUp() override {
        fs::create_directories(dir_ / "Temp");
        saved_ = orv::gsAppDataPath;
        orv::gsAppDataPath = dir_.string();
    }
    void TearDown() override {
        orv::gsAppDataPath = saved_;
    }

    // Expected path for a form name, e.g. File("frmMain") is <dir_>/Temp/frmMain.QFR, and File("")
    // is the bare .QFR path that an emptied name produces.
    fs::path File(const std::string& name) const { return dir_ / "Temp" / (name + ".QFR"); }

    // Writes a window-position file from plain lines, each scrambled.
    void WritePlain(const std::string& name, const std::vector<std::string>& plain) const {
        std::vector<std::string> lines;
        // Each line is scrambled on its own, because the store reads one scrambled line per text
        // line.
        for (const auto& p : plain) lines.push_back(orv::modDecryption::EncryptString(p));
        platform::WriteTextLinesAtomic(File(name), lines, false);
    }

    // A form pointed at the file of `name`, with geometry that differs from every default.
    orv::clsForm FormFor(const std::string& name) const {
        orv::clsForm form;
        form.setName(name);
        form.setTop(111);
        form.setLeft(222);
        form.setWidth(333);
        form.setHeight(444);
        // State 1 and LeftOpen true differ from the 0 and false that a missing file gives, so a
        // test can see whether Find_Form reset them.
        form.setState(1);
        form.setLeftOpen(true);
        return form;
    }

    std::vector<std::string> Record(const std::vector<std::string>& elements) const {
        // For example, Record({"<Top>5</Top>"}) yields five lines: the root start, <Form>, the
        // element, </Form> and the root end.
        std::vector<std::string> lines{"<OrvaneChronelle>", "<Form>"};
        lines.insert(lines.end(), elements.begin(), elements.end());
        lines.push_back("</Form>");
        lines.push_back("</OrvaneChronelle>");
        return lines;
    }

    // temp_ must stay declared before dir_: members are built in declaration order, and dir_
    // copies temp_'s path in its initializer.
    fakes::TempFolder temp_{"orv-form"};
    fs::path dir_ = temp_.path();
    // gsAppDataPath as it was before SetUp.
    std::string saved_;
    fakes::FakeServices services_;
    fakes::RecordingNotifier notifier_;
};

TEST_F(FormDbTest, DefaultWindowIsAlways85PercentOfAn800PixelScreen) {
    // The same 10200 by 7140 is expected at every width from 800 to 2560, so the default size does
    // not follow the screen's width.
    for (int width : {800, 1024, 1280, 1920, 2560}) {
        SCOPED_TRACE(width);
        services_.screen.width = width;
        // No file for "absent" exists, so Find_Form answers 0 and applies the defaults.
        orv::clsForm form = FormFor("absent");
        orv::clsFormDb db;
        EXPECT_EQ(db.Find_Form(form), 0);
        EXPECT_EQ(form.Width(), 10200);
        EXPECT_EQ(form.Height(), 7140);
    }
}

TEST_F(FormDbTest, MissingFileGivesDefaultsAndEmptiesTheName) {
    orv::clsForm form = FormFor("frmMain");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), 0);
    EXPECT_EQ(form.Width(), 10200);
    EXPECT_EQ(form.Height(), 7140);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.State(), 0);
    EXPECT_EQ(form.Top(), 111);  // left as it was
    // The name is emptied, so the form's file name becomes the bare .QFR path in Temp.
    EXPECT_EQ(form.Name(), "");
    EXPECT_EQ(form.FormFileName(), dir_.string() + "/Temp/.QFR");
    // LeftOpen is reset to false, while Top keeps FormFor's 111.
    EXPECT_FALSE(form.LeftOpen());
    // A missing file is not reported.
    EXPECT_TRUE(notifier_.boxes.empty());

    orv::clsForm unnamed;  // an empty FormFileName counts as missing too
    EXPECT_EQ(db.Find_Form(unnamed), 0);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(FormDbTest, WrittenFileReadsBackIntoTheSameForm) {
    orv::clsForm form;
    form.setName("frmMain");
    form.setTop(-1200);
    form.setLeft(40000);  // beyond 16 bits: the geometry is held in 32
    form.setWidth(12345);
    form.setHeight(9876);
    form.setState(2);
    form.setLeftOpen(true);
    orv::clsFormDb db;
    // CreateNewForm answers -1 after writing.
    EXPECT_EQ(db.CreateNewForm(form), -1);

    // Eleven scrambled lines, each ended by CR LF.
    const std::vector<std::string> expected{
        "<OrvaneChronelle>", "<Form>",          "<Name>frmMain</Name>",   "<Top>-1200</Top>",
        "<Height>9876</Height>", "<Width>12345</Width>", "<Left>40000</Left>", "<State>2</State>",
        "<LeftOpen>True</LeftOpen>", "</Form>", "</OrvaneChronelle>"};
    // Bytes and lines are read separately. The decrypted lines are joined with '|', so one
    // comparison checks both order and content. The raw bytes show the CR LF ending and that no
    // tag appears in clear.
    const std::string bytes = platform::ReadFileBytes(File("frmMain"));
    std::string plain;
    for (const auto& line : platform::ReadTextLines(File("frmMain")))
        plain += orv::modDecryption::DecryptString(line) + "|";
    std::string wanted;
    for (const auto& line : expected) wanted += line + "|";
    EXPECT_EQ(plain, wanted);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find("<Form>"), std::string::npos);  // the lines are scrambled

    orv::clsForm read;
    read.setName("frmMain");
    // A fresh form carrying only the name takes every field from the file, including the negative
    // Top and the 32-bit Left.
    EXPECT_EQ(db.Find_Form(read), -1);
    EXPECT_EQ(read.Name(), "frmMain");
    EXPECT_EQ(read.Top(), -1200);
    EXPECT_EQ(read.Left(), 40000);
    EXPECT_EQ(read.Width(), 12345);
    EXPECT_EQ(read.Height(), 9876);
    EXPECT_EQ(read.State(), 2);
    EXPECT_TRUE(read.LeftOpen());
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(FormDbTest, WritingReplacesTheFileWhole) {
    orv::clsForm form = FormFor("frmMain");
    orv::clsFormDb db;
    db.CreateNewForm(form);
    struct stat before {};
    // The first file's inode is kept for comparison after the rewrite.
    ASSERT_EQ(::stat(File("frmMain").c_str(), &before), 0);
    form.setTop(5);
    db.CreateNewForm(form);
    struct stat after {};
    ASSERT_EQ(::stat(File("frmMain").c_str(), &after), 0);
    // A new inode shows the file was replaced by another, not rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "Temp")) {
        (void)entry;
        ++entries;
    }
    // Only the form's file remains in Temp, so the replacement leaves no temporary file behind.
    EXPECT_EQ(entries, 1);
}

TEST_F(FormDbTest, WriteIntoAMissingFolderReportsOnceAndStillAnswersTrue) {
    // With Temp gone, the write has no folder to go into.
    fs::remove_all(dir_ / "Temp");
    orv::clsForm form = FormFor("frmMain");
    orv::clsFormDb db;
    EXPECT_EQ(db.CreateNewForm(form), -1);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    // rfind at position 0 is a prefix test: the box starts with error 76 and its description,
    // while CreateNewForm still answered -1.
    EXPECT_EQ(notifier_.boxes[0].text.rfind("76\r\nPath not found\r\n", 0), 0u) << notifier_.boxes[0].text;
    // The failed write does not create the folder.
    EXPECT_FALSE(fs::exists(dir_ / "Temp"));
}

TEST_F(FormDbTest, LayoutCases) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // Expected answer of Find_Form.
        std::int16_t result;
        // Number of boxes equal to kFormatMessage; any other box fails the total check below.
        int formatMessages;
        std::int32_t top, width, left;
        bool leftOpen;
    };
    // The form starts as FormFor() makes it: Top 111, LeftOpen True; the defaults are Width 10200,
    // Left 0.
    const Case cases[] = {
        {"first line is not the root start", {"<Orvane>", "<Form>", "<Top>5</Top>", "</Form>"}, 0, 1, 111, 10200, 0, true},
        {"blank line before the record", {"<OrvaneChronelle>", "", "<Form>", "<Top>5</Top>", "</Form>"}, -1, 1, 111, 10200, 0, true},
        {"other element before the record", {"<OrvaneChronelle>", "<Extra>", "<Form>", "<Top>5</Top>", "</Form>"}, -1, 1, 111, 10200, 0, true},
        {"record lacks Top and Width", {"<OrvaneChronelle>", "<Form>", "<Left>7</Left>", "</Form>", "</OrvaneChronelle>"}, -1, 0, 111, 10200, 7, true},
        {"record without its end: all but the last line read apply",
         {"<OrvaneChronelle>", "<Form>", "<Top>5</Top>", "<Width>6</Width>", "<Left>7</Left>"}, -1, 1, 5, 6, 0, true},
        {"two records: the second wins",
         {"<OrvaneChronelle>", "<Form>", "<Top>1</Top>", "<Left>2</Left>", "</Form>", "<Form>", "<Top>3</Top>", "</Form>",
          "</OrvaneChronelle>"}, -1, 0, 3, 10200, 2, true},
        {"elements in any order, unknown ones skipped, case counts",
         {"<OrvaneChronelle>", "<Form>", "<Colour>red</Colour>", "<left>9</left>", "<LeftOpen>False</LeftOpen>",
          "<Top>12</Top>", "</Form>", "</OrvaneChronelle>"}, -1, 0, 12, 10200, 0, false},
        {"ends right after the record", {"<OrvaneChronelle>", "<Form>", "<Top>5</Top>", "</Form>"}, -1, 0, 5, 10200, 0, true},
        {"a line after the root end", {"<OrvaneChronelle>", "<Form>", "<Top>5</Top>", "</Form>", "</OrvaneChronelle>", "x"},
         -1, 1, 5, 10200, 0, true},
        {"numbers rounded half to even, LeftOpen as a number",
         {"<OrvaneChronelle>", "<Form>", "<Top>2.5</Top>", "<Left>3.5</Left>", "<LeftOpen>0</LeftOpen>", "</Form>", "</OrvaneChronelle>"},
         -1, 0, 2, 10200, 4, false},
    };
    // "two records" applies Top 1 and Left 2, then Top 3, so Top ends at 3 while Left keeps 2.
    // "without its end" applies Top 5 and Width 6 but not Left 7, the last line read, and shows
    // one format box. "half to even" turns 2.5 into 2 and 3.5 into 4. The lowercase <left> is
    // unknown and is skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing between cases keeps one case's boxes out of the next case's count.
        notifier_.clear();
        WritePlain("frmCase", c.lines);
        orv::clsForm form = FormFor("frmCase");
        orv::clsFormDb db;
        EXPECT_EQ(db.Find_Form(form), c.result);
        int formatMessages = 0;
        for (const auto& box : notifier_.boxes) {
            if (box.text == kFormatMessage) {
                ++formatMessages;
                // Format boxes carry the Information icon and a single OK button.
                EXPECT_EQ(box.style.icon, platform::MsgIcon::Information);
                EXPECT_EQ(box.style.buttons, platform::MsgButtons::OK);
            }
        }
        EXPECT_EQ(formatMessages, c.formatMessages);
        // The total equals the format count, so no error box slipped in.
        EXPECT_EQ(notifier_.boxes.size(), static_cast<std::size_t>(c.formatMessages));
        EXPECT_EQ(form.Top(), c.top);
        EXPECT_EQ(form.Width(), c.width);
        EXPECT_EQ(form.Left(), c.left);
        EXPECT_EQ(form.LeftOpen(), c.leftOpen);
        // No case sets Height, yet FormFor's 444 becomes 7140 in every case, including the one
        // answering 0, so the default size is always applied.
        EXPECT_EQ(form.Height(), 7140);
    }
}

TEST_F(FormDbTest, BadValueReportsAndTheNextLineStillApplies) {
    // Trace: abc for Top gives 13 Type mismatch and Top keeps 111. 99999999999 for Left gives 6
    // Overflow and Left keeps its default 0. <X/> is passed over silently. Width 500 applies.
    // maybe for LeftOpen gives a second 13 and LeftOpen stays true. State 1 applies.
    WritePlain("frmBad", Record({"<Top>abc</Top>", "<Left>99999999999</Left>", "<X/>", "<Width>500</Width>",
                                 "<LeftOpen>maybe</LeftOpen>", "<State>1</State>"}));
    orv::clsForm form = FormFor("frmBad");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), -1);
    EXPECT_EQ(form.Top(), 111);
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Width(), 500);
    EXPECT_TRUE(form.LeftOpen());
    EXPECT_EQ(form.State(), 1);
    ASSERT_EQ(notifier_.boxes.size(), 3u);
    // Boxes from reading start with FORM, then the error number and its description, each ended by
    // CR LF.
    EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n13\r\nType mismatch\r\n", 0), 0u) << notifier_.boxes[0].text;
    EXPECT_EQ(notifier_.boxes[1].text.rfind("FORM\r\n6\r\nOverflow\r\n", 0), 0u) << notifier_.boxes[1].text;
    EXPECT_EQ(notifier_.boxes[2].text.rfind("FORM\r\n13\r\n", 0), 0u) << notifier_.boxes[2].text;
}

TEST_F(FormDbTest, LineShorterThanItsTagsIsReportedAndNotAssigned) {
    // <Name> alone is shorter than a start and end tag together, so error 5 is reported and Name
    // is kept; the next line's Top 8 still applies.
    WritePlain("frmShort", Record({"<Name>", "<Top>8</Top>"}));
    orv::clsForm form = FormFor("frmShort");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), -1);
    EXPECT_EQ(form.Name(), "frmShort");
    EXPECT_EQ(form.Top(), 8);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n5\r\n", 0), 0u) << notifier_.boxes[0].text;
}

TEST_F(FormDbTest, NameInTheFileMovesTheFormToItsFile) {
    // The file for frmOld names frmNew, so reading renames the form and points its file name at
    // frmNew's file.
    WritePlain("frmOld", Record({"<Name>frmNew</Name>"}));
    orv::clsForm form = FormFor("frmOld");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), -1);
    EXPECT_EQ(form.Name(), "frmNew");
    EXPECT_EQ(form.FormFileName(), File("frmNew").string());
}

// A window-position file can arrive inside a template; the name it holds makes the path the form
// is written to and deleted from later, so a name that leads out of the working folder is a bad
// value: reported, not taken, and nothing outside the folder is ever written or deleted.
TEST_F(FormDbTest, NameLeadingOutOfTheWorkingFolderIsRefused) {
    // A file just outside Temp that must keep its contents through every case.
    const fs::path victim = dir_ / "escaped.QFR";
    // Parent steps with either separator, a subfolder, an absolute path, a drive prefix and a
    // control character each try to leave Temp.
    const char* const names[] = {"../escaped", "../../escaped", "..\\escaped", "sub/escaped", "/tmp/escaped",
                                 "c:escaped", "esc\x01" "aped"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        notifier_.clear();
        // Rewritten on each pass, so a change made by an earlier case cannot go unseen.
        std::ofstream(victim) << "kept";
        WritePlain("frmMain", Record({"<Name>" + std::string(name) + "</Name>", "<Top>77</Top>"}));

        orv::clsForm form;
        // FindByName reads through the same store and still answers -1, since the rest of the
        // record applies.
        EXPECT_EQ(form.FindByName("frmMain"), -1);
        EXPECT_EQ(form.Name(), "frmMain");
        EXPECT_EQ(form.FormFileName(), File("frmMain").string());
        EXPECT_EQ(form.Top(), 77);  // the rest of the file still applies
        ASSERT_EQ(notifier_.boxes.size(), 1u);
        // Error 52 is shown once, and the refused name is not taken.
        EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n52\r\nBad file name or number\r\n", 0), 0u)
            << notifier_.boxes[0].text;

        form.setTop(88);
        // Update and DeleteForm act on the kept name, so they write and then remove
        // Temp/frmMain.QFR only.
        form.Update();
        orv::clsFormDb().DeleteForm(form);
        EXPECT_EQ(platform::ReadFileBytes(victim), "kept");
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) entries.push_back(entry.path().string());
        std::sort(entries.begin(), entries.end());
        // Sorting makes the listing order irrelevant: afterwards only Temp and the victim exist.
        EXPECT_EQ(entries, (std::vector<std::string>{(dir_ / "Temp").string(), victim.string()}));
        EXPECT_FALSE(fs::exists("/tmp/escaped.QFR"));
        // Writing and deleting add no box.
        EXPECT_EQ(notifier_.boxes.size(), 1u);
    }
}

TEST_F(FormDbTest, EmptyNameInTheFileIsTaken) {
    // An empty name does not count as an escape: it is taken without a box and gives the bare .QFR
    // path.
    WritePlain("frmMain", Record({"<Name></Name>"}));
    orv::clsForm form = FormFor("frmMain");
    EXPECT_EQ(orv::clsFormDb().Find_Form(form), -1);
    EXPECT_EQ(form.Name(), "");
    EXPECT_EQ(form.FormFileName(), File("").string());
    EXPECT_TRUE(notifier_.boxes.empty());
}

// Whatever path a form is given, its file is written and deleted only in the working folder.
TEST_F(FormDbTest, WriteAndDeleteOutsideTheWorkingFolderAreRefused) {
    // Paths beside Temp, back out through .., inside a subfolder of Temp, and relative to the
    // current folder.
    const std::string outside[] = {(dir_ / "victim.QFR").string(), (dir_ / "Temp" / ".." / "victim.QFR").string(),
                                   (dir_ / "Temp" / "sub" / "victim.QFR").string(), "victim.QFR"};
    for (const std::string& path : outside) {
        SCOPED_TRACE(path);
        notifier_.clear();
        // Recreated on each pass so both decoys exist before the store acts.
        fs::create_directories(dir_ / "Temp" / "sub");
        std::ofstream(dir_ / "victim.QFR") << "kept";
        std::ofstream(dir_ / "Temp" / "sub" / "victim.QFR") << "kept";
        orv::clsForm form = FormFor("frmMain");
        form.setFormFileName(path);
        orv::clsFormDb db;
        EXPECT_EQ(db.CreateNewForm(form), -1);
        // The write still answers -1 and the delete answers 0, yet neither touches any decoy.
        EXPECT_EQ(db.DeleteForm(form), 0);
        EXPECT_EQ(platform::ReadFileBytes(dir_ / "victim.QFR"), "kept");
        EXPECT_EQ(platform::ReadFileBytes(dir_ / "Temp" / "sub" / "victim.QFR"), "kept");
        // The relative path is not created in the current folder.
        EXPECT_FALSE(fs::exists("victim.QFR"));
        // One 52 box for the refused write and one for the refused delete.
        ASSERT_EQ(notifier_.boxes.size(), 2u);
        for (const auto& box : notifier_.boxes) EXPECT_EQ(box.text.rfind("52\r\nBad file name or number\r\n", 0), 0u) << box.text;
    }
    // The working folder itself, named another way, is still the working folder.
    orv::clsForm form = FormFor("frmMain");
    // sub/.. resolves back to Temp, so this path is accepted, written and deleted without a box.
    form.setFormFileName((dir_ / "Temp" / "sub" / ".." / "frmMain.QFR").string());
    notifier_.clear();
    orv::clsFormDb().CreateNewForm(form);
    EXPECT_TRUE(fs::exists(File("frmMain")));
    orv::clsFormDb().DeleteForm(form);
    EXPECT_FALSE(fs::exists(File("frmMain")));
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(FormDbTest, EmptyFileReportsReadingPastItsEnd) {
    // A zero-byte file gives error 62 on the first read, then the format box, and Find_Form
    // answers 0.
    std::ofstream(File("frmEmpty")).close();
    orv::clsForm form = FormFor("frmEmpty");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), 0);
    ASSERT_EQ(notifier_.boxes.size(), 2u);
    EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n62\r\nInput past end of file\r\n", 0), 0u) << notifier_.boxes[0].text;
    EXPECT_EQ(notifier_.boxes[1].text, kFormatMessage);
}

TEST_F(FormDbTest, NothingAfterTheRootStartKeepsTheDefaultsAndAnswersTrue) {
    // With only the root line, reading the next line gives 62. Find_Form still answers -1, the
    // defaults such as Width 10200 stand, and Top keeps 111.
    WritePlain("frmRoot", {"<OrvaneChronelle>"});
    orv::clsForm form = FormFor("frmRoot");
    orv::clsFormDb db;
    EXPECT_EQ(db.Find_Form(form), -1);
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n62\r\n", 0), 0u);
    EXPECT_EQ(form.Top(), 111);
    EXPECT_EQ(form.Width(), 10200);
}

TEST_F(FormDbTest, FileHeldByTheOtherProgramFailsToOpenAfterABoundedWait) {
    WritePlain("frmHeld", Record({"<Top>5</Top>"}));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::string path = File("frmHeld").string();
    const pid_t child = ::fork();
    // The child opens the file, takes an exclusive flock and then writes a byte to the pipe; the
    // parent blocks on that byte, so Find_Form runs only while the lock is held.
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        // _exit ends the child without running the copied test framework's exit handlers.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        ::sleep(30);
        ::_exit(0);
    }
    ::close(ready[1]);
    // The parent's write end is already closed, so this read returns instead of hanging if the
    // child exits before writing.
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    orv::clsForm form = FormFor("frmHeld");
    orv::clsFormDb db;
    const auto start = std::chrono::steady_clock::now();
    const std::int16_t result = db.Find_Form(form);
    // Timing stops right after the call; the child sleeps 30 seconds, far past the wait, so it is
    // killed and reaped at once.
    const auto waited = std::chrono::steady_clock::now() - start;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_EQ(result, 0);
    // Opening gives up in under 6 seconds rather than waiting for the lock to clear.
    EXPECT_LT(waited, std::chrono::seconds(6));
    EXPECT_EQ(form.Top(), 111);
    ASSERT_EQ(notifier_.boxes.size(), 3u);
    // Three boxes in order: 70 Permission denied, then 52, then the format box; Top keeps 111.
    EXPECT_EQ(notifier_.boxes[0].text.rfind("FORM\r\n70\r\nPermission denied\r\n", 0), 0u) << notifier_.boxes[0].text;
    EXPECT_EQ(notifier_.boxes[1].text.rfind("FORM\r\n52\r\n", 0), 0u) << notifier_.boxes[1].text;
    EXPECT_EQ(notifier_.boxes[2].text, kFormatMessage);
}

TEST_F(FormDbTest, DeleteRemovesTheFileAndAnswersZero) {
    orv::clsForm form = FormFor("frmGone");
    orv::clsFormDb db;
    EXPECT_EQ(db.DeleteForm(form), 0);  // nothing there: nothing happens
    db.CreateNewForm(form);
    ASSERT_TRUE(fs::exists(File("frmGone")));
    // Deleting an existing file also answers 0 and shows no box.
    EXPECT_EQ(db.DeleteForm(form), 0);
    EXPECT_FALSE(fs::exists(File("frmGone")));
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(FormDbTest, DatabaseLocationIsAPlainValue) {
    orv::clsFormDb db;
    // A new store has an empty location, and the value set reads back unchanged.
    EXPECT_EQ(db.DatabaseLocation(), "");
    db.setDatabaseLocation("/x");
    EXPECT_EQ(db.DatabaseLocation(), "/x");
}

}  // namespace
