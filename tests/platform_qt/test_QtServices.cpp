/*
 * Checks the Qt versions of the platform services: font lookup, screen size and twips, which URLs
 * may be opened, starting programs without a shell, and per-program settings files under the XDG
 * config folder. It also checks that installQtServices fills the global services table and sets
 * the message-box notifier. TempDir gives each test its own folder, and UserSettingsTest points
 * XDG_CONFIG_HOME at one for the test's lifetime. The last test saves the global table and puts it
 * back, so later tests see it unchanged.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "fakes/WaitFor.h"
#include "platform/Notifier.h"
#include "platform/qt/QtLocaleFormats.h"
#include "platform/qt/QtNotifier.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtSoundPlayer.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // The process id and a counter shared by all TempDirs keep folder names apart, both
        // between test processes and between folders within one process.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("orv-platform-qt-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                 std::to_string(counter++));
        // Clears anything left from an earlier run that used the same name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code form keeps the destructor from throwing if removal fails.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// This relies on the DejaVu Sans family being installed. Only a whole family name matches, in any
// case, so a prefix or a trailing blank finds nothing.
TEST(QtFontCatalogue, MatchesAWholeFamilyIgnoringCase) {
    platform::QtFontCatalogue fonts;
    EXPECT_TRUE(fonts.IsInstalled("DejaVu Sans"));
    EXPECT_TRUE(fonts.IsInstalled("dejavu SANS"));
    EXPECT_FALSE(fonts.IsInstalled("DejaVu"));
    EXPECT_FALSE(fonts.IsInstalled("DejaVu Sans "));
    EXPECT_FALSE(fonts.IsInstalled("No Such Font Family"));
    EXPECT_FALSE(fonts.IsInstalled(""));
}

TEST(QtScreenInfo, GivesTheScreenInPixelsAndTwips) {
    platform::QtScreenInfo screen;
    EXPECT_GT(screen.WidthPixels(), 0);
    EXPECT_GT(screen.HeightPixels(), 0);
    // 1440 twips per inch divided by 96 dots per inch gives 15.
    EXPECT_EQ(screen.TwipsPerPixelX(), 15);  // the offscreen screen has 96 logical dots per inch
    EXPECT_EQ(screen.TwipsPerPixelY(), 15);
    EXPECT_GE(screen.ColourDepth(), 24);
}

TEST(QtUrlOpener, OpensOnlyWebAndMailAddresses) {
    using platform::QtUrlOpener;
    // The scheme is compared without regard to case, and only http, https and mailto pass; a bare
    // path has no scheme and fails.
    EXPECT_TRUE(QtUrlOpener::IsAllowed("http://www.example.com/"));
    EXPECT_TRUE(QtUrlOpener::IsAllowed("HTTPS://www.example.com/a?b=c"));
    EXPECT_TRUE(QtUrlOpener::IsAllowed("mailto:someone@example.com"));
    EXPECT_FALSE(QtUrlOpener::IsAllowed("file:///etc/passwd"));
    EXPECT_FALSE(QtUrlOpener::IsAllowed("javascript:alert(1)"));
    EXPECT_FALSE(QtUrlOpener::IsAllowed("ftp://example.com"));
    EXPECT_FALSE(QtUrlOpener::IsAllowed("/usr/bin/xterm"));
    EXPECT_FALSE(QtUrlOpener::IsAllowed(""));
    platform::QtUrlOpener urls;
    // Open refuses a disallowed address and returns false.
    EXPECT_FALSE(urls.Open("file:///etc/passwd"));
}

TEST(QtProgramLauncher, PassesEachArgumentWholeWithoutAShell) {
    TempDir dir;
    const fs::path out = dir.path() / "argument.txt";
    // The argument holds a blank, a semicolon and quotes. If anything had joined the arguments
    // into one shell command line, the touch would create "injected".
    const std::string tricky = "a b; touch \"" + (dir.path() / "injected").string() + "\"";
    platform::QtProgramLauncher launcher;
    // With "sh" as $0, the tricky text is $1 and the output path is $2; the script writes $1 to
    // the file unchanged.
    ASSERT_TRUE(launcher.Start("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out.string()}));
    // The program runs on its own: its file is read until it holds the whole argument.
    const auto written = [&] {
        QFile f(QString::fromStdString(out.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    };
    EXPECT_TRUE(fakes::WaitFor([&] { return written() == tricky; }, std::chrono::seconds(20))) << written();
    // Checked after the file is complete, so the child has finished and the touch had its chance
    // to run.
    EXPECT_FALSE(fs::exists(dir.path() / "injected"));
}

TEST(QtProgramLauncher, FailsForAMissingProgram) {
    platform::QtProgramLauncher launcher;
    // Both a path that does not exist and an empty path make Start return false.
    EXPECT_FALSE(launcher.Start("/no/such/program", {}));
    EXPECT_FALSE(launcher.Start("", {}));
}

// Points the XDG config folder at a temporary folder for the test's lifetime.
class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved here and put back in TearDown, so the redirection lasts only for this test.
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir_.path().string()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }
    TempDir dir_;
    QByteArray saved_;
};

TEST_F(UserSettingsTest, SavesReadsAndDeletesUnderTheXdgConfigFolder) {
    platform::QtUserSettings settings;
    // Get returns the given default when nothing is stored, for a missing key and for a program
    // with no file alike.
    EXPECT_EQ(settings.Get("Orvane Viewer 6", "Options", "Show Startup Wizard", "1"), "1");
    settings.Save("Orvane Viewer 6", "Options", "Show Startup Wizard", "0");
    EXPECT_EQ(settings.Get("Orvane Viewer 6", "Options", "Show Startup Wizard", "1"), "0");
    EXPECT_EQ(settings.Get("Orvane Viewer 6", "Options", "Other", "x"), "x");
    EXPECT_EQ(settings.Get("Another Program", "Options", "Show Startup Wizard", "1"), "1");

    // FileOf names the INI file of one program, which Save created under the redirected folder.
    const QString file = platform::QtUserSettings::FileOf("Orvane Viewer 6");
    EXPECT_TRUE(file.startsWith(QString::fromStdString(dir_.path().string())));
    EXPECT_TRUE(QFileInfo::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    EXPECT_TRUE(ini.contains("[Options]"));

    // After Delete the key is gone, so Get falls back to its default again.
    settings.Delete("Orvane Viewer 6", "Options", "Show Startup Wizard");
    EXPECT_EQ(settings.Get("Orvane Viewer 6", "Options", "Show Startup Wizard", "1"), "1");
}

TEST_F(UserSettingsTest, NamesWithSeparatorsStayInsideTheConfigFolder) {
    platform::QtUserSettings settings;
    // Separators in the program, section and key names must neither break the round trip nor move
    // the file out of the config folder.
    settings.Save("../../escape", "a/b", "c\\d", "v");
    EXPECT_EQ(settings.Get("../../escape", "a/b", "c\\d", ""), "v");
    // absoluteFilePath resolves any ".." before the prefix check, so an escaping path would fail
    // it.
    const QString file = QFileInfo(platform::QtUserSettings::FileOf("../../escape")).absoluteFilePath();
    EXPECT_TRUE(file.startsWith(QString::fromStdString(dir_.path().string())));
}

TEST(InstallQtServices, InstallsTheQtServicesAndBoxes) {
    // The table is copied so the last line can restore whatever the earlier tests installed.
    const platform::Services saved = platform::services();
    platform::installQtServices(platform::kViewerBoxTitle);
    auto& s = platform::services();
    EXPECT_NE(dynamic_cast<platform::QtFontCatalogue*>(s.fonts), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtLocaleFormats*>(s.locale), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtScreenInfo*>(s.screen), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtUrlOpener*>(s.urls), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtProgramLauncher*>(s.launcher), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtUserSettings*>(s.userSettings), nullptr);
    EXPECT_NE(dynamic_cast<platform::QtSoundPlayer*>(s.sound), nullptr);
    auto* boxes = dynamic_cast<platform::QtNotifier*>(&platform::notifier());
    ASSERT_NE(boxes, nullptr);
    // The default title follows the constant passed to installQtServices.
    EXPECT_EQ(boxes->DefaultTitle(), "Orvane Chronelle (Viewer)");
    // The pointer taken after the first call is read again, so the second call must change the
    // title of that same notifier.
    platform::installQtServices(platform::kScreenSaverBoxTitle);
    EXPECT_EQ(boxes->DefaultTitle(), "SCRNSAVE: Orvane Chronelle Scree");
    // The notifier is cleared before the saved table is restored.
    platform::setNotifier(nullptr);
    platform::services() = saved;
}

}  // namespace
