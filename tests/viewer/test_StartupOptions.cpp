// The startup options dialog of a viewer window: what it shows, the autostart entry and the
// desktop shortcut it writes and deletes, the per-user setting, and its buttons.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <fstream>
#include <functional>

#include "CommandsFixture.h"
#include "DesktopEntry.h"
#include "fakes/AtScale.h"
#include "fakes/TextFits.h"
#include "model/clsCounter.h"
#include "viewer/DialogLayout.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "viewer/frmStartupWizard.h"
#include "viewer/ViewerShortcuts.h"
#include "viewer/modShellLink.h"
#include "support/Globals.h"

namespace {

using namespace viewertest;
using orv::frmStartupWizard;

class StartupOptionsTest : public CommandsTest {
protected:
    StartupOptionsTest() {
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        savedHome = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
        qputenv("HOME", QByteArray::fromStdString(home.string()));
    }
    ~StartupOptionsTest() override {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("HOME", savedHome);
    }

    std::unique_ptr<frmStartupWizard> Wizard() {
        auto wizard = std::make_unique<frmStartupWizard>(*window);
        wizard->Form_Load();
        return wizard;
    }
    std::string Text(QLabel& l) { return l.text().toStdString(); }
    fs::path Autostart(const std::string& title) { return config / "autostart" / (title + ".desktop"); }

    // Every desktop entry anywhere under the test's root.
    std::vector<fs::path> Entries() {
        std::vector<fs::path> found;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.path().extension() == ".desktop") found.push_back(e.path());
        return found;
    }

    fs::path config = root / "config";
    fs::path home = root / "home";
    QByteArray savedConfig, savedHome;
};

TEST_F(StartupOptionsTest, TheLoadShowsTheVersionTemplateAndExportSettings) {
    templatebuilder::TemplateSpec spec;
    spec.customize = [&](orv::clsCountdown& c) {
        c.Counter().setSaveToFile(true);
        c.Counter().setSaveFileName((root / "status.html").string());
        c.Counter().setSaveFormat("3");
    };
    Open(spec, "Kitchen Timer");
    auto wizard = Wizard();
    EXPECT_EQ(wizard->windowTitle().toStdString(), "Startup Options");
    EXPECT_EQ(Text(wizard->lblSoftwareName()), "Orvane Chronelle Version 6.2.6");
    EXPECT_EQ(Text(wizard->lblCountdownName()), "Kitchen Timer");
    EXPECT_EQ(wizard->txtOrvaneOnTheWebTemplateName().text().toStdString(), templateFile.string());
    EXPECT_EQ(Text(wizard->lblSaveToOnOff()), "On");
    EXPECT_EQ(Text(wizard->lblSaveToFormat()), "E-Mail Signature File Text");
    EXPECT_EQ(wizard->txtSaveToFileName().text().toStdString(), (root / "status.html").string());
    EXPECT_TRUE(wizard->chkLoadTipsAtStartup().isChecked()) << "no setting yet reads 1";
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
    // Neither the window nor the dialog made an autostart folder by looking into it.
    EXPECT_FALSE(fs::exists(config / "autostart"));
}

TEST(SaveFormatName, ByTheLeadingNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "HTML"},      {"2", "E-Mail Signature File HTML"}, {" 3 ", "E-Mail Signature File Text"},
        {"4", "Delimited"}, {"5", "Plain Text"},                 {"6", "XML"},
        {"6 rows", "XML"},  {"", "Plain"},                       {"7", "Plain"},
        {"0", "Plain"},     {"x5", "Plain"},                     {"-1", "Plain"}};
    for (const auto& [value, name] : cases) EXPECT_EQ(frmStartupWizard::SaveFormatName(value), name) << value;
}

