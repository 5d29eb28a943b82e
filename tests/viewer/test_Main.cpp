// The viewer's start: the choice of the template, the colour-depth question and the about box of
// a first start (asked once the window shows), and the choice of the window, each as one table.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <string>

#include "ViewerFixture.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "fakes/TranslationPromptWatcher.h"
#include "support/clsRandom.h"
#include "support/WorkingFolder.h"
#include "support/clsToken.h"
#include "support/modTranslation.h"

namespace {

using namespace viewertest;
using orv::modOrvaneViewer::Main;
using orv::modOrvaneViewer::StartResult;
using orv::viewerdialogs::Dialog;

constexpr const char* kDemoMode = "You did not select a Countdown. This program will proceed in DEMO mode.";
constexpr const char* kCannotLocate = "Cannot locate a Countdown.";
constexpr const char* kNotFound = "The Countdown file could not be found:";

class MainTest : public ViewerTest {
protected:
    MainTest() {
        named = MakeTemplate(root / "my files" / "Birthday Party.QC6");
        std::error_code ec;
        fs::create_directories(root / "my files", ec);
    }
    fs::path DefaultTemplate() { return app / "Templates" / "Default.QC6"; }
    // The user's own copy of the shipped default, which the viewer opens in its place.
    fs::path UserDefault() { return dataFolder / "Countdowns" / "Default.QC6"; }
    fs::path named;
};

struct ChoiceCase {
    const char* name;
    // The command line; "$" stands for the named template's path.
    std::string commandLine;
    bool defaultPresent;
    std::optional<std::string> dialogAnswer;  // "$" the named template
    StartResult result;
    std::string shown;     // "$" the named template, "default", "" none
    const char* box;       // a box that must show (nullptr none)
    bool boxNamesPath;     // the box names the command line's path
};

std::string Fill(const std::string& text, const std::string& path) {
    std::string out = text;
    for (auto at = out.find('$'); at != std::string::npos; at = out.find('$', at + path.size())) out.replace(at, 1, path);
    return out;
}

TEST_F(MainTest, TheTemplateComesFromTheCommandLineTheDefaultOrTheDialog) {
    const std::vector<ChoiceCase> cases = {
        {"quoted path", "\"$\"", true, std::nullopt, StartResult::ShowBordered, "$", nullptr, false},
        {"unquoted path with blanks", "$", true, std::nullopt, StartResult::ShowBordered, "$", nullptr, false},
        {"quote not first", "x\"$\"", true, std::nullopt, StartResult::ShowBordered, "default", kNotFound, true},
        {"quoted path plus arguments", "\"$\" /s", true, std::nullopt, StartResult::ShowBordered, "default", kNotFound,
         true},
        {"missing file", "/nowhere/Gone.QC6", true, std::nullopt, StartResult::ShowBordered, "default", kNotFound, true},
        {"missing file, no default, dialog", "/nowhere/Gone.QC6", false, "$", StartResult::ShowBordered, "$", kNotFound,
         true},
        {"empty with default", "", true, std::nullopt, StartResult::ShowBordered, "default", nullptr, false},
        {"empty without default, dialog chooses", "", false, "$", StartResult::ShowBordered, "$", nullptr, false},
        {"empty without default, dialog cancelled", "", false, std::nullopt, StartResult::EndProgram, "", kDemoMode,
         false},
        // No template to go on with: the program ends with a failure status.
        {"dialog names a missing file", "", false, "/nowhere/Typed.QC6", StartResult::CannotStart, "", kCannotLocate,
         false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(DefaultTemplate(), ec);
        if (c.defaultPresent) MakeTemplate(DefaultTemplate());
        State().setLastOpenTemplate("earlier");
        notifier.clear();
        dialogs.clear();
        dialogAnswer = c.dialogAnswer ? std::optional<std::string>(Fill(*c.dialogAnswer, named.string())) : std::nullopt;

        const std::string commandLine = Fill(c.commandLine, named.string());
        EXPECT_EQ(Main(commandLine), c.result);

        const std::string expected = c.shown == "$" ? named.string()
                                     : c.shown == "default" ? UserDefault().string()
                                                            : std::string();
        if (c.result == StartResult::EndProgram || c.result == StartResult::CannotStart) {
            // Nothing to show: the last template stays what it was.
            EXPECT_EQ(State().LastOpenTemplate(), "earlier");
        } else {
            EXPECT_EQ(orv::gsTemplateFileName, expected);
            EXPECT_EQ(State().LastOpenTemplate(), expected);
            // The record the window will read lies unpacked in the working folder.
            EXPECT_TRUE(fs::exists(fs::path(orv::WorkingFolder()) / (fs::path(expected).stem().string() + ".QCD")));
        }
        if (c.box) {
            EXPECT_TRUE(BoxShown(c.box)) << notifier.boxes.size();
            if (c.boxNamesPath) {
                std::string path = commandLine;
                if (!path.empty() && path.front() == '"') std::erase(path, '"');
                EXPECT_TRUE(BoxShown(path));
            }
        } else {
            EXPECT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().text;
        }
        // The about box follows the demo-mode message.
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), Dialog::About), c.box == kDemoMode ? 1 : 0);
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
}

