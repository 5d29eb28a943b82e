// The screen saver's start: the demo template and its note, the missing template, the mended
// order (unpack, then load), its own working folder, a template that cannot be unpacked, the
// configure step and the second-instance rule. On the offscreen platform there is no X server,
// so the preview and the host's window find no window to draw in and end at once.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "ScreenSaverFixture.h"
#include "display/ElasticPanel.h"
#include "fakes/AnotherUser.h"
#include "fakes/TranslationPromptWatcher.h"
#include "fakes/WaylandDesktop.h"
#include "platform/AppInfo.h"
#include "platform/FileLock.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "screensaver/frmCountdownScreenSaver.h"
#include "stores/ModJoinsSkins.h"
#include "support/WorkingFolder.h"
#include "support/clsToken.h"
#include "support/modTranslation.h"

namespace {

using namespace screensavertest;
using saver::Outcome;

class MainTest : public ScreenSaverTest {
protected:
    // A template of that name in the test's folder (the viewer's last template).
    std::string Existing(const std::string& name) { return MakeTemplate(root / name).string(); }
    // A file of that name whose header counts run past its end: no template file can be read
    // from it.
    std::string Unreadable(const std::string& name) {
        const fs::path file = MakeTemplate(root / name);
        fs::resize_file(file, 120);
        return file.string();
    }
};

// The demo template is shown, and its note once per start, whenever the viewer left no template
// that names a file that can be read: nothing stored, the missing key ("Default"), a file that is
// gone, a file that is no template file. The note
// shows in every branch the user starts; a host's start (here the preview) shows no box.
struct DemoCase {
    const char* name;
    std::optional<std::string> stored;  // "APP" and "ROOT" stand for the program and test folders
    bool demo;
};

class DemoNote : public MainTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoNote, ShowsOnceWhenTheDemoTemplateIsToBeShown) {
    Existing("Party.QC6");
    Unreadable("Broken.QC6");
    std::optional<std::string> stored = GetParam().stored;
    if (stored && stored->starts_with("APP")) stored = app.string() + stored->substr(3);
    if (stored && stored->starts_with("ROOT")) stored = root.string() + stored->substr(4);
    WriteState(stored);
    for (const char* branch : {"/a", "/c", "/p"}) {
        notifier.clear();
        EXPECT_EQ(saver::Main({branch}, {}), Outcome::End);
        const bool note = GetParam().demo && std::string(branch) != "/p";
        EXPECT_EQ(Count(saver::kDemoMessage), note ? 1 : 0) << branch;
        if (note && !notifier.boxes.empty()) {
            EXPECT_EQ(notifier.boxes.front().text, saver::kDemoMessage);
            EXPECT_EQ(notifier.boxes.front().style.icon, platform::MsgIcon::Information);
        }
    }
    EXPECT_EQ(orv::gsTemplateFileName, GetParam().demo ? saver::DemoTemplate() : *stored);
}

INSTANTIATE_TEST_SUITE_P(Stored, DemoNote,
                         ::testing::Values(DemoCase{"Empty", std::string(), true},
                                           DemoCase{"DemoPath", std::string("APP/Templates/Demo.QC6"), true},
                                           DemoCase{"Backslashes", std::string("APP\\Templates\\Demo.QC6"), true},
                                           DemoCase{"MissingKey", std::nullopt, true},
                                           DemoCase{"FileGone", std::string("/elsewhere/Party.QC6"), true},
                                           DemoCase{"Unreadable", std::string("ROOT/Broken.QC6"), true},
                                           DemoCase{"OtherTemplate", std::string("ROOT/Party.QC6"), false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainTest, FullScreenWithoutAnyTemplateSaysSoAndFails) {
    WriteState(std::nullopt);  // the viewer never chose one, and the demo template is missing too
    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Fail);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{saver::kDemoMessage, saver::kNoCountdownMessage}));
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
}

// A new user: no State.ini at all. The demo template comes from this program's own folder.
TEST_F(MainTest, AFreshHomeShowsTheDemoCountdownOfTheProgramsOwnFolder) {
    templatebuilder::TemplateSpec demo;
    demo.caption = "Demo Countdown";
    demo.recordName = "Demo.QCD";
    MakeTemplate(app / "Templates" / "Demo.QC6", demo);
    platform::setProgramFolder(app);
    ASSERT_FALSE(fs::exists(dataFolder / "State.ini"));
    ASSERT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{saver::kDemoMessage});
    ASSERT_NE(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Demo Countdown");
    // Started by a host, the same without the note.
    notifier.clear();
    ASSERT_EQ(saver::Main({"-root"}, {}), Outcome::Run);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Demo Countdown");
    platform::setProgramFolder({});
}