TEST_F(StartupOptionsTest, LaunchAtStartupWritesAnEntryThatStartsTheViewerOnExactlyThisPath) {
    const std::string title = "Ann's \"Big\" Day $5 100%";
    Open({}, title);
    fs::create_directories(config / "autostart");
    std::ofstream(config / "autostart" / "Other.desktop") << "[Desktop Entry]\n";
    auto wizard = Wizard();
    wizard->chkFileSaveShortcutToStartup().click();
    EXPECT_TRUE(wizard->chkFileSaveShortcutToStartup().isChecked());
    ASSERT_TRUE(fs::exists(Autostart(title)));
    const auto args = EntryArguments(Autostart(title));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], QApplication::applicationFilePath().toStdString());
    EXPECT_EQ(args[1], templateFile.string());
    EXPECT_TRUE(notifier.boxes.empty());
    // A dialog opened later finds the entry; clearing the box deletes that entry and no other.
    wizard.reset();
    wizard = Wizard();
    EXPECT_TRUE(wizard->chkFileSaveShortcutToStartup().isChecked());
    wizard->chkFileSaveShortcutToStartup().click();
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
    EXPECT_FALSE(fs::exists(Autostart(title)));
    EXPECT_TRUE(fs::exists(config / "autostart" / "Other.desktop"));
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(StartupOptionsTest, AFolderInTheEntrysPlaceIsReportedAndLeftAndTheTickShowsWhatIsThere) {
    Open();
    // A folder in the entry's place: it can be neither replaced by a file nor deleted.
    fs::create_directories(Autostart("Kitchen") / "inside");
    auto wizard = Wizard();
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked()) << "a folder is no entry";
    wizard->chkFileSaveShortcutToStartup().click();
    EXPECT_TRUE(BoxShown(orv::viewershortcuts::kAutostartNotOwn));
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
    // Clearing the box (ticked by hand first) leaves what stands in the entry's place: the program
    // did not make it.
    notifier.clear();
    wizard->chkFileSaveShortcutToStartup().setChecked(true);
    wizard->chkFileSaveShortcutToStartup().click();
    EXPECT_TRUE(BoxShown(orv::viewershortcuts::kAutostartNotOwn));
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
    EXPECT_TRUE(fs::is_directory(Autostart("Kitchen") / "inside"));
}

// A file of the entry's name that the program did not make (the user's own entry for something
// else, a link) is never deleted nor replaced, and never ticks the box: the user is told in one
// sentence and the file stays byte for byte, on the desktop too.
TEST_F(StartupOptionsTest, AnEntryOfThatNameThatTheProgramDidNotMakeIsLeftAsItIs) {
    const fs::path party = root / "templates" / "Party.QC6";  // where Open makes it
    fs::create_directories(config / "autostart");
    fs::create_directories(home / "Desktop");
    const std::string users = "[Desktop Entry]\nType=Application\nName=Party\nExec=party-lights --on\n";
    const fs::path desktop = home / "Desktop" / "Party.desktop";
    // The entry the program wrote before it marked its entries, with one line of the user's added.
    const std::string exec =
        orv::modShellLink::DesktopExecValue({QApplication::applicationFilePath().toStdString(), party.string()});
    const std::string edited = "[Desktop Entry]\nType=Application\nName=Party\nExec=" + exec + "\nPath=" +
                               orv::gsAppPath + "\nIcon=" + orv::gsAppPath + "/orvane-chronelle.png\nComment=mine\n";
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "Party.desktop") << users;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"the user's own entry", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << users; }},
        {"an old entry of the program's that the user changed",
         [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << edited; }},
        {"a link to the user's entry", [&](const fs::path& p) { fs::create_symlink(root / "elsewhere" / "Party.desktop", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& p : {Autostart("Party"), desktop}) c.make(p);
        const std::string before = fakes::FileBytes(Autostart("Party"));
        Open({}, "Party");
        ASSERT_EQ(templateFile, party);
        // The window's menu item is not ticked by the file.
        QAction& item = window->MenuItem("mnuFileSaveShortcutToStartup");
        EXPECT_FALSE(item.isChecked());
        auto wizard = Wizard();
        EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked()) << "not the program's entry";
        notifier.clear();
        // Ticked: the entry is not written over the file.
        wizard->chkFileSaveShortcutToStartup().click();
        EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
        ASSERT_EQ(notifier.boxes.size(), 1u);
        EXPECT_EQ(notifier.boxes[0].text, std::string(orv::viewershortcuts::kAutostartNotOwn) + "\r\n" +
                                              Autostart("Party").string());
        // Cleared (ticked by hand first): the file is not deleted.
        notifier.clear();
        wizard->chkFileSaveShortcutToStartup().setChecked(true);
        wizard->chkFileSaveShortcutToStartup().click();
        EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
        EXPECT_TRUE(BoxShown(orv::viewershortcuts::kAutostartNotOwn));
        // Nor does the window's menu item write over it.
        notifier.clear();
        item.trigger();
        EXPECT_FALSE(item.isChecked());
        EXPECT_TRUE(BoxShown(orv::viewershortcuts::kAutostartNotOwn));
        // The desktop shortcut is not made over the desktop's file.
        notifier.clear();
        wizard->Command2(0).click();
        ASSERT_EQ(notifier.boxes.size(), 1u);
        EXPECT_EQ(notifier.boxes[0].text,
                  std::string(orv::viewershortcuts::kDesktopNotOwn) + "\r\n" + desktop.string());
        for (const fs::path& p : {Autostart("Party"), desktop}) {
            EXPECT_EQ(fakes::FileBytes(p), before) << p;
            EXPECT_EQ(fs::is_symlink(p), fs::is_symlink(Autostart("Party"))) << p;
        }
        EXPECT_EQ(fakes::FileBytes(root / "elsewhere" / "Party.desktop"), users);
        for (const fs::path& p : {Autostart("Party"), desktop}) fs::remove(p);
    }
}

