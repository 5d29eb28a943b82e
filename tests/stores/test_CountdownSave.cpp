// The save-on-close sequence, with a window that is only its geometry and its countdown.
#include "stores/modCountdown.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <optional>

#include "model/clsCountdown.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "stores/clsState.h"
#include "support/WorkingFolder.h"
#include "test_ModJoinsSkins_support.h"

#include "fakes/FakeClock.h"

namespace {

using namespace templatetest;
namespace mjs = orv::ModJoinsSkins;
using orv::modCountdown::CountdownSave;

class FakeWindow : public orv::modCountdown::SaveWindow {
public:
    explicit FakeWindow(orv::clsCountdown& c) : countdown(c) {}
    double Top() const override { return top; }
    double Left() const override { return left; }
    double Width() const override { return width; }
    double Height() const override { return height; }
    std::int16_t WindowState() const override { return state; }
    void setWindowState(std::int16_t iNewValue) override {
        state = iNewValue;
        stateSets.push_back(iNewValue);
    }
    orv::clsCountdown& Countdown() override { return countdown; }
    const std::string* HeldPartBytes(const std::string& sFileName) const override {
        const auto it = held.find(sFileName);
        return it == held.end() ? nullptr : &it->second;
    }
    // The save dialog: records the file it was given and answers the next scripted file
    // (nullopt: cancelled).
    std::optional<std::string> AskOtherTemplateFile(const std::string& sTemplateFileName) override {
        ++asked;
        askedOther.push_back(sTemplateFileName);
        if (otherFiles.empty()) return std::nullopt;
        std::optional<std::string> answer = otherFiles.front();
        otherFiles.erase(otherFiles.begin());
        return answer;
    }

    orv::clsCountdown& countdown;
    int asked = 0;
    std::vector<std::string> askedOther;  // the save dialog's calls, with the template file given
    std::vector<std::optional<std::string>> otherFiles;
    std::map<std::string, std::string> held;  // the parts the window holds, by name
    double top = 1200, left = 2400, width = 9000, height = 6000;
    std::int16_t state = 0;
    std::vector<std::int16_t> stateSets;
};

class SaveOnClose : public TemplateFolder {
protected:
    void SetUp() override {
        TemplateFolder::SetUp();
        file = templates / "Party.QC6";
        // A template as it was opened: its members unpacked into the Temp folder.
        Crafted opened;
        opened.record = "an old record";
        opened.image = Noise(5000, 1);
        opened.alarm = Noise(3000, 2);
        opened.logo = Noise(1000, 3);
        Put(file, opened.Bytes());
        oldTemplate = Get(file);
        ASSERT_TRUE(mjs::SplitTemplateFile(file.string(), false));

        countdown = std::make_unique<orv::clsCountdown>();
        countdown->setCountdownFileName("Party.QCD");
        countdown->Template().setFileName(file.string());
        countdown->EventImage().setFileName("beach.jpg");
        countdown->Counter().setAlarmFileName("bell.wav");
        countdown->AdvertiserLogo().setFileName("logo.gif");
        countdown->Template().setDirty(true);
        window = std::make_unique<FakeWindow>(*countdown);
    }
    void TearDown() override {
        window.reset();
        countdown.reset();
        TemplateFolder::TearDown();
    }

    // What a fresh countdown reads from the template file the save made.
    std::unique_ptr<orv::clsCountdown> Reopen() {
        fs::remove_all(temp);
        fs::create_directory(temp);
        EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
        auto c = std::make_unique<orv::clsCountdown>();
        c->setCountdownFileName("Party.QCD");
        c->Refresh();
        return c;
    }

    static std::string LastOpenTemplate() { return orv::clsState().LastOpenTemplate(); }