// Neither XDG_DATA_HOME nor HOME names a folder: one message, the end with a failure, nothing written (not
// State.ini or Temp in the folder the program was started in, nor /Temp).
TEST_F(MainTest, WithoutAPerUserDataFolderOneMessageAndAFailure) {
    const fs::path here = root / "started-here";
    fs::create_directories(here);
    const fs::path before = fs::current_path();
    fs::current_path(here);
    const QByteArray savedHome = qgetenv("HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    const bool rootTemp = fs::exists("/Temp");
    orv::gsLanguageCode.clear();  // as at a program's start
    orv::gclsToken.reset();
    const Outcome outcome = saver::Main({"/s"}, {});
    qputenv("HOME", savedHome);
    fs::current_path(before);
    EXPECT_EQ(outcome, Outcome::Fail);
    ASSERT_EQ(notifier.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_NE(notifier.boxes.front().text.find("per-user data folder"), std::string::npos) << notifier.boxes.front().text;
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
    EXPECT_TRUE(fs::is_empty(here));
    EXPECT_EQ(fs::exists("/Temp"), rootTemp);
}

// A per-user data folder that exists but cannot be written (a read-only home or disk) is
// handled as a missing one: one box that names the folder and says why, a failure, nothing
// written (no working folder claimed, nothing unpacked, no window).
TEST_F(MainTest, ADataFolderThatCannotBeWrittenIsToldOnceAndFails) {
    const fs::path shown = MakeTemplate(root / "Shown.QC6");
    WriteState(shown.string());
    const auto tree = [&] {
        std::vector<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator(dataFolder)) paths.push_back(e.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const auto before = tree();
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target.parent_path() == dataFolder) throw platform::FileError(platform::err::PermissionDenied, EROFS);
    });
    const Outcome outcome = saver::Main({"/s"}, {});
    platform::testing::setWriteStepHook(nullptr);
    EXPECT_EQ(outcome, Outcome::Fail);
    ASSERT_EQ(notifier.boxes.size(), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_NE(notifier.boxes[0].text.find(dataFolder.string()), std::string::npos) << notifier.boxes[0].text;
    EXPECT_NE(notifier.boxes[0].text.find("Read-only file system"), std::string::npos) << notifier.boxes[0].text;
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(tree(), before) << "something was written";
}

TEST_F(MainTest, FullScreenOnTheDemoTemplateWhenTheViewerChoseNone) {
    MakeTemplate(app / "Templates" / "Demo.QC6", [] {
        templatebuilder::TemplateSpec s;
        s.caption = "Demo Countdown";
        s.recordName = "Demo.QCD";
        return s;
    }());
    WriteState(std::string());
    ASSERT_EQ(saver::Main({}, {}), Outcome::Run);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{saver::kDemoMessage});
    ASSERT_NE(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Demo Countdown");
    EXPECT_TRUE(saver::ScreenSaverWindow()->InputEnds());
    EXPECT_TRUE(saver::ScreenSaverWindow()->isVisible());
}

TEST_F(MainTest, TheTemplateIsUnpackedBeforeTheWindowReadsIt) {
    // The working folder still holds an older record under the same name.
    templatebuilder::TemplateSpec old;
    old.caption = "Stale Countdown";
    old.recordName = "Party.QCD";
    const fs::path stale = MakeTemplate(root / "old" / "Party.QC6", old);
    orv::gsAppDataPath = dataFolder.string();
    fs::create_directories(dataFolder / "Temp");
    ASSERT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(stale.string(), false));

    templatebuilder::TemplateSpec chosen;
    chosen.caption = "Chosen Countdown";
    chosen.recordName = "Party.QCD";
    const fs::path file = MakeTemplate(root / "Party.QC6", chosen);
    WriteState(file.string());
    ASSERT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Chosen Countdown");
}

