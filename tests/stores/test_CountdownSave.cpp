// The save-on-close sequence, with a window that is only its geometry and its countdown.
#include "stores/modCountdown.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "model/clsCountdown.h"
#include "platform/RunTimeError.h"
#include "stores/clsState.h"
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
    std::optional<std::string> AskOtherTemplateFile(const std::string& sTemplateFileName) override {
        askedOther.push_back(sTemplateFileName);
        return std::nullopt;
    }

    orv::clsCountdown& countdown;
    std::vector<std::string> askedOther;  // the save dialog's calls, with the template file given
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
        Put(temp / "beach.jpg", Noise(5000, 1));
        Put(temp / "bell.wav", Noise(3000, 2));
        Put(temp / "logo.gif", Noise(1000, 3));
        Crafted opened;
        opened.record = "an old record";
        Put(file, opened.Bytes());
        oldTemplate = Get(file);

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

TEST_F(SaveOnClose, ARecordThatCannotBeWrittenStopsBeforeTheTemplateIsReportedOnceAndStillRemembersIt) {
    fs::create_directory(temp / "Party.QCD");  // the record's place is taken by a folder
    {
        orv::clsState state;
        state.setLastOpenTemplate("Earlier.QC6");
    }
    CountdownSave(*countdown, *window, true);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Get(file), oldTemplate);
    EXPECT_TRUE(services.progress.captions.empty());
    // The template that was opened is still the last one opened, whatever became of the record.
    EXPECT_EQ(LastOpenTemplate(), file.string());
    EXPECT_TRUE(Leftovers(templates).empty());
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
            state.setLastOpenTemplate("Earlier.QC6");
        }
        int seen = 0;
        platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
            if (target == file && ++seen == failAt) throw platform::RunTimeError(61);
        });
        CountdownSave(*countdown, *window, true);
        EXPECT_EQ(Get(file), oldTemplate) << "step " << failAt;
        EXPECT_TRUE(Leftovers(templates).empty()) << "step " << failAt;
        ASSERT_EQ(boxes.boxes.size(), 1u) << "step " << failAt;
        EXPECT_NE(boxes.boxes[0].text.find("You are not allowed to update or create this Countdown Template."),
                  std::string::npos);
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
            EXPECT_FALSE(fs::is_regular_file(file));
        }
    }
}

}  // namespace