    fakes::FakeClock clock{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
    fs::path file;
    std::string oldTemplate;
    std::unique_ptr<orv::clsCountdown> countdown;
    std::unique_ptr<FakeWindow> window;
};

TEST_F(SaveOnClose, WritesTheRecordRebuildsTheTemplateAndRemembersIt) {
    window->top = 1200.5;   // halves round to even
    window->left = 2401.5;
    CountdownSave(*countdown, *window, true);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(countdown->Form().Top(), 1200);
    EXPECT_EQ(countdown->Form().Left(), 2402);
    EXPECT_EQ(countdown->Form().Width(), 9000);
    EXPECT_EQ(countdown->Form().Height(), 6000);
    EXPECT_EQ(countdown->Form().State(), 0);
    EXPECT_TRUE(window->stateSets.empty());
    EXPECT_EQ(LastOpenTemplate(), file.string());
    EXPECT_EQ(services.progress.percents, (std::vector<int>{1, 10, 20, 40, 60, 80, 100}));

    // The template file now carries the record as written, with the members beside it.
    const std::string record = Get(temp / "Party.QCD");
    const std::string picture = Get(temp / "beach.jpg");
    const auto back = Reopen();
    EXPECT_EQ(Get(temp / "Party.QCD"), record);
    EXPECT_EQ(Get(temp / "beach.jpg"), picture);
    EXPECT_EQ(Get(temp / "bell.wav"), Noise(3000, 2));
    EXPECT_EQ(Get(temp / "logo.gif"), Noise(1000, 3));
    EXPECT_EQ(back->Form().Top(), 1200);
    EXPECT_EQ(back->Form().Left(), 2402);
    EXPECT_EQ(back->Form().Width(), 9000);
    EXPECT_EQ(back->Form().Height(), 6000);
}

TEST_F(SaveOnClose, AMaximizedWindowStoresItsRectangleAndStateAndIsSetToNormal) {
    window->state = 2;
    window->top = -60;
    window->left = -60;
    window->width = 28920;
    window->height = 16200;
    CountdownSave(*countdown, *window, true);
    EXPECT_EQ(window->stateSets, std::vector<std::int16_t>{0});
    EXPECT_EQ(countdown->Form().State(), 2);
    const auto back = Reopen();
    EXPECT_EQ(back->Form().State(), 2);
    EXPECT_EQ(back->Form().Top(), -60);
    EXPECT_EQ(back->Form().Width(), 28920);
}

TEST_F(SaveOnClose, AMinimizedWindowStoresState1AndIsNotRestored) {
    window->state = 1;
    CountdownSave(*countdown, *window, true);
    EXPECT_TRUE(window->stateSets.empty());
    EXPECT_EQ(Reopen()->Form().State(), 1);
}

TEST_F(SaveOnClose, GeometryBeyondSixteenBitsIsKeptAndOnlyAnImpossibleValueFails) {
    countdown->Form().setTop(100);
    window->left = 40000;  // a second monitor to the right
    window->top = std::numeric_limits<double>::quiet_NaN();
    CountdownSave(*countdown, *window, true);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("CountdownSave 6\r\nOverflow\r\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_EQ(countdown->Form().Top(), 100);
    EXPECT_EQ(countdown->Form().Left(), 40000);
    // The other steps went on.
    EXPECT_NE(Get(file), oldTemplate);
    EXPECT_EQ(LastOpenTemplate(), file.string());
}

TEST_F(SaveOnClose, MediaWithoutNamesArePassedOnAsEmptyNames) {
    countdown->EventImage().setFileName("");
    countdown->Counter().setAlarmFileName("");
    countdown->AdvertiserLogo().setFileName("");
    CountdownSave(*countdown, *window, true);
    const std::string bytes = Get(file);
    EXPECT_EQ(bytes.substr(40), Header({"0", "0", "", "5", "0", "9", "0", "0", "0", "0", "0", "0"}).substr(40) +
                                    "Party" "Party.QCD" + Get(temp / "Party.QCD"));
}

TEST_F(SaveOnClose, AnEmptyRecordNameWritesNothingButStillRemembersTheTemplate) {
    countdown->setCountdownFileName("");
    const auto before = Snapshot(root / "data" / "Temp");
    CountdownSave(*countdown, *window, true);
    EXPECT_EQ(Get(file), oldTemplate);
    EXPECT_EQ(Snapshot(temp), before);
    EXPECT_TRUE(services.progress.captions.empty());
    EXPECT_EQ(LastOpenTemplate(), file.string());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The record is packed from memory: a working folder that cannot take its copy (a full disk, a
// folder in its place) costs the save nothing, and says nothing.
TEST_F(SaveOnClose, ARecordThatCannotBeWrittenToTheWorkingFolderIsStillSavedInTheTemplate) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a folder in the record's place",
         [&] {
             fs::remove(temp / "Party.QCD");
             fs::create_directory(temp / "Party.QCD");
         }},
        {"a full disk under the working folder",
         [&] {
             platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
                 if (target.parent_path() == temp) throw platform::RunTimeError(platform::err::DiskFull);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(file, oldTemplate);
        // As the viewer opens it: the file put back is not another program's change.
        orv::modCountdown::RememberOpenedTemplate(file.string());
        {
            orv::clsState state;
            state.setLastOpenTemplate(orv::clsState::kNoLastOpenTemplate);  // no choice made since
        }
        boxes.clear();
        c.spoil();
        CountdownSave(*countdown, *window, true);
        platform::testing::setWriteStepHook(nullptr);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(window->asked, 0);
        EXPECT_EQ(LastOpenTemplate(), file.string());
        EXPECT_TRUE(Leftovers(templates).empty());
        EXPECT_TRUE(Leftovers(temp).empty());
        // The template carries the record as the countdown holds it, and the members it had.
        fs::remove_all(temp / "Party.QCD");
        const auto back = Reopen();
        EXPECT_EQ(back->Form().Top(), 1200);
        EXPECT_EQ(back->Form().Left(), 2400);
        EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1));
        EXPECT_EQ(Get(temp / "logo.gif"), Noise(1000, 3));
    }
}

TEST_F(SaveOnClose, ASaveThatFailsAtAnyStepOfTheRebuildLeavesTheTemplateIntact) {
    // The steps of the template file's own write (the record and State.ini are written too).
    int steps = 0;
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target == file) ++steps;
    });
    CountdownSave(*countdown, *window, true);
    const std::string made = Get(file);
    ASSERT_NE(made, oldTemplate);
    ASSERT_GT(steps, 4);
    for (int failAt = 1; failAt <= steps; ++failAt) {
        Put(file, oldTemplate);
        // As the viewer opens it: the file put back is not another program's change.
        orv::modCountdown::RememberOpenedTemplate(file.string());
        boxes.clear();
        {
            orv::clsState state;
            state.setLastOpenTemplate(orv::clsState::kNoLastOpenTemplate);  // no choice made since
        }
        int seen = 0;
        platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
            if (target == file && ++seen == failAt) throw platform::RunTimeError(61);
        });
        CountdownSave(*countdown, *window, true);
        EXPECT_EQ(Get(file), oldTemplate) << "step " << failAt;
        EXPECT_TRUE(Leftovers(templates).empty()) << "step " << failAt;
        ASSERT_EQ(boxes.boxes.size(), 1u) << "step " << failAt;
        // The box says in words which file, that the disk of its folder is full, and that the
        // changes are not saved yet; the run time's error text follows.
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(text.rfind("This countdown could not be saved in its file:\r\n" + file.string() + "\r\n", 0), 0u)
            << text;
        EXPECT_NE(text.find("The disk that holds this folder is full:\r\n" + templates.string() + "\r\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("The changes to this countdown are not saved yet."), std::string::npos) << text;
        EXPECT_NE(text.find("61\r\nDisk full\r\n"), std::string::npos) << text;
        EXPECT_EQ(window->asked, failAt) << "the user was not offered another file";
        // The record was written, and the template is still remembered.
        EXPECT_EQ(LastOpenTemplate(), file.string()) << "step " << failAt;
    }
    platform::testing::setWriteStepHook(nullptr);
    CountdownSave(*countdown, *window, true);
    EXPECT_EQ(Get(file), made);
}