// The viewer's last template can no longer be read: the demo countdown with its note, as for a
// template that is gone. Only a demo template that cannot be read either is reported, and ends
// the program with a failure.
TEST_F(MainTest, AStoredTemplateThatCannotBeReadShowsTheDemoCountdown) {
    templatebuilder::TemplateSpec demo;
    demo.caption = "Demo Countdown";
    demo.recordName = "Demo.QCD";
    MakeTemplate(app / "Templates" / "Demo.QC6", demo);
    WriteState(Unreadable("Broken.QC6"));
    ASSERT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{saver::kDemoMessage});
    ASSERT_NE(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Demo Countdown");

    notifier.clear();
    fs::resize_file(app / "Templates" / "Demo.QC6", 120);
    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Fail);
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{saver::kDemoMessage, orv::ModJoinsSkins::kUnreadableFileMessage}));
}

// The viewer's last template lies in the working folder: the screen saver refuses it as it
// refuses a missing one, with the sentence that says why and its path, and fails; the file stays
// byte for byte.
TEST_F(MainTest, AStoredTemplateInTheWorkingFolderIsRefusedAndKept) {
    const fs::path inTemp = MakeTemplate(dataFolder / "Temp" / "Party.QC6");
    const std::string bytes = platform::ReadFileBytes(inTemp);
    WriteState(inTemp.string());
    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Fail);
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(orv::kWorkingFolderRefusal) + "\r\n" + inTemp.string()});
    saver::End();
    EXPECT_EQ(platform::ReadFileBytes(inTemp), bytes);
}

TEST_F(MainTest, WhileAnotherProgramHoldsTheWorkingFolderTheScreenSaverUsesItsOwn) {
    // A viewer works in Temp: its members stay as they are.
    orv::gsAppDataPath = dataFolder.string();
    fs::create_directories(dataFolder / "Temp");
    auto viewerClaim = std::make_unique<orv::WorkingFolderClaim>();
    ASSERT_FALSE(viewerClaim->IsPrivate());
    std::ofstream(dataFolder / "Temp" / "Countdown.QCD", std::ios::binary) << "the viewer's record";

    templatebuilder::TemplateSpec spec;
    spec.caption = "Saver Countdown";
    const fs::path file = MakeTemplate(root / "Saver.QC6", spec);
    WriteState(file.string());
    ASSERT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
    EXPECT_EQ(saver::ScreenSaverWindow()->c1eEventCaption().Caption(), "Saver Countdown");
    EXPECT_EQ(platform::ReadFileBytes(dataFolder / "Temp" / "Countdown.QCD"), "the viewer's record");
    const std::string own = orv::WorkingFolder();
    EXPECT_NE(own, (dataFolder / "Temp").string());
    EXPECT_TRUE(fs::exists(fs::path(own) / "Countdown.QCD"));
    saver::End();
    EXPECT_FALSE(fs::exists(own)) << "the private folder goes when the program ends";
}

TEST_F(MainTest, ConfigureStoresTheChosenTemplate) {
    const std::string before = Existing("Before.QC6");
    WriteState(before);
    dialogAnswer = (root / "Chosen.QC6").string();
    EXPECT_EQ(saver::Main({"/c"}, {}), Outcome::End);
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{saver::kSelectMessage, saver::kImportantNote}));
    EXPECT_EQ(boxesBeforeDialog, 1u) << "the first note comes before the dialog, the second after it";
    EXPECT_NE(StateText().find("LastOpenTemplate=" + *dialogAnswer), std::string::npos) << StateText();
}

TEST_F(MainTest, ConfigureCancelledKeepsTheTemplate) {
    WriteState(Existing("Before.QC6"));
    const std::string state = StateText();
    dialogAnswer.reset();
    EXPECT_EQ(saver::Main({"/c:1234"}, {}), Outcome::End);
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(StateText(), state);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{saver::kSelectMessage, saver::kImportantNote}));
}

TEST_F(MainTest, ConfigureWithTheSameTemplateWritesNothing) {
    const fs::path chosen = root / "Same.QC6";
    WriteState(chosen.string());
    const std::string state = StateText();
    const auto stamp = fs::last_write_time(dataFolder / "State.ini");
    dialogAnswer = chosen.string();
    EXPECT_EQ(saver::Main({"/c"}, {}), Outcome::End);
    EXPECT_EQ(StateText(), state);
    EXPECT_EQ(fs::last_write_time(dataFolder / "State.ini"), stamp);
    EXPECT_EQ(Count(saver::kImportantNote), 1);
}