// The program's own entries are still its to replace and remove: the ones it marks, and the
// ones the version before the mark wrote for this program and template, byte for byte.
TEST_F(StartupOptionsTest, TheProgramsOwnEntriesAreReplacedAndRemoved) {
    Open({}, "Party");
    fs::create_directories(config / "autostart");
    fs::create_directories(home / "Desktop");
    const fs::path desktop = home / "Desktop" / "Party.desktop";
    const std::string exec = orv::modShellLink::DesktopExecValue(
        {QApplication::applicationFilePath().toStdString(), templateFile.string()});
    const std::string unmarked = "[Desktop Entry]\nType=Application\nName=Party\nExec=" + exec + "\nPath=" +
                                 orv::gsAppPath + "\nIcon=" + orv::gsAppPath + "/orvane-chronelle.png\n";
    const std::string another = unmarked + orv::modShellLink::kOwnEntryKey + "=/home/someone/Party.QC6\n";
    for (const std::string& old : {unmarked, another}) {
        std::ofstream(Autostart("Party"), std::ios::binary) << old;
        std::ofstream(desktop, std::ios::binary) << old;
        auto wizard = Wizard();
        // Ticked only for an entry that starts this template.
        EXPECT_EQ(wizard->chkFileSaveShortcutToStartup().isChecked(), old == unmarked);
        if (old == unmarked) wizard->chkFileSaveShortcutToStartup().click();  // cleared: removed
        else wizard->chkFileSaveShortcutToStartup().setChecked(false);
        EXPECT_FALSE(fs::exists(Autostart("Party")) && old == unmarked);
        wizard->chkFileSaveShortcutToStartup().click();  // ticked: written anew, marked
        EXPECT_TRUE(wizard->chkFileSaveShortcutToStartup().isChecked());
        wizard->Command2(0).click();
        EXPECT_TRUE(notifier.boxes.empty());
        for (const fs::path& p : {Autostart("Party"), desktop}) {
            EXPECT_EQ(fakes::FileBytes(p), unmarked + orv::modShellLink::kOwnEntryKey + "=" + templateFile.string() + "\n");
            EXPECT_EQ(EntryArguments(p), (std::vector<std::string>{QApplication::applicationFilePath().toStdString(),
                                                                   templateFile.string()}));
        }
        wizard->chkFileSaveShortcutToStartup().click();
        EXPECT_FALSE(fs::exists(Autostart("Party")));
        EXPECT_TRUE(notifier.boxes.empty());
    }
}

// "Launch at Start-Up" that cannot write its entry says why: a name that a desktop entry cannot
// hold (bytes that are not UTF-8 text, which Linux allows in a file name), or the system's
// reason for the failed write.
TEST_F(StartupOptionsTest, AnEntryThatCannotBeWrittenSaysWhy) {
    const struct {
        const char* name;
        std::string title;
        int error;  // injected into the write, 0 none
        const char* why;
    } cases[] = {
        {"a title that is not text", "Caf\xFF", 0, "not UTF-8"},
        {"a read-only autostart folder", "Kitchen", EROFS, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        templatebuilder::TemplateSpec spec;
        spec.recordName = "Kitchen.QCD";
        Open(spec, c.title);
        auto wizard = Wizard();
        notifier.clear();
        platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
            if (c.error != 0 && target.parent_path() == config / "autostart") throw platform::FileError(70, c.error);
        });
        wizard->chkFileSaveShortcutToStartup().click();
        platform::testing::setWriteStepHook(nullptr);
        ASSERT_EQ(notifier.boxes.size(), 1u);
        const std::string& text = notifier.boxes[0].text;
        EXPECT_NE(text.find("The autostart entry could not be written:"), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
        EXPECT_TRUE(Entries().empty());
    }
}