// ---- the file the template's name leads to, against the one that was opened ----------------

// A countdown opened through a link ("current.QC6" -> "Party.QC6") whose link another program
// points at another countdown while it is open.
class SaveThroughALink : public SaveOnClose {
protected:
    void SetUp() override {
        SaveOnClose::SetUp();
        link = templates / "current.QC6";
        fs::create_symlink("Party.QC6", link);
        countdown->Template().setFileName(link.string());
        orv::modCountdown::RememberOpenedTemplate(link.string());
        Crafted other;
        other.record = "the other countdown's record";
        other.image = "THE OTHER PICTURE";
        theirs = other.Bytes();
        Put(templates / "b.QC6", theirs);
    }
    // Points the link at another file in one step, as "ln -sfn" does.
    void PointLinkAt(const std::string& name) {
        fs::create_symlink(name, templates / "link.tmp");
        fs::rename(templates / "link.tmp", link);
    }
    // The record's window place as a fresh countdown reads it from the template file.
    std::int32_t SavedLeft(const fs::path& templateFile) {
        fs::remove_all(temp);
        fs::create_directory(temp);
        EXPECT_TRUE(mjs::SplitTemplateFile(templateFile.string(), false));
        orv::clsCountdown c;
        c.setCountdownFileName("Party.QCD");
        c.Refresh();
        return c.Form().Left();
    }
    fs::path link;
    std::string theirs;
};

// No (the default) keeps the file the link leads to now and offers another file; Yes replaces
// that file and the link stays a link. The file that was opened is never written.
TEST_F(SaveThroughALink, ALinkPointedAtAnotherCountdownIsReplacedOnlyWhenTheUserSaysSo) {
    PointLinkAt("b.QC6");
    const fs::path b = templates / "b.QC6";
    for (const auto answer : {platform::MsgResult::No, platform::MsgResult::Yes}) {
        const bool keep = answer == platform::MsgResult::No;
        SCOPED_TRACE(keep ? "No" : "Yes");
        boxes.clear();
        window->askedOther.clear();
        boxes.answers = {answer};
        CountdownSave(*countdown, *window, true);
        ASSERT_EQ(boxes.boxes.size(), 1u) << "no question before the other countdown is replaced";
        const auto& box = boxes.boxes[0];
        EXPECT_NE(box.text.find("now leads to another file"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(link.string()), std::string::npos) << "it names the name opened";
        EXPECT_NE(box.text.find(fs::canonical(b).string()), std::string::npos) << "it names the file it leads to";
        EXPECT_NE(box.text.find(fs::canonical(file).string()), std::string::npos) << "it names the file opened";
        EXPECT_EQ(box.style.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(box.style.defaultButton, 2) << "No is the default";
        EXPECT_EQ(Get(file), oldTemplate) << "the file opened is never written through another name";
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "b.QC6");
        if (keep) {
            EXPECT_EQ(Get(b), theirs);
            EXPECT_EQ(window->askedOther, std::vector<std::string>{link.string()});
        } else {
            EXPECT_TRUE(window->askedOther.empty());
            EXPECT_EQ(SavedLeft(b), 2400) << "the countdown went to the file the user agreed to replace";
        }
        EXPECT_EQ(LastOpenTemplate(), link.string());
        EXPECT_TRUE(Leftovers(templates).empty());
    }
    // Saved now, the file is the one the name leads to: the next save asks nothing.
    boxes.clear();
    CountdownSave(*countdown, *window, true);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The members the working folder cannot give come from the file that was opened, never from the
// other countdown the link leads to now, which the user agreed to replace.
TEST_F(SaveThroughALink, AMemberNotInTheWorkingFolderComesFromTheFileOpenedNotTheOneTheLinkLeadsToNow) {
    fs::remove(temp / "beach.jpg");
    PointLinkAt("b.QC6");
    boxes.answers = {platform::MsgResult::Yes};
    CountdownSave(*countdown, *window, true);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(SavedLeft(templates / "b.QC6"), 2400);
    EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1)) << "the other countdown's picture was packed";
    EXPECT_EQ(Get(file), oldTemplate);
}