TEST_F(MainTest, NothingBranchesOpenNoWindowAndWriteNothing) {
    WriteState(Existing("Before.QC6"));
    const std::string state = StateText();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"/a"}, {"/x"}, {"-help"}, {"--help"}, {"---root"}, {"/p"}, {"/p", "99999999999"}, {"/p", "1234"},
             {"-window-id", "0x2a00007"}, {"--window-id", "0x2a00007"}}) {
        EXPECT_EQ(saver::Main(args, {}), Outcome::End) << args.front();
        EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
        EXPECT_EQ(saver::PreviewWindow(), nullptr);
    }
    EXPECT_EQ(saver::Main({}, std::string("0x2a00007")), Outcome::End);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(StateText(), state);
    EXPECT_FALSE(fs::exists(dataFolder / "Temp")) << "nothing was unpacked";
}

// On a desktop that lets no program draw inside another's (Wayland), the preview and a host's
// window say why on the error output and fail, before anything is read or written; the user's
// own full-screen start still runs.
TEST_F(MainTest, WhereNoForeignWindowCanBeEnteredThePreviewAndTheHostsWindowSayWhyAndFail) {
    const fakes::WaylandDesktop wayland;
    WriteState(Existing("Before.QC6"));
    const std::string state = StateText();
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> hostWindow;
    } cases[] = {
        {{"/p", "1234"}, std::nullopt},
        {{"/p"}, std::nullopt},
        {{"-window-id", "0x2a00007"}, std::nullopt},
        {{"--window-id", "0x2a00007"}, std::nullopt},
        {{"-root"}, std::string("0x2a00007")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        testing::internal::CaptureStderr();
        EXPECT_EQ(saver::Main(c.arguments, c.hostWindow), Outcome::Fail);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("orvane-screensaver: ") + saver::kNoForeignWindowMessage + "\n");
        EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
        EXPECT_EQ(saver::PreviewWindow(), nullptr);
        saver::End();
    }
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(StateText(), state);
    EXPECT_FALSE(fs::exists(dataFolder / "Temp")) << "nothing was unpacked";

    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
    EXPECT_NE(saver::ScreenSaverWindow(), nullptr);
}

// A text that the language lacks asks the user for it where the user can answer: full screen and
// while choosing the countdown; inside another program's window nobody is asked.
TEST_F(MainTest, TheTranslationPromptIsInstalledWhereTheUserCanAnswer) {
    const fs::path file = MakeTemplate(root / "Asks.QC6");
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> hostWindow;
        bool asks;
    } cases[] = {
        {{"/s"}, std::nullopt, true},
        {{"/c"}, std::nullopt, true},
        {{"/p", "1234"}, std::nullopt, false},
        {{"-window-id", "0x2a00007"}, std::nullopt, false},
        {{}, std::string("0x2a00007"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("XSCREENSAVER_WINDOW") : c.arguments.front());
        orv::modTranslation::setTranslationPrompt(nullptr);
        WriteState(file.string());
        saver::Main(c.arguments, c.hostWindow);
        fakes::TranslationPromptWatcher prompts;
        orv::gsLanguageCode = "FR";
        orv::gclsToken->setLanguageCode("FR");
        EXPECT_EQ(orv::modTranslation::Translate("FR", "Save"), "Save");
        EXPECT_EQ(prompts.shown, c.asks ? 1 : 0);
        orv::gsLanguageCode = "EN";
        saver::End();
    }
    orv::modTranslation::setTranslationPrompt(nullptr);
}

TEST_F(MainTest, ASecondFullScreenInstanceEndsAtOnceButAnEmptyCommandLineDoesNot) {
    templatebuilder::TemplateSpec spec;
    const fs::path file = MakeTemplate(root / "Twice.QC6", spec);
    WriteState(file.string());
    // Another instance runs: it holds its shared lock.
    const int other = ::open(saver::InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(platform::TryLockFd(other, platform::LockKind::Shared));

    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::End);
    EXPECT_EQ(saver::ScreenSaverWindow(), nullptr);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(saver::Main({}, {}), Outcome::Run);
    EXPECT_NE(saver::ScreenSaverWindow(), nullptr);
    saver::End();

    // With the other instance gone, "/s" runs.
    ::close(other);
    EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Run);
}