TEST_F(StartupOptionsTest, WithoutAnAutostartFolderNothingIsWrittenAnywhere) {
    Open();
    // The configuration folder is a file: no autostart folder can exist in it.
    std::ofstream(root / "config-file") << "not a folder";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config-file").string()));
    const fs::path cwd = fs::current_path();
    fs::create_directories(root / "cwd");
    fs::current_path(root / "cwd");
    auto wizard = Wizard();
    wizard->chkFileSaveShortcutToStartup().click();
    fs::current_path(cwd);
    EXPECT_TRUE(BoxShown("There is no autostart folder"));
    EXPECT_FALSE(wizard->chkFileSaveShortcutToStartup().isChecked());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(StartupOptionsTest, TheDesktopShortcutGoesIntoTheDesktopFolderOnly) {
    Open({}, "On The Desk");
    auto wizard = Wizard();
    wizard->Command2(0).click();
    EXPECT_TRUE(BoxShown("There is no desktop folder"));
    EXPECT_TRUE(Entries().empty());
    notifier.clear();
    fs::create_directories(home / "Desktop");
    wizard->Command2(0).click();
    EXPECT_TRUE(notifier.boxes.empty());
    const auto args = EntryArguments(home / "Desktop" / "On The Desk.desktop");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], templateFile.string());
}

TEST_F(StartupOptionsTest, TheStartupSettingFollowsItsBox) {
    Open();
    const auto setting = [&] {
        return services.userSettings.Get(orv::modOrvaneViewer::kApplicationName, "Options", "Show Startup Wizard",
                                         "missing");
    };
    auto wizard = Wizard();
    wizard->chkLoadTipsAtStartup().click();
    EXPECT_EQ(setting(), "0");
    wizard->chkLoadTipsAtStartup().click();
    EXPECT_EQ(setting(), "1");
    wizard->chkLoadTipsAtStartup().click();
    wizard.reset();
    EXPECT_FALSE(Wizard()->chkLoadTipsAtStartup().isChecked());
    EXPECT_EQ(setting(), "0") << "the load stores nothing";
}

TEST_F(StartupOptionsTest, TheButtons) {
    Open();
    auto wizard = Wizard();
    wizard->Command2(2).click();
    EXPECT_EQ(dialogs, std::vector<orv::viewerdialogs::Dialog>{orv::viewerdialogs::Dialog::About});
    wizard->Command2(3).click();
    EXPECT_TRUE(BoxShown("The Help file is missing. You may have to reinstall this software."));
    notifier.clear();
    wizard->Command3().click();
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].text,
              "To create a Countdown for Orvane On the Web or Orvane Installer you will need the Template listed below.");
    EXPECT_EQ(notifier.boxes[1].text.rfind("Simply locate the Template and copy and paste it into an e-mail and the "
                                           "send it to ",
                                           0),
              0u);
    wizard->Command1(0).click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(ended, 0);
}

// Every label and button shows its text whole, inside the dialog and clear of its edges (the
// labels at the left and the "Send Shortcut to Desktop" button at the right touched them), at the
// scale factor the program runs at.
TEST_F(StartupOptionsTest, EveryTextShowsWholeClearOfTheEdges) {
    Open();
    auto wizard = Wizard();
    wizard->show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(wizard->devicePixelRatioF(), fakes::ScaleFactor());
    fakes::ExpectEveryCaptionFits(*wizard);
    const int margin = orv::dialoglayout::Px(*wizard, 60);
    for (QWidget* control : wizard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(wizard.get())) {
            EXPECT_TRUE(fakes::ClearOfEdges(*control, *wizard, margin));
        }
}

TEST(StartupOptionsAtScale, EveryTextShowsWholeClearOfTheEdgesAtScaleFactor2) {
    EXPECT_TRUE(fakes::PassesAtScale("StartupOptionsTest.EveryTextShowsWholeClearOfTheEdges", "2"));
}

TEST_F(StartupOptionsTest, ShutdownSavesAChangedCountdownAndEndsTheProgram) {
    Open();
    const std::string before = platform::ReadFileBytes(templateFile);
    Countdown().OrvaneEvent().setCaption("Changed");
    Countdown().Template().setDirty(true);
    orv::giFormResized = 1;
    auto wizard = Wizard();
    wizard->Command1(1).click();
    EXPECT_EQ(ended, 1);
    EXPECT_NE(platform::ReadFileBytes(templateFile), before);
}

}  // namespace