// The file the link leads to was deleted while the countdown was open: Yes to saving it there
// again makes that file again, and the link stays a link that leads to it.
TEST_F(SaveThroughALink, AFileTheLinkLeadsToThatWasDeletedIsMadeThereAgain) {
    fs::remove(file);
    boxes.answers = {platform::MsgResult::Yes};
    CountdownSave(*countdown, *window, true);
    ASSERT_EQ(boxes.boxes.size(), 1u) << ::testing::PrintToString(boxes.boxes.size());
    EXPECT_NE(boxes.boxes[0].text.find("no longer there"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_TRUE(window->askedOther.empty()) << "another file was asked for";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "Party.QC6");
    ASSERT_TRUE(fs::is_regular_file(file)) << "the file was not made again";
    EXPECT_EQ(SavedLeft(file), 2400);
    EXPECT_TRUE(Leftovers(templates).empty());
}

// The answer holds for the file the question named: a link pointed elsewhere again while the
// question is open is asked about again, and a No then keeps both other files.
TEST_F(SaveThroughALink, ALinkPointedElsewhereAgainDuringTheQuestionIsAskedAboutAgain) {
    PointLinkAt("b.QC6");
    Put(templates / "c.QC6", theirs + "C");
    class Repointing : public fakes::RecordingNotifier {
    public:
        std::function<void()> duringFirstBox;
        platform::MsgResult MsgBox(const std::string& text, platform::MsgStyle style, const std::string& title) override {
            if (boxes.empty() && duringFirstBox) duringFirstBox();
            return RecordingNotifier::MsgBox(text, style, title);
        }
    } asking;
    asking.duringFirstBox = [&] { PointLinkAt("c.QC6"); };
    asking.answers = {platform::MsgResult::Yes, platform::MsgResult::No};
    CountdownSave(*countdown, *window, true);
    ASSERT_EQ(asking.boxes.size(), 2u) << "the Yes given for b.QC6 was taken for c.QC6";
    EXPECT_NE(asking.boxes[1].text.find(fs::canonical(templates / "c.QC6").string()), std::string::npos)
        << asking.boxes[1].text;
    EXPECT_EQ(Get(templates / "b.QC6"), theirs);
    EXPECT_EQ(Get(templates / "c.QC6"), theirs + "C");
    EXPECT_EQ(Get(file), oldTemplate);
    EXPECT_EQ(window->askedOther.size(), 1u);
}

// Whether another program changed the file is decided by its bytes: a file touched, or put in
// place again as a copy of the same bytes (a sync tool, a backup restore, an editor that writes a
// new file), is written without a question; other bytes in the file, or a link pointed at a file
// of other bytes, are asked about, and No keeps that file.
TEST_F(SaveThroughALink, OnlyOtherBytesThanThoseOpenedAreAskedAbout) {
    const auto touch = [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::hours(1)); };
    // Puts `bytes` in the file's place as a new file, as a program that writes a copy and renames it does.
    const auto replace = [&](const std::string& bytes) {
        const fs::path next = templates / "Party.QC6.next";
        Put(next, bytes);
        touch(next);
        fs::rename(next, file);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* question;  // a part of the question's text; nullptr: no question
    };
    const std::vector<Case> cases = {
        {"nothing happens", [] {}, nullptr},
        {"the file touched", [&] { touch(file); }, nullptr},
        {"the file replaced by a copy of its bytes", [&] { replace(oldTemplate); }, nullptr},
        {"the file replaced by other bytes", [&] { replace(theirs); }, "has been changed by another program"},
        {"the file written with other bytes in place", [&] { Put(file, theirs); }, "has been changed by another program"},
        {"the link pointed at a copy of the bytes opened",
         [&] {
             Put(templates / "copy.QC6", oldTemplate);
             PointLinkAt("copy.QC6");
         },
         nullptr},
        {"the link pointed at another countdown", [&] { PointLinkAt("b.QC6"); }, "now leads to another file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(file, oldTemplate);
        PointLinkAt("Party.QC6");
        fs::remove(templates / "copy.QC6");
        Put(templates / "b.QC6", theirs);
        orv::modCountdown::RememberOpenedTemplate(link.string());
        boxes.clear();
        boxes.answers = {platform::MsgResult::No};
        window->askedOther.clear();
        c.change();
        const fs::path leadsTo = fs::canonical(link);
        const std::string before = Get(leadsTo);
        CountdownSave(*countdown, *window, true);
        if (c.question) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << "no question";
            EXPECT_NE(boxes.boxes[0].text.find(c.question), std::string::npos) << boxes.boxes[0].text;
            EXPECT_EQ(Get(leadsTo), before) << "the other program's file was replaced";
            EXPECT_EQ(window->askedOther.size(), 1u) << "no other file was offered";
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
            EXPECT_TRUE(window->askedOther.empty());
            EXPECT_EQ(SavedLeft(leadsTo), 2400) << "the countdown was not saved";
        }
    }
}

// A link pointed at a copy of the bytes opened, the file opened then deleted: the copy is written
// without a question, and a part the working folder cannot give comes from it.
TEST_F(SaveThroughALink, ACopyOfTheBytesOpenedGivesThePartsTheFileOpenedGaveWhenThatIsGone) {
    Put(templates / "copy.QC6", oldTemplate);
    PointLinkAt("copy.QC6");
    fs::remove(file);
    fs::remove(temp / "beach.jpg");
    CountdownSave(*countdown, *window, true);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_TRUE(window->askedOther.empty());
    EXPECT_EQ(SavedLeft(templates / "copy.QC6"), 2400);
    EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1)) << "the picture was lost";
    EXPECT_FALSE(fs::exists(file));
}

// What became of the file is said as it is: a file deleted (or moved away) has no "that file" to
// keep, and Yes saves the countdown there again; a folder that is gone, or a folder in the file's
// place, cannot take the file, and the window offers another one.
TEST_F(SaveOnClose, AFileOrFolderThatIsGoneIsSaidSoAndNoFileIsOfferedToBeKept) {
    struct Case {
        const char* name;
        std::function<void()> change;
        platform::MsgResult answer;
        const char* says;
        platform::MsgButtons buttons;
        bool savedThere;
    };
    const std::vector<Case> cases = {
        {"deleted, saved there again", [&] { fs::remove(file); }, platform::MsgResult::Yes,
         "is no longer there: it has been deleted or moved away", platform::MsgButtons::YesNo, true},
        {"deleted, saved elsewhere", [&] { fs::remove(file); }, platform::MsgResult::No,
         "is no longer there: it has been deleted or moved away", platform::MsgButtons::YesNo, false},
        {"its folder removed", [&] { fs::remove_all(templates); }, platform::MsgResult::OK,
         "The folder of the countdown file", platform::MsgButtons::OK, false},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         },
         platform::MsgResult::OK, "is no longer a file", platform::MsgButtons::OK, false},
        {"a loop of links in its place",
         [&] {
             fs::remove(file);
             fs::create_symlink("Party.QC6.b", file);
             fs::create_symlink("Party.QC6", templates / "Party.QC6.b");
         },
         platform::MsgResult::OK, "leads back to itself through other links (a loop)", platform::MsgButtons::OK,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(templates);
        fs::create_directories(templates);
        Put(file, oldTemplate);
        orv::modCountdown::RememberOpenedTemplate(file.string());
        c.change();
        boxes.clear();
        window->askedOther.clear();
        boxes.answers = {c.answer};
        CountdownSave(*countdown, *window, true);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const auto& box = boxes.boxes[0];
        EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(file.string()), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("keep that file"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("changed by another program"), std::string::npos) << box.text;
        EXPECT_EQ(box.style.buttons, c.buttons);
        if (c.savedThere) {
            EXPECT_EQ(Reopen()->Form().Left(), 2400);
            EXPECT_TRUE(window->askedOther.empty());
        } else {
            EXPECT_EQ(window->askedOther, std::vector<std::string>{file.string()});
            std::error_code ec;
            EXPECT_FALSE(fs::is_regular_file(file, ec));
        }
    }
}