// The instance lock lives in the user's own places: the runtime folder when it is a real folder of
// the user's that nobody else may enter, else the data folder; never one name in a folder every
// user shares. Another screen saver's lock in the shared temporary folder does not stop this
// user's screen saver.
TEST_F(MainTest, TheInstanceLockLivesInTheUsersOwnPlaces) {
    templatebuilder::TemplateSpec spec;
    WriteState(MakeTemplate(root / "Own.QC6", spec).string());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // The shared temporary folder, with another screen saver holding its lock there.
    const fs::path shared = root / "tmp";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(01777));
    qputenv("TMPDIR", QByteArray::fromStdString(shared.string()));
    const int other = ::open((shared / "orvane-screensaver.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(platform::TryLockFd(other, platform::LockKind::Shared));

    fs::create_directories(root / "open-run");
    fs::permissions(root / "open-run", fs::perms(0755));
    fs::create_directory_symlink(root / "run", root / "linked-run");
    const struct {
        const char* name;
        std::optional<fs::path> runtime;
        bool inRuntime;
    } cases[] = {
        {"no runtime folder", std::nullopt, false},
        {"a runtime folder that others may enter", root / "open-run", false},
        {"a link to a runtime folder", root / "linked-run", false},
        {"a runtime folder that is a file", dataFolder / "State.ini", false},
        {"the user's own runtime folder", root / "run", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtime) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(c.runtime->string()));
        else qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Run) << "another screen saver's lock stopped this one";
        const fs::path lock = (c.inRuntime ? root / "run" : dataFolder) / "orvane-screensaver.lock";
        EXPECT_EQ(saver::InstanceLockPath(), lock.string());
        EXPECT_TRUE(fs::is_regular_file(lock));
        saver::End();
        fs::remove(lock);
    }
    EXPECT_TRUE(std::filesystem::is_empty(root / "open-run"));
    ::close(other);
    if (savedTemp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTemp);
}

// Another user of the machine, in the shared temporary folder: its screen saver holds its lock
// there, it took the name of this user's fallback runtime folder there (Qt finds no runtime
// folder, and an older screen saver took the shared folder's lock), and it owns a runtime folder
// this user is pointed to. All of it is made and held by a process of that user. This user's
// screen saver runs, with its lock in its data folder, and puts nothing in the other user's folder.
TEST_F(MainTest, AnotherUsersLockAndFoldersNeitherStopTheScreenSaverNorHoldItsLock) {
    ORV_SKIP_UNLESS_ROOT("only root can act as another user");
    templatebuilder::TemplateSpec spec;
    WriteState(MakeTemplate(root / "Own.QC6", spec).string());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    fs::permissions(root, fs::perms(0755));
    const fs::path shared = root / "tmp";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(01777));
    qputenv("TMPDIR", QByteArray::fromStdString(shared.string()));
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const fs::path taken = shared / (std::string("runtime-") + user->pw_name);
    const fs::path theirRun = shared / "their-run";
    const fakes::AnotherUsersProcess other([&] {
        const int lock = ::open((shared / "orvane-screensaver.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        return lock >= 0 && platform::TryLockFd(lock, platform::LockKind::Shared) &&
               ::mkdir(taken.c_str(), 0700) == 0 && ::mkdir(theirRun.c_str(), 0700) == 0;
    });
    ASSERT_TRUE(other.ok()) << "the other user's lock and folders could not be made";

    for (const std::optional<fs::path>& runtime : {std::optional<fs::path>(), std::optional<fs::path>(theirRun)}) {
        SCOPED_TRACE(runtime ? "a runtime folder of another user" : "no runtime folder");
        if (runtime) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->string()));
        else qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(saver::Main({"/s"}, {}), Outcome::Run) << "another user's lock stopped the screen saver";
        const fs::path lock = dataFolder / "orvane-screensaver.lock";
        EXPECT_EQ(saver::InstanceLockPath(), lock.string());
        EXPECT_TRUE(fs::is_regular_file(lock));
        saver::End();
        fs::remove(lock);
    }
    EXPECT_TRUE(fs::is_empty(theirRun));
    EXPECT_TRUE(fs::is_empty(taken));
    if (savedTemp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTemp);
}

}  // namespace