// A per-user data folder that exists but cannot be written (a read-only home or disk) is
// handled as a missing one: one box that names the folder and says why, the program ends, and
// nothing is written anywhere (the program folder, the data folder, the settings).
TEST_F(MainTest, ADataFolderThatCannotBeWrittenIsToldOnceAndTheProgramEndsWritingNothing) {
    MakeTemplate(DefaultTemplate());
    State().setLastOpenTemplate("earlier");
    const auto tree = [&] {
        std::vector<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator(root)) paths.push_back(e.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const auto before = tree();
    const std::string state = platform::ReadFileBytes(dataFolder / "State.ini");
    platform::testing::setWriteStepHook([&](platform::WriteStep, const fs::path& target) {
        if (target.parent_path() == dataFolder) throw platform::FileError(platform::err::PermissionDenied, EROFS);
    });
    notifier.clear();
    const StartResult result = Main("");
    platform::testing::setWriteStepHook(nullptr);
    // A start that cannot go on ends with a failure status.
    EXPECT_EQ(result, StartResult::CannotStart);
    ASSERT_EQ(notifier.boxes.size(), 1u) << ::testing::PrintToString(notifier.texts());
    EXPECT_NE(notifier.boxes[0].text.find(dataFolder.string()), std::string::npos) << notifier.boxes[0].text;
    EXPECT_NE(notifier.boxes[0].text.find("Read-only file system"), std::string::npos) << notifier.boxes[0].text;
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(openDialogs, 0);
    EXPECT_EQ(tree(), before) << "something was written";
    EXPECT_EQ(platform::ReadFileBytes(dataFolder / "State.ini"), state);
}

TEST_F(MainTest, ATemplateThatFailsToUnpackIsPassedOverAndNothingOfItIsShown) {
    const fs::path broken = root / "Broken.QC6";
    std::ofstream(broken) << "this is no template file at all, nowhere near ninety-four bytes";
    MakeTemplate(DefaultTemplate());
    // An earlier run left a record of the broken template's name behind.
    fs::create_directories(dataFolder / "Temp");
    std::ofstream(dataFolder / "Temp" / "Broken.QCD") << "left over";

    EXPECT_EQ(Main(broken.string()), StartResult::ShowBordered);
    EXPECT_EQ(orv::gsTemplateFileName, UserDefault().string());
    EXPECT_TRUE(BoxShown("unreadable"));
    EXPECT_EQ(State().LastOpenTemplate(), UserDefault().string());
}

TEST_F(MainTest, ATemplateUnderACyrillicFolderIsRecordedByteForByteForTheNextStart) {
    const fs::path cyrillic = MakeTemplate(root / "Юля" / "Шаблоны" / "Party.QC6");
    EXPECT_EQ(Main("\"" + cyrillic.string() + "\""), StartResult::ShowBordered);
    EXPECT_EQ(orv::gsTemplateFileName, cyrillic.string());
    EXPECT_TRUE(notifier.boxes.empty());
    // The next start reads the settings afresh: the path reaches the file system unchanged.
    const std::string recorded = State().LastOpenTemplate();
    EXPECT_EQ(recorded, cyrillic.string());
    EXPECT_TRUE(fs::exists(fs::path(recorded)));
    orv::modOrvaneViewer::ReleaseWorkingFolder();
    EXPECT_EQ(Main("\"" + recorded + "\""), StartResult::ShowBordered);
    EXPECT_EQ(orv::gsTemplateFileName, cyrillic.string());
    orv::modOrvaneViewer::ReleaseWorkingFolder();
}

TEST_F(MainTest, ARelativePathIsTakenFromTheStartingFolderAndStoredWhole) {
    // Started in the folder above the template, with the path as a user types it.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    for (const std::string& typed : {std::string("my files/Birthday Party.QC6"), std::string("\"./my files/Birthday Party.QC6\"")}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(Main(typed), StartResult::ShowBordered);
        EXPECT_EQ(orv::gsTemplateFileName, named.string());
        EXPECT_EQ(State().LastOpenTemplate(), named.string());
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
    fs::current_path(before);
}

TEST_F(MainTest, TheOpenDialogIsAskedOnlyWhenThereIsNothingElse) {
    MakeTemplate(DefaultTemplate());
    Main("");
    EXPECT_EQ(openDialogs, 0);
    fs::remove(DefaultTemplate());
    dialogAnswer = named.string();
    Main("");
    EXPECT_EQ(openDialogs, 1);
}

TEST_F(MainTest, TheColourDepthQuestionComesBelow32BitsWhenTheSettingIsExactlyY) {
    struct Case {
        int depth;
        std::optional<std::string> setting;  // nullopt: missing
        std::optional<std::string> answer;   // nullopt: cancelled
        bool asked;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {32, "y", "n", false, "y"},          {24, std::nullopt, "n", false, "True"},
        {24, "Y", "n", false, "Y"},          {16, "n", "n", false, "n"},
        {16, "y", "n", true, "n"},           {24, "y", "No thanks", true, "n"},
        {24, "y", "N", true, "n"},           {24, "y", "", true, "y"},
        {24, "y", std::nullopt, true, "y"},  {24, "y", " n", true, "y"},
        {24, "y", "yes", true, "y"},
    };
    MakeTemplate(DefaultTemplate());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + c.setting.value_or("<missing>") + " " +
                     c.answer.value_or("<cancel>"));
        fs::remove(dataFolder / "State.ini");
        if (c.setting) State().setShowScreenWarning(*c.setting);
        services.screen.depth = c.depth;
        notifier.clear();
        notifier.inputAnswers = {c.answer};
        ASSERT_EQ(Main(""), StartResult::ShowBordered);
        // Asked once the window shows, not before: the countdown does not wait for the answer.
        EXPECT_TRUE(notifier.inputs.empty()) << "asked before the countdown window shows";
        orv::modOrvaneViewer::AskStartupQuestions(nullptr);
        ASSERT_EQ(notifier.inputs.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const std::string& prompt = notifier.inputs.front().text;
            EXPECT_NE(prompt.find(" " + std::to_string(c.depth) + " bit colors"), std::string::npos) << prompt;
            EXPECT_TRUE(prompt.ends_with("Would you like to see this message again? (Y or N)Warning.")) << prompt;
            EXPECT_EQ(notifier.inputs.front().title, "Y");
        }
        EXPECT_EQ(State().ShowScreenWarning(), c.stored);
        notifier.inputAnswers.clear();
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
}

