// The programs on a Wayland desktop (a headless weston, Qt's wayland platform): the viewer keeps
// its countdown's stored place, which it can neither set nor read there; the screen saver's
// preview and host's window say why they cannot run there and fail; and the desktop's limits are
// read from the real platform.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <fstream>
#include <iterator>
#include <memory>

#include "TemplateBuilder.h"
#include "WestonSession.h"
#include "fakes/TestSupport.h"
#include "platform/Text.h"
#include "platform/qt/DesktopAbilities.h"
#include "screensaver/modOrvanenScreenSaver.h"

namespace {

using namespace waylandtest;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
        weston = std::make_unique<Weston>(root / "run");
        // Weston's own failure (no headless back end, a socket it may not make) is outside the
        // programs: said, and skipped.
        if (!weston->Running()) GTEST_SKIP() << "weston could not be started:\n" << weston->Log();
    }

    fakes::TempFolder temp{"orv-wayland"};
    fs::path root = temp.path();
    fs::path home = root / "home";
    std::unique_ptr<Weston> weston;
};

// ---- the viewer ---------------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    std::int32_t left, top;  // the stored place, in twips
};

class ViewerPlace : public WaylandTest, public ::testing::WithParamInterface<PlaceCase> {};

// Weston places the window itself and Qt reads its place as 0, 0: closing a countdown that nobody
// changed leaves its template as it was, byte for byte and unwritten, wherever its stored place
// lies (on weston's one screen, or off it, as on a larger X11 desktop).
TEST_P(ViewerPlace, ClosingAnUntouchedCountdownLeavesItsTemplateUnwritten) {
    templatebuilder::TemplateSpec spec;
    spec.recordName = "Place.QCD";
    spec.caption = "Place Check";
    spec.left = GetParam().left;
    spec.top = GetParam().top;
    const fs::path file = root / "templates" / "Place.QC6";
    ASSERT_TRUE(templatebuilder::BuildTemplate(spec, file, root / "scratch"));
    const std::string before = platform::ReadFileBytes(file);
    const auto written = fs::last_write_time(file);

    QProcess viewer;
    QProcessEnvironment env = weston->ProgramEnvironment(home);
    // The protocol log tells when the window is on the screen: the program has answered weston's
    // first configure of it.
    env.insert("WAYLAND_DEBUG", "client");
    viewer.setProcessEnvironment(env);
    const fs::path log = root / "viewer.log";
    viewer.setStandardErrorFile(QString::fromStdString(log.string()));
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.start(ORV_VIEWER, {QString::fromStdString(file.string())});
    ASSERT_TRUE(viewer.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] {
        return viewer.state() != QProcess::Running || FileText(log).find("ack_configure") != std::string::npos;
    })) << "the viewer's window was never configured";
    ASSERT_EQ(viewer.state(), QProcess::Running) << FileText(log);

    // A log-out's polite request: the window closes as by its close button.
    viewer.terminate();
    ASSERT_TRUE(viewer.waitForFinished(60000));
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
    EXPECT_EQ(fs::file_size(file), before.size());
    EXPECT_TRUE(platform::ReadFileBytes(file) == before) << "the template was written again";
    EXPECT_TRUE(fs::last_write_time(file) == written) << "the template was written again";
}

INSTANTIATE_TEST_SUITE_P(Places, ViewerPlace,
                         ::testing::Values(PlaceCase{"OnTheScreen", 1500, 1500}, PlaceCase{"OffTheScreen", 90000, 60000}),
                         [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// ---- the screen saver ---------------------------------------------------------------------------

struct HostCase {
    const char* name;
    QStringList arguments;
    const char* hostWindow;  // XSCREENSAVER_WINDOW, or null
};

class ScreenSaverHost : public WaylandTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(ScreenSaverHost, SaysWhyItCannotRunOnTheErrorOutputAndFails) {
    QProcess saver;
    QProcessEnvironment env = weston->ProgramEnvironment(home);
    if (GetParam().hostWindow) env.insert("XSCREENSAVER_WINDOW", GetParam().hostWindow);
    saver.setProcessEnvironment(env);
    saver.start(ORV_SCREENSAVER, GetParam().arguments);
    ASSERT_TRUE(saver.waitForFinished(60000));
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 1);
    const std::string errors = saver.readAllStandardError().toStdString();
    EXPECT_NE(errors.find(std::string("orvane-screensaver: ") + orv::modOrvanenScreenSaver::kNoForeignWindowMessage),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(home / "data" / "Orvane Chronelle")) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ScreenSaverHost,
    ::testing::Values(HostCase{"Preview", {"/p", "1234"}, nullptr},
                      HostCase{"WindowId", {"-window-id", "0x2a00007"}, nullptr},
                      HostCase{"TwoDashedWindowId", {"--window-id", "0x2a00007"}, nullptr},
                      HostCase{"HostWindowVariable", {"-root"}, "0x2a00007"}),
    [](const ::testing::TestParamInfo<HostCase>& param) { return std::string(param.param.name); });

// ---- the rule ---------------------------------------------------------------------------------

// The programs decide from the platform Qt runs on: on weston it is the wayland one, which can
// neither place a window, keep one above the others, nor enter another program's window.
TEST_F(WaylandTest, OnWestonTheDesktopHasNoneOfTheWindowAbilities) {
    const QProcessEnvironment env = weston->ProgramEnvironment(home);
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        qputenv(name, env.value(name).toLocal8Bit());
    qunsetenv("DISPLAY");
    int argc = 1;
    char program[] = "test_wayland";
    char* argv[] = {program, nullptr};
    QGuiApplication app(argc, argv);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    EXPECT_EQ(platform::desktop::Current(), (platform::desktop::Abilities{false, false, false}));
}

}  // namespace
