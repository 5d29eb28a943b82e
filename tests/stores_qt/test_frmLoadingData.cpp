// The writer's progress window, alone and driven by the writer.
#include "stores/qt/frmLoadingData.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "fakes/RecordingNotifier.h"
#include "platform/Services.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;

class LoadingWindow : public ::testing::Test {
protected:
    // One QApplication serves the whole process; the offscreen platform is chosen only when none
    // is set, so the tests run without a display.
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            // argc and argv are static because QApplication keeps using them for as long as it
            // exists.
            static int argc = 1;
            static char name[] = "test_stores_qt";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }
};

// Records the panel's value each time the window redraws it.
class WatchedWindow : public orv::frmLoadingData {
public:
    // The base class runs first, so each entry records the bar as it stands after that update; a
    // single hidden call makes visibleThroughout false for good.
    void SetPercent(int percent) override {
        orv::frmLoadingData::SetPercent(percent);
        seen.push_back(eo1Progress()->value());
        visibleThroughout = visibleThroughout && isVisible();
        texts.push_back(eo1Progress()->text());
    }
    std::vector<int> seen;
    std::vector<QString> texts;
    bool visibleThroughout = true;
};

TEST_F(LoadingWindow, IsASmallFixedWindowWithNothingToCloseItBy) {
    orv::frmLoadingData w;
    EXPECT_EQ(w.windowTitle(), "Orvane Chronelle");
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // The size is given in twips, 1440 per inch; at 96 dpi, 4890 becomes 326 pixels and 540
    // becomes 36.
    const int width = static_cast<int>(std::lround(4890 * w.logicalDpiX() / 1440.0));
    const int height = static_cast<int>(std::lround(540 * w.logicalDpiY() / 1440.0));
    EXPECT_EQ(w.size(), QSize(width, height));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    ASSERT_NE(w.eo1Progress(), nullptr);
    EXPECT_EQ(w.eo1Progress()->objectName(), "eo1Progress");
    // The bar fills the whole client area.
    EXPECT_EQ(w.eo1Progress()->geometry(), QRect(0, 0, width, height));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LoadingWindow, ShowsTheCaptionAndTheProgressAndCloses) {
    orv::frmLoadingData w;
    // The window is driven only through the platform::Progress interface, as the writer drives it.
    platform::Progress& p = w;
    p.Show("Saving Countdown...");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(w.eo1Progress()->text(), "Saving Countdown...");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window is centred on the primary screen to within 2 pixels.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    for (int percent : {1, 10, 20, 40, 60, 80, 100}) {
        p.SetPercent(percent);
        EXPECT_EQ(w.eo1Progress()->value(), percent);
        // The bar keeps showing the caption rather than a percentage.
        EXPECT_EQ(w.eo1Progress()->text(), "Saving Countdown...");
    }
    p.Close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(w.cursor().shape(), Qt::WaitCursor);
}

TEST_F(LoadingWindow, TheWriterDrivesItFromOneToAHundred) {
    std::random_device rd;
    // The process id and a random number keep parallel runs out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("orv-loading-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(rd()));
    fs::create_directories(root / "Temp");
    const std::string savedAppData = orv::gsAppDataPath;
    orv::gsAppDataPath = root.string();
    std::ofstream(root / "Temp" / "Party.QCD") << "RECORD";

    fakes::RecordingNotifier boxes;
    WatchedWindow w;
    platform::Progress* saved = platform::services().progress;
    // The writer reports to whatever progress object the services hold; the old one is put back
    // before w goes out of scope.
    platform::services().progress = &w;
    const bool written = orv::ModJoinsSkins::JoinTemplateFile((root / "Party.QC6").string(), "0", "0", "",
                                                              "Party.QCD", "", "", "");
    platform::services().progress = saved;
    orv::gsAppDataPath = savedAppData;

    EXPECT_TRUE(written);
    EXPECT_TRUE(boxes.boxes.empty());
    // The writer reports exactly these seven steps, in order, and closes the window at the end.
    EXPECT_EQ(w.seen, (std::vector<int>{1, 10, 20, 40, 60, 80, 100}));
    EXPECT_TRUE(w.visibleThroughout);
    for (const auto& t : w.texts) EXPECT_EQ(t, "Saving Countdown...");
    EXPECT_FALSE(w.isVisible());
    fs::remove_all(root);
}

}  // namespace