// A countdown at the root of a disk mounted on a folder: the disk goes (unmounted lazily, as a
// pulled stick is), and its folder is the bare mount point on the disk below. The save says the
// disk is gone and offers another file; nothing is written into the mount point.
TEST_F(SaveOnClose, ADiskThatWentAwayIsSaidSoAndNothingIsWrittenIntoItsMountPoint) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk needs root";
    // A mount namespace of this test's own, so nothing is seen outside it.
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace can be made here";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) GTEST_SKIP() << "mounts cannot be made private";
    const fs::path mountPoint = root / "stick";
    fs::create_directories(mountPoint);
    if (::mount("orv-stick", mountPoint.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no disk can be mounted here";
    const fs::path onStick = mountPoint / "Party.QC6";
    Put(onStick, oldTemplate);
    countdown->Template().setFileName(onStick.string());
    orv::modCountdown::RememberOpenedTemplate(onStick.string());
    ASSERT_EQ(::umount2(mountPoint.c_str(), MNT_DETACH), 0);
    ASSERT_TRUE(fs::is_empty(mountPoint));

    const fs::path other = templates / "Saved.QC6";
    window->otherFiles = {other.string()};
    boxes.answers = {platform::MsgResult::Yes};  // a Yes to an offer to save there again is not taken
    CountdownSave(*countdown, *window, true);
    ASSERT_GE(boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes[0];
    EXPECT_NE(box.text.find("The disk that holds the countdown file"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(onStick.string()), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find("deleted or moved away"), std::string::npos) << box.text;
    EXPECT_EQ(box.style.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(window->askedOther, std::vector<std::string>{onStick.string()});
    EXPECT_TRUE(fs::is_empty(mountPoint)) << "a file was written into the bare mount point";
    EXPECT_TRUE(fs::is_regular_file(other));
    EXPECT_EQ(LastOpenTemplate(), other.string());
}

// A save that fails says what became of the disk or the file, and where: a read-only disk, a disk
// that cannot be read or written, a temporary file removed from under the save (by another
// machine that shares the folder). The run time's number stays what the system's error maps to;
// the template stays as it was.
TEST_F(SaveOnClose, ASaveThatFailsSaysWhatBecameOfTheDiskAndWhere) {
    struct Case {
        const char* what;
        platform::WriteStep step;
        std::function<void()> fault;
        std::vector<std::string> says;
    };
    const std::string folder = templates.string();
    const Case cases[] = {
        {"a read-only disk", platform::WriteStep::Open, [] { platform::RaiseSystemError(EROFS); },
         {"The disk that holds this folder is read-only", folder, "\r\nError 30\r\n"}},
        {"a disk that cannot be read", platform::WriteStep::Write, [] { platform::RaiseSystemError(EIO); },
         {"The disk that holds this folder cannot be read or written", folder, "\r\n75\r\n",
          "an input/output error"}},
        {"the temporary removed by another machine", platform::WriteStep::Rename,
         [&] {
             for (const auto& e : fs::directory_iterator(templates))
                 if (e.path() != file) fs::remove(e.path());
         },
         {"The temporary file the save wrote beside it was removed before it could take the file's place",
          "The file is left as it was.", "\r\n53\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        window->askedOther.clear();
        orv::modCountdown::RememberOpenedTemplate(file.string());
        platform::testing::setWriteStepHook([&](platform::WriteStep step, const fs::path& target) {
            if (step == c.step && target == file) c.fault();
        });
        CountdownSave(*countdown, *window, true);
        platform::testing::setWriteStepHook(nullptr);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& box = boxes.boxes[0].text;
        EXPECT_EQ(box.rfind("This countdown could not be saved in its file:\r\n" + file.string() + "\r\n", 0), 0u) << box;
        for (const std::string& words : c.says) EXPECT_NE(box.find(words), std::string::npos) << words << "\n" << box;
        EXPECT_NE(box.find("The changes to this countdown are not saved yet."), std::string::npos) << box;
        EXPECT_EQ(Get(file), oldTemplate);
        EXPECT_EQ(window->askedOther, std::vector<std::string>{file.string()});
    }
}

// A countdown file whose disk fails to give its bytes (an input/output error) is not taken for one
// another program changed: the box says the disk cannot be read, asks nothing about replacing it,
// writes nothing there and offers another file.
TEST_F(SaveOnClose, AFileWhoseDiskCannotBeReadIsNotTakenForAChangedOne) {
    orv::modCountdown::RememberOpenedTemplate(file.string());
    orv::modCountdown::testing::setStampReadFailure(
        [&](const std::string& path) { return fs::path(path) == file ? EIO : 0; });
    const fs::path other = templates / "Saved.QC6";
    window->otherFiles = {other.string()};
    CountdownSave(*countdown, *window, true);
    orv::modCountdown::testing::setStampReadFailure(nullptr);
    ASSERT_GE(boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes[0];
    EXPECT_EQ(box.text.find("changed by another program"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("the disk that holds it cannot be read"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(file.string()), std::string::npos) << box.text;
    EXPECT_EQ(box.style.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(Get(file), oldTemplate);
    EXPECT_EQ(window->askedOther, std::vector<std::string>{file.string()});
    EXPECT_TRUE(fs::is_regular_file(other));
}

// A member that could not be unpacked, or whose copy in the working folder is not this run's own
// (another countdown's file of that name), is packed from the template file, never from the
// working folder.
TEST_F(SaveOnClose, AMemberWhoseCopyIsNotThisRunsOwnIsTakenFromTheTemplateFile) {
    const std::string stranger = Noise(5000, 99);  // another countdown's picture of that name
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool pictureShown;  // the unpack left a picture in the working folder
    };
    const auto unpackFailingFor = [&](const fs::path& member) {
        fs::remove_all(temp);
        fs::create_directory(temp);
        Left(temp / "beach.jpg", stranger);
        platform::testing::setWriteStepHook([member](platform::WriteStep, const fs::path& target) {
            if (target == member) throw platform::RunTimeError(platform::err::DiskFull);
        });
        EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
        platform::testing::setWriteStepHook(nullptr);
    };
    const Case cases[] = {
        {"the picture could not be unpacked over another countdown's", [&] { unpackFailingFor(temp / "beach.jpg"); },
         false},
        {"another countdown's picture of that name but for letter case",
         [&] {
             fs::remove_all(temp);
             fs::create_directory(temp);
             Left(temp / "BEACH.JPG", stranger);
             platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
                 if (target == temp / "beach.jpg") throw platform::RunTimeError(platform::err::DiskFull);
             });
             EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
             platform::testing::setWriteStepHook(nullptr);
         },
         false},
        {"another countdown's picture put there after the unpack",
         [&] {
             fs::remove_all(temp);
             fs::create_directory(temp);
             EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false));
             Left(temp / "beach.jpg", stranger);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(file, oldTemplate);
        orv::modCountdown::RememberOpenedTemplate(file.string());
        boxes.clear();
        c.prepare();
        // No file of another countdown stands in for a picture that could not be unpacked.
        if (!c.pictureShown) {
            EXPECT_FALSE(fs::exists(temp / "beach.jpg"));
            EXPECT_FALSE(fs::exists(temp / "BEACH.JPG"));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_NE(boxes.boxes[0].text.find("\r\n\r\nSplitTemplateFile\r\n61\r\nDisk full"), std::string::npos)
                << boxes.boxes[0].text;
        }
        boxes.clear();
        CountdownSave(*countdown, *window, true);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(window->asked, 0);
        const auto back = Reopen();
        EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1)) << "the template's own picture was not kept";
        EXPECT_EQ(Get(temp / "bell.wav"), Noise(3000, 2));
        EXPECT_EQ(back->Form().Left(), 2400);
    }
}

// A member that is neither this run's own copy nor readable from the template file (deleted
// since it was opened) cannot be kept: the save does not make the file anew without it, names
// what could not be kept, and offers another file. Before that file is written the user is told
// what it cannot keep and chooses: No writes nothing and offers another try, Yes writes the rest.
TEST_F(SaveOnClose, APartThatCannotBeKeptIsNamedAndAskedAboutBeforeAnotherFileIsWritten) {
    fs::remove_all(temp);
    fs::create_directory(temp);
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target == temp / "bell.wav") throw platform::RunTimeError(platform::err::DiskFull);
    });
    ASSERT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    platform::testing::setWriteStepHook(nullptr);
    fs::remove(file);
    const fs::path other = templates / "Elsewhere.QC6";

    const auto refusalSays = [&](const std::string& refusal) {
        EXPECT_NE(refusal.find(file.string()), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("the alarm sound \"bell.wav\""), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("the picture"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("The changes to this countdown are not saved yet."), std::string::npos) << refusal;
        // Nothing is there to be left as it was.
        EXPECT_EQ(refusal.find("left as it was"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("No file is there now, and none was written."), std::string::npos) << refusal;
    };
    {
        SCOPED_TRACE("the save dialog cancelled");
        boxes.clear();
        CountdownSave(*countdown, *window, true);
        EXPECT_FALSE(fs::exists(file)) << "the template was made anew without its sound";
        EXPECT_EQ(window->asked, 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        refusalSays(boxes.boxes[0].text);
        EXPECT_FALSE(fs::exists(other));
        EXPECT_EQ(LastOpenTemplate(), file.string());
    }
    {
        SCOPED_TRACE("another file chosen, then No: another try, cancelled");
        boxes.clear();
        window->asked = 0;
        window->otherFiles = {other.string()};
        boxes.answers = {platform::MsgResult::OK, platform::MsgResult::No};
        CountdownSave(*countdown, *window, true);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        refusalSays(boxes.boxes[0].text);
        const auto& question = boxes.boxes[1];
        EXPECT_EQ(question.style.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(question.style.defaultButton, 2) << "writing without a part is not the default";
        EXPECT_NE(question.text.find("the alarm sound \"bell.wav\""), std::string::npos) << question.text;
        EXPECT_NE(question.text.find(other.string()), std::string::npos) << question.text;
        EXPECT_FALSE(fs::exists(other)) << "the copy without its sound was written before the user chose";
        EXPECT_EQ(window->asked, 2) << "No is another try";
        EXPECT_EQ(LastOpenTemplate(), file.string());
    }
    {
        SCOPED_TRACE("another file chosen, then Yes");
        boxes.clear();
        window->asked = 0;
        window->otherFiles = {other.string()};
        boxes.answers = {platform::MsgResult::OK, platform::MsgResult::Yes};
        CountdownSave(*countdown, *window, true);
        ASSERT_EQ(boxes.boxes.size(), 2u) << "a box after the save repeats what the user was asked";
        EXPECT_EQ(window->asked, 1);
        EXPECT_EQ(LastOpenTemplate(), other.string());
        file = other;
        const auto back = Reopen();
        EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1));
        EXPECT_EQ(Get(temp / "bell.wav"), "");
        EXPECT_EQ(back->Form().Left(), 2400);
    }
}

// The working folder's copies and the template both gone (the disk that held them pulled): the
// picture the window still holds is kept, by its bytes as held, and only what the window does not
// hold is named as what cannot be kept.
TEST_F(SaveOnClose, APartTheWindowStillHoldsIsKeptWhenItCanBeReadNowhereElse) {
    const std::string heldPicture = Noise(4000, 9);
    window->held["beach.jpg"] = heldPicture;
    {
        SCOPED_TRACE("only the picture gone: saved in its own file again, nothing named");
        fs::remove(temp / "beach.jpg");
        fs::remove(file);
        boxes.clear();
        boxes.answers = {platform::MsgResult::Yes};  // the file was deleted: save it there again
        CountdownSave(*countdown, *window, true);
        EXPECT_EQ(window->asked, 0);
        for (const auto& box : boxes.boxes) EXPECT_EQ(box.text.find("cannot be kept"), std::string::npos) << box.text;
        ASSERT_TRUE(fs::is_regular_file(file));
        const auto back = Reopen();
        EXPECT_EQ(Get(temp / "beach.jpg"), heldPicture);
        EXPECT_EQ(Get(temp / "bell.wav"), Noise(3000, 2));
        EXPECT_EQ(Get(temp / "logo.gif"), Noise(1000, 3));
    }
    {
        SCOPED_TRACE("every copy and the template gone: another file, the question names the rest");
        orv::ForgetOwnCopies();
        fs::remove_all(temp);
        fs::create_directory(temp);
        fs::remove(file);
        const fs::path other = templates / "Elsewhere.QC6";
        boxes.clear();
        window->asked = 0;
        window->otherFiles = {other.string()};
        boxes.answers = {platform::MsgResult::OK, platform::MsgResult::Yes};
        CountdownSave(*countdown, *window, true);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        const std::string& question = boxes.boxes[1].text;
        EXPECT_NE(question.find("the alarm sound \"bell.wav\""), std::string::npos) << question;
        EXPECT_NE(question.find("the logo \"logo.gif\""), std::string::npos) << question;
        EXPECT_EQ(question.find("the picture"), std::string::npos) << question;
        file = other;
        const auto back = Reopen();
        EXPECT_EQ(Get(temp / "beach.jpg"), heldPicture);
        EXPECT_EQ(Get(temp / "bell.wav"), "");
    }
}

// The opened template replaced by a FIFO (nobody at its other end) before the window closes: the
// save says the file is no longer one, and the save to another file, which copies from the opened
// template what only it holds, never waits on the FIFO; the parts it could not copy are named. The
// save runs on a thread of its own, so that a save that would wait fails the test rather than hangs.
TEST_F(SaveOnClose, AnOpenedTemplateReplacedByAFifoIsNeverWaitedOn) {
    fs::remove_all(temp);
    fs::create_directory(temp);
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target == temp / "bell.wav") throw platform::RunTimeError(platform::err::DiskFull);
    });
    ASSERT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    platform::testing::setWriteStepHook(nullptr);
    orv::modCountdown::RememberOpenedTemplate(file.string());
    boxes.clear();
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
    const fs::path other = templates / "Elsewhere.QC6";
    window->otherFiles = {other.string()};
    auto save = std::async(std::launch::async, [&] { CountdownSave(*countdown, *window, true); });
    if (save.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the save waits on the FIFO";
        const int release = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) ::close(release);
    }
    save.get();
    EXPECT_TRUE(fs::is_fifo(file));
    EXPECT_EQ(window->askedOther, std::vector<std::string>{file.string()});
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes[0].text.find(file.string()), std::string::npos) << boxes.boxes[0].text;
    // Saved elsewhere with what could be kept; the sound only the opened template held is named.
    ASSERT_TRUE(fs::is_regular_file(other));
    EXPECT_NE(boxes.boxes.back().text.find("the alarm sound \"bell.wav\""), std::string::npos) << boxes.boxes.back().text;
    file = other;
    const auto back = Reopen();
    EXPECT_EQ(Get(temp / "beach.jpg"), Noise(5000, 1));
    EXPECT_EQ(back->Form().Left(), 2400);
}

