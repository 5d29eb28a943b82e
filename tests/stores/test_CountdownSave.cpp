// The save-on-close sequence, with a window that is only its geometry and its countdown.
#include "stores/modCountdown.h"

#include <cmath>
#include <limits>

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

    orv::clsCountdown& countdown;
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

}  // namespace