TEST_F(MainTest, TheAboutBoxOfAFirstStartShowsWhileTheWizardSettingReadsZero) {
    struct Case {
        std::optional<std::string> value;
        bool about;
        bool errorBox;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, false}, {"1", false, false}, {"0", true, false}, {"x", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("<missing>"));
        const auto key = std::make_tuple(std::string(orv::modOrvaneViewer::kApplicationName), std::string("Options"),
                                         std::string("Show Startup Wizard"));
        services.userSettings.values.erase(key);
        if (c.value) services.userSettings.values[key] = *c.value;
        dialogs.clear();
        notifier.clear();
        EXPECT_EQ(Main("\"" + named.string() + "\""), StartResult::ShowBordered);
        // Shown once the window shows, not before: the countdown does not wait for it.
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), Dialog::About), 0) << "shown before the countdown window";
        orv::modOrvaneViewer::AskStartupQuestions(nullptr);
        orv::modOrvaneViewer::AskStartupQuestions(nullptr);
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), Dialog::About), c.about ? 1 : 0);
        EXPECT_EQ(BoxShown("Main() 13"), c.errorBox);
        if (c.about) {
            EXPECT_EQ(services.userSettings.values[key], "1");
        } else {
            EXPECT_EQ(services.userSettings.values.count(key), c.value ? 1u : 0u);
        }
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
}