// A template whose record names a picture, a sound and a logo that it does not pack (the logo
// as an entry of no bytes), opened in a working folder where another countdown left files of
// those names: none of them stands in for the parts, and the save packs none of their bytes:
// each keeps its place in the template as its name with size 0, and the record keeps the names.
TEST_F(SaveOnClose, APartTheTemplateDoesNotPackStaysMissingAndKeepsOnlyItsName) {
    orv::WorkingFolderClaim claim;  // the program holds its working folder, as the viewer does
    Crafted lacking;
    lacking.record = "its record";
    lacking.imageName = "";
    lacking.alarmName = "";
    lacking.logo = "";
    Put(file, lacking.Bytes());
    orv::modCountdown::RememberOpenedTemplate(file.string());
    for (const char* name : {"beach.jpg", "bell.wav", "logo.gif", "Other.QCD"}) Left(temp / name, Noise(2000, 98));
    ASSERT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    EXPECT_EQ(Snapshot(temp), (std::map<std::string, std::string>{{"Party.QCD", "its record"}}));

    for (const char* round : {"saved once", "saved again"}) {
        SCOPED_TRACE(round);
        boxes.clear();
        CountdownSave(*countdown, *window, true);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        const std::string bytes = Get(file);
        EXPECT_EQ(bytes.substr(40, 54), Header({"0", "0", "", "0", "0", "0", "0", "9", "0", "8", "0", "8"}).substr(40));
        EXPECT_TRUE(bytes.ends_with("beach.jpg" "bell.wav" "logo.gif")) << "a part's bytes were packed";
        const auto back = Reopen();
        EXPECT_EQ(Snapshot(temp).size(), 1u) << "a part was unpacked";
        EXPECT_EQ(back->EventImage().FileName(), "beach.jpg");
        EXPECT_EQ(back->Counter().AlarmFileName(), "bell.wav");
        EXPECT_EQ(back->AdvertiserLogo().FileName(), "logo.gif");
        orv::modCountdown::RememberOpenedTemplate(file.string());
    }
}

