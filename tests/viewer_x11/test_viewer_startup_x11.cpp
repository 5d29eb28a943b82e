// The real orvane-viewer under openbox: a question at start-up holds back neither the countdown
// window nor its alarm. A countdown whose status export names a path not allowed yet asks whether
// it may write it, and a screen of fewer than 32 bits a pixel (Xvfb's 24) brings the colour-depth
// warning; while they wait, the window shows, its ticks run and the alarm rings when the event
// comes (the wall clock set on with libfaketime), and nothing is written to the path. The answers
// still count when they come: Yes allows the path and the file is written. The box that says an
// allowed export path cannot be written holds back neither the ticks nor the alarm either.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FakeClock.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"
#include "model/clsCountdown.h"
#include "platform/Date.h"
#include "stores/StatusExport.h"

namespace {

using namespace x11test;

constexpr const char* kAlarmTitle = "Orvane Chronelle";
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";
// The colour-depth warning's input box has always been titled so.
constexpr const char* kColourDepthTitle = "Y";

class StartupQuestionTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (!HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        const auto library = FakeTimeLibrary();
        if (!library) GTEST_SKIP() << "libfaketime is not installed";
        clock = std::make_unique<FakeClock>(*library, root);
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
    }

    std::string ExportText() const {
        std::ifstream in(exportFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A template titled "<title> Check" whose event, with the alarm on, is kEvent, and whose
    // status export writes the sentence format to `exportPath`.
    fs::path MakeTemplate(const std::string& title, const fs::path& exportPath) {
        const std::string path = exportPath.string();
        templatebuilder::TemplateSpec spec = WindowSpec(title + " Check", 600, 600, 9000, 6000);
        spec.customize = [path](orv::clsCountdown& c) {
            c.Counter().setEventDate(platform::Date::FromParts(2030, 6, 1, 12, 0, 0));
            c.Counter().setAlarmSound(true);
            c.Counter().setSaveToFile(true);
            c.Counter().setSaveFileName(path);
            c.Counter().setSaveFormat("3");
        };
        return BuildFixtureTemplate(title, spec, {});
    }
    // Writes the viewer's State.ini; its path.
    fs::path WriteState(const std::string& text) const {
        const fs::path state = home / "data" / "Orvane Chronelle" / "State.ini";
        fs::create_directories(state.parent_path());
        std::ofstream(state) << text;
        return state;
    }
    // The viewer on `file`, its clock an hour before the event, in UTC.
    std::unique_ptr<Viewer> StartAnHourBefore(const fs::path& file) {
        clock->SetTo(kEvent - 3600);
        QProcessEnvironment env = clock->Environment();
        env.insert("TZ", "UTC");
        return std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())}, ORV_VIEWER,
                                        fs::path{}, env);
    }

    // The event: 2030-06-01 12:00:00 in UTC, the viewer's zone.
    static constexpr std::int64_t kEvent = 1906545600;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<WindowManager> wm;
    fs::path exportFile = root / "status.txt";
};

TEST_F(StartupQuestionTest, TheCountdownShowsAndItsAlarmRingsWhileTheStartupQuestionsWait) {
    const std::string path = exportFile.string();
    const fs::path file = MakeTemplate("Asks", exportFile);
    const fs::path state = WriteState("[Orvane]\r\nShowScreenWarning=y\r\n");
    const std::unique_ptr<Viewer> started = StartAnHourBefore(file);
    Viewer& viewer = *started;
    const std::string question = viewer.WaitForWindow(kBoxTitle);
    ASSERT_FALSE(question.empty()) << "no question about the export";
    const std::string warning = viewer.WaitForWindow(kColourDepthTitle);
    ASSERT_FALSE(warning.empty()) << "no colour-depth warning";
    const std::string id = viewer.WaitForWindow("Asks Check");
    ASSERT_FALSE(id.empty()) << "no countdown window while the questions wait";
    // The event comes 3 s from now, the question still unanswered.
    clock->SetTo(kEvent - 3);
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm while the questions wait";
    for (const std::string& waiting : {question, warning})
        EXPECT_TRUE(viewer.VisibleWindows().contains(QString::fromStdString(waiting))) << "a question went unanswered";
    EXPECT_FALSE(fs::exists(exportFile)) << "written before the user allowed it";
    ASSERT_TRUE(Focus(*x, alarm));
    ASSERT_TRUE(AnswerWithKey(*x, viewer, alarm));
    // The warning is modal: answered first (Escape: it comes again at the next start).
    ASSERT_TRUE(Focus(*x, warning));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(viewer.WaitUntilGone(warning));
    // Yes: the path is allowed from now on, also for later starts, and the next tick writes it.
    ASSERT_TRUE(Focus(*x, question));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+y"}));
    ASSERT_TRUE(viewer.WaitUntilGone(question));
    EXPECT_TRUE(WaitFor([&] { return ExportText().find(" 6/1/2030 12:00:00 PM in ") != std::string::npos; }))
        << ExportText();
    EXPECT_TRUE(orv::ExportPathAllowance(state).IsAllowed(orv::ExportFullPath(path)));
    ASSERT_TRUE(viewer.Terminate());
}

// The export's path is allowed but its folder is missing: the first tick's write fails and a box
// says so. While the box waits, the ticks go on and the alarm rings when the event comes; the box
// still waits for its Ok, and the folder made meanwhile is written at a tick without another box.
TEST_F(StartupQuestionTest, TheAlarmRingsWhileTheBoxOfAFailedExportWaits) {
    const fs::path target = root / "gone" / "status.txt";
    const fs::path file = MakeTemplate("Fails", target);
    const fs::path state = WriteState("[Orvane]\r\n");
    ASSERT_TRUE(orv::ExportPathAllowance(state).Allow(orv::ExportFullPath(target.string())));
    const std::unique_ptr<Viewer> started = StartAnHourBefore(file);
    Viewer& viewer = *started;
    const std::string id = viewer.WaitForWindow("Fails Check");
    ASSERT_FALSE(id.empty()) << "no countdown window";
    const std::string box = viewer.WaitForWindow(kBoxTitle);
    ASSERT_FALSE(box.empty()) << "no box of the failed export";
    // The event comes 3 s from now, the box still open.
    clock->SetTo(kEvent - 3);
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "no alarm while the box waits";
    EXPECT_TRUE(viewer.VisibleWindows().contains(QString::fromStdString(box))) << "the box went away unanswered";
    // The ticks go on: once the folder is there, a tick writes the export.
    fs::create_directories(target.parent_path());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(target); })) << "no tick wrote the export while the box waited";
    ASSERT_TRUE(Focus(*x, alarm));
    ASSERT_TRUE(AnswerWithKey(*x, viewer, alarm));
    ASSERT_TRUE(Focus(*x, box));
    ASSERT_TRUE(x->Tool("xdotool", {"key", "Return"}));
    ASSERT_TRUE(viewer.WaitUntilGone(box));
    ASSERT_TRUE(viewer.Terminate());
}

}  // namespace