TEST_F(MainTest, TheBorderSettingChoosesTheWindow) {
    struct Case {
        std::optional<std::string> value;
        StartResult result;
        bool errorBox;
    };
    const std::vector<Case> cases = {{"False", StartResult::ShowBorderless, false},
                                     {"True", StartResult::ShowBordered, false},
                                     {std::nullopt, StartResult::ShowBordered, false},
                                     {"junk", StartResult::ShowBordered, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("<missing>"));
        fs::remove(dataFolder / "State.ini");
        if (c.value) {
            // Written as another program would have written it.
            State();
            std::ofstream(dataFolder / "State.ini") << "[Orvane]\r\nShowBorder=" << *c.value << "\r\n";
        }
        notifier.clear();
        EXPECT_EQ(Main(named.string()), c.result);
        EXPECT_EQ(BoxShown("Main() 13"), c.errorBox);
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
}

// The folders a program works in are made in the data folder; the program folder gains none.
TEST_F(MainTest, TheProgramFolderIsRecordedInTheSettings) {
    const auto listing = [&] {
        std::set<std::string> names;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(app, ec), end; !ec && it != end; it.increment(ec))
            names.insert(it->path().string());
        return names;
    };
    const std::set<std::string> before = listing();
    State().setAppPath(app.string() + "/Old");
    Main(named.string());
    EXPECT_EQ(State().AppPath(), app.string());
    EXPECT_EQ(orv::gsAppPath, app.string());
    for (const fs::path& folder : {dataFolder / "Countdowns", dataFolder / "Templates", dataFolder / "Temp"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(listing(), before);
}

// From the start on, a text that the language lacks asks the user for it (the start itself runs
// in English, so the language is changed afterwards).
TEST_F(MainTest, TheStartInstallsTheTranslationPrompt) {
    orv::modTranslation::setTranslationPrompt(nullptr);
    ASSERT_EQ(Main(named.string()), StartResult::ShowBordered);
    fakes::TranslationPromptWatcher prompts;
    orv::gsLanguageCode = "FR";
    orv::gclsToken->setLanguageCode("FR");
    EXPECT_EQ(orv::modTranslation::Translate("FR", "Save"), "Save");
    EXPECT_EQ(prompts.shown, 1);
    orv::gsLanguageCode = "EN";
    orv::modTranslation::setTranslationPrompt(nullptr);
}

// A folder named on the command line is called a folder; one without read permission says so.
// Either way one box, and the default template shows (the user's own copy of it).
TEST_F(MainTest, AFolderOrAnUnreadableTemplateIsToldInOneBoxThatSaysWhy) {
    MakeTemplate(DefaultTemplate());
    const fs::path folder = root / "my files";
    const fs::path locked = MakeTemplate(root / "Locked.QC6");
    // Running as root reads every file, so the refusal of the read is injected there.
    const bool asRoot = ::geteuid() == 0;
    fs::permissions(locked, fs::perms::none);
    if (asRoot) orv::clsRandom::setOpenFault([&](const std::string& path) { return path == locked.string() ? EACCES : 0; });
    const struct {
        fs::path path;
        const char* says;
    } cases[] = {{folder, "is a folder"}, {locked, "no permission to read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        notifier.clear();
        EXPECT_EQ(Main(c.path.string()), StartResult::ShowBordered);
        EXPECT_EQ(orv::gsTemplateFileName, UserDefault().string());
        ASSERT_EQ(notifier.boxes.size(), 1u) << notifier.boxes.front().text;
        EXPECT_NE(notifier.boxes[0].text.find(c.says), std::string::npos) << notifier.boxes[0].text;
        EXPECT_NE(notifier.boxes[0].text.find(c.path.string()), std::string::npos) << notifier.boxes[0].text;
        EXPECT_EQ(notifier.boxes[0].text.find(kNotFound), std::string::npos) << notifier.boxes[0].text;
        orv::modOrvaneViewer::ReleaseWorkingFolder();
    }
    orv::clsRandom::setOpenFault(nullptr);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
}

// A template in the working folder, however the command line leads there (directly, through ".."
// or a link), is refused in one box that says why and names it: nothing of it is read, the file
// stays byte for byte, and the viewer goes on as for a template it cannot open (the default).
TEST_F(MainTest, ATemplateInTheWorkingFolderIsRefusedAndKept) {
    MakeTemplate(DefaultTemplate());
    const fs::path inTemp = MakeTemplate(dataFolder / "Temp" / "Party.QC6");
    fs::create_directories(root / "links");
    fs::create_symlink(dataFolder / "Temp", root / "links" / "work");
    const std::string bytes = platform::ReadFileBytes(inTemp);
    for (const fs::path& path : {inTemp, dataFolder / "Countdowns" / ".." / "Temp" / "Party.QC6",
                                 root / "links" / "work" / "Party.QC6"}) {
        SCOPED_TRACE(path.string());
        notifier.clear();
        EXPECT_EQ(Main("\"" + path.string() + "\""), StartResult::ShowBordered);
        EXPECT_EQ(orv::gsTemplateFileName, UserDefault().string());
        ASSERT_EQ(notifier.boxes.size(), 1u) << notifier.boxes.front().text;
        EXPECT_EQ(notifier.boxes[0].text, std::string(orv::kWorkingFolderRefusal) + "\r\n" +
                                              fs::path(path).lexically_normal().string());
        EXPECT_EQ(platform::ReadFileBytes(inTemp), bytes);
        orv::modOrvaneViewer::ReleaseWorkingFolder();
        EXPECT_EQ(platform::ReadFileBytes(inTemp), bytes) << "the program's end took it";
    }
}

// The open dialog refuses a template in the working folder with the same sentence and comes
// again; the file chosen then is opened.
TEST_F(MainTest, TheOpenDialogRefusesATemplateInTheWorkingFolderAndAsksAgain) {
    const fs::path inTemp = MakeTemplate(dataFolder / "Temp" / "Party.QC6");
    std::vector<std::string> answers{inTemp.string(), named.string()};
    orv::frmOpenTemplate::setDialogHook([&]() -> std::optional<std::string> {
        ++openDialogs;
        return answers.at(static_cast<std::size_t>(openDialogs - 1));
    });
    EXPECT_EQ(Main(""), StartResult::ShowBordered);
    EXPECT_EQ(openDialogs, 2);
    EXPECT_EQ(orv::gsTemplateFileName, named.string());
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_EQ(notifier.boxes[0].text, std::string(orv::kWorkingFolderRefusal) + "\r\n" + inTemp.string());
    EXPECT_TRUE(fs::exists(inTemp));
}

TEST(CommandLineOf, JoinsTheArgumentsWithSingleBlanks) {
    EXPECT_EQ(orv::modOrvaneViewer::CommandLineOf({}), "");
    EXPECT_EQ(orv::modOrvaneViewer::CommandLineOf({"/home/a/My", "Party.QC6"}), "/home/a/My Party.QC6");
    EXPECT_EQ(orv::modOrvaneViewer::CommandLineOf({"/home/a/My Party.QC6"}), "/home/a/My Party.QC6");
}

TEST(FindProgramFolder, FindsDataBesideTheProgramOrTheInstalledShareFolder) {
    fakes::TempFolder temp{"orv-appfolder"};
    const auto programFolder = [](const fs::path& folder) {
        fs::create_directories(folder / "Templates");
        std::ofstream(folder / "Templates" / "Default.QC6") << "x";
        return fs::weakly_canonical(folder);
    };
    const fs::path build = temp.path() / "build";
    const fs::path data = programFolder(build / "data");
    const fs::path prefix = temp.path() / "usr";
    fs::create_directories(prefix / "bin");
    const fs::path share = programFolder(prefix / "share" / "orvane-chronelle");
    // A distribution's places: one without the default template, then two that hold it.
    const fs::path empty = temp.path() / "xdg-empty" / "orvane-chronelle";
    fs::create_directories(empty);
    const fs::path xdg = programFolder(temp.path() / "xdg" / "orvane-chronelle");
    const fs::path later = programFolder(temp.path() / "later" / "orvane-chronelle");
    const fs::path libexec = prefix / "libexec" / "xscreensaver";
    fs::create_directories(libexec);

    using orv::modOrvaneViewer::FindProgramFolder;
    EXPECT_EQ(FindProgramFolder(build), data);
    EXPECT_EQ(FindProgramFolder(prefix / "bin"), share);
    EXPECT_EQ(FindProgramFolder(temp.path()), temp.path());
    // The folder beside the program comes before the distribution's places.
    EXPECT_EQ(FindProgramFolder(build, {xdg}), data);
    EXPECT_EQ(FindProgramFolder(prefix / "bin", {xdg}), share);
    // A program kept elsewhere takes the first place that holds the default template.
    EXPECT_EQ(FindProgramFolder(libexec, {fs::path(), temp.path() / "missing", empty, xdg, later}), xdg);
    EXPECT_EQ(FindProgramFolder(libexec, {later, xdg}), later);
    EXPECT_EQ(FindProgramFolder(libexec, {empty}), libexec);
}

TEST(ShellFile, StartsOnlyForTheKnownWindowStyles) {
    fakes::RecordingNotifier notifier;
    for (std::int16_t style : {std::int16_t{5}, std::int16_t{7}, std::int16_t{-1}}) EXPECT_EQ(orv::modOrvaneViewer::ShellFile("/bin/true", style), 0);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_GT(orv::modOrvaneViewer::ShellFile("/bin/true", 1), 0);
    EXPECT_EQ(orv::modOrvaneViewer::ShellFile("/nowhere/Orvane Designer 6 /tmp/x.QC6", 1), 0);
    ASSERT_EQ(notifier.boxes.size(), 1u);
    EXPECT_TRUE(notifier.boxes[0].text.starts_with("Error Shelling file.\r\n"));
    EXPECT_EQ(notifier.boxes[0].title, "Error");
}

}  // namespace