// The countdown last opened is recorded for the screen saver as the viewer closes, unless another
// countdown was chosen since (in the screen saver's settings, or by a viewer opened later).
TEST_F(SaveOnClose, ACountdownChosenElsewhereSinceThisOneOpenedStaysTheLastOpened) {
    const std::string chosen = (templates / "Chosen.QC6").string();
    struct Case {
        const char* what;
        std::string recorded;  // LastOpenTemplate as the save begins
        std::string after;
    };
    const Case cases[] = {
        {"still this countdown", file.string(), file.string()},
        {"another chosen since", chosen, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orv::clsState().setLastOpenTemplate(c.recorded);
        CountdownSave(*countdown, *window, true);
        EXPECT_EQ(LastOpenTemplate(), c.after);
    }
    // A save to another file records that file, unless another choice was made since.
    const fs::path other = templates / "Other.QC6";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", saved as another file");
        orv::clsState().setLastOpenTemplate(c.recorded);
        fs::remove(other);
        window->otherFiles = {other.string()};
        countdown->Template().setFileName(file.string());
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
        CountdownSave(*countdown, *window, true);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_TRUE(fs::exists(other));
        EXPECT_EQ(LastOpenTemplate(), c.recorded == chosen ? chosen : other.string());
    }
}

// The whole closing save (the record's copy in the working folder, the template file, the
// settings) fails, and is killed, at each of its write steps in turn: the template file is always
// the old one or the new one, whole, and the changes are either in it or the user was offered
// another file for them (and the file chosen holds them).
TEST_F(SaveOnClose, AFailureOrKillAtAnyStepOfTheWholeSaveKeepsTheTemplateWholeAndTheChangesOrAsks) {
    // The picture could not be unpacked: the save copies it from the template file too.
    fs::remove_all(temp);
    fs::create_directory(temp);
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target == temp / "beach.jpg") throw platform::RunTimeError(platform::err::DiskFull);
    });
    ASSERT_TRUE(mjs::SplitTemplateFile(file.string(), false));
    boxes.clear();
    std::vector<fs::path> steps;
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) { steps.push_back(target); });
    CountdownSave(*countdown, *window, true);
    platform::testing::setWriteStepHook(nullptr);
    const std::string made = Get(file);
    ASSERT_NE(made, oldTemplate);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    // The record's copy, the template file and State.ini are each written.
    const auto wrote = [&](const fs::path& p) { return std::find(steps.begin(), steps.end(), p) != steps.end(); };
    ASSERT_TRUE(wrote(temp / "Party.QCD"));
    ASSERT_TRUE(wrote(file));
    ASSERT_TRUE(wrote(data / "State.ini"));
    const fs::path other = templates / "Other.QC6";

    for (std::size_t n = 1; n <= steps.size(); ++n) {
        SCOPED_TRACE("step " + std::to_string(n) + " of " + std::to_string(steps.size()) + ", on " +
                     steps[n - 1].filename().string());
        // Failed at step n: another file is offered when the template could not be written.
        Put(file, oldTemplate);
        orv::modCountdown::RememberOpenedTemplate(file.string());
        fs::remove(other);
        boxes.clear();
        window->asked = 0;
        window->otherFiles = {other.string()};
        std::size_t seen = 0;
        platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path&) {
            if (++seen == n) throw platform::RunTimeError(platform::err::DiskFull);
        });
        CountdownSave(*countdown, *window, true);
        platform::testing::setWriteStepHook(nullptr);
        const std::string now = Get(file);
        ASSERT_TRUE(now == oldTemplate || now == made) << "the template is neither the old nor the new one";
        if (now == made) {
            EXPECT_EQ(window->asked, 0);
        } else {
            EXPECT_EQ(window->asked, 1) << "the changes went without the user being asked";
            EXPECT_EQ(Get(other), made) << "the file the user chose does not hold the changes";
        }
        EXPECT_TRUE(Leftovers(templates).empty());
        EXPECT_TRUE(Leftovers(temp).empty());

        // Killed at step n: the template is the old one or the new one, whole.
        Put(file, oldTemplate);
        orv::modCountdown::RememberOpenedTemplate(file.string());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t count = 0;
            platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path&) {
                if (++count == n) ::_exit(3);
            });
            CountdownSave(*countdown, *window, true);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string left = Get(file);
        EXPECT_TRUE(left == oldTemplate || left == made) << "a killed save left a template cut short";
        // What the killed writer left is removed by the next run's first save of the file.
        for (const fs::path& folder : {temp, templates})
            for (const std::string& name : Leftovers(folder)) fs::remove(folder / name);
    }
}

}  // namespace
