#include "viewer/modOrvaneViewer.h"

#include <QProcess>
#include <filesystem>
#include <system_error>
#include <optional>

#include "platform/AppInfo.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "display/frmTranslation.h"
#include "platform/qt/QtText.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsState.h"
#include "stores/modCountdown.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsToken.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"
#include "viewer/EngineRelay.h"
#include "viewer/ViewerDialogs.h"
#include "viewer/frmOpenTemplate.h"

namespace orv {

std::string gsCommandFileName;

namespace modOrvaneViewer {

namespace fs = std::filesystem;

namespace {

const platform::ErrorLabel kLabel = platform::ErrorLabel::Inline("Main() ");

std::unique_ptr<WorkingFolderClaim>& Claim() {
    static std::unique_ptr<WorkingFolderClaim> claim;
    return claim;
}

std::string T(const std::string& english) { return modTranslation::Translate(gsLanguageCode, english); }

bool Step(const std::function<void()>& f) { return platform::Guarded(kLabel, f); }

bool Check(const std::function<bool()>& test) { return platform::GuardedTest(kLabel, test); }

bool FileExists(const std::string& path) { return clsZTFileUtilities().FileExists(path); }

// A path from the command line, taken from the folder the program was started in: the settings,
// the screen saver and a later start from elsewhere must find the same file.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

void ShowMessage(const std::string& text, platform::MsgIcon icon) {
    platform::MsgStyle style;
    style.icon = icon;
    platform::notifier().MsgBox(text, style);
}

void ColourDepthWarning(clsState& state) {
    if (!Check([&] { return GetColorDepth() < 32 && state.ShowScreenWarning() == "y"; })) return;
    std::string prompt;
    Step([&] {
        prompt = T("Orvane works best when your screen settings are set to 32 bit.") + " " +
                 T("Your current settings of") + " " + std::to_string(GetColorDepth()) + " " +
                 T("bit colors will reduce the quality of the Countdown photo.") + "\r\n\r\n" +
                 T("Would you like to see this message again?") + T(" (") + T("Y or N") + T(")") + T("Warning.");
    });
    std::optional<std::string> answer;
    Step([&] { answer = platform::notifier().InputBox(prompt, T("Y")); });
    if (answer && !answer->empty() && ((*answer)[0] == 'n' || (*answer)[0] == 'N')) {
        Step([&] { state.setShowScreenWarning("n"); });
        Step([&] { state.Update(); });
    }
}

// The about box of a first start: shown while "Show Startup Wizard" reads 0 (a value that is no
// number counts as 0), then the value becomes 1.
void StartupWizard() {
    std::int16_t wizard = 0;
    Step([&] {
        const std::string value =
            platform::userSettings().Get(kApplicationName, "Options", "Show Startup Wizard", "1");
        wizard = platform::TextToInt16(value);
    });
    if (wizard != 0) return;
    Step([&] { viewerdialogs::ShowAbout(nullptr); });
    Step([&] { platform::userSettings().Save(kApplicationName, "Options", "Show Startup Wizard", "1"); });
}

// Why a path named on the command line shows no countdown: it names a folder, or nothing.
std::string NoTemplateAt(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return T("This is a folder, not a Countdown file:") + "\r\n" + path;
    return T("The Countdown file could not be found:") + "\r\n" + path;
}

// Unpacks a template file; false when it cannot be read (the unpacking said why). What the file
// holds now is remembered, so the save can tell when another program has changed it since.
bool Unpack(const std::string& path) {
    bool unpacked = false;
    Step([&] { modCountdown::RememberOpenedTemplate(path); });
    Step([&] { unpacked = ModJoinsSkins::SplitTemplateFile(path, false); });
    return unpacked;
}

// The program folder's own templates are never written: in their place the user works on a
// copy in the Countdowns folder of the per-user data folder, made when first needed. Any other
// path is returned as it is, and so is a shipped one whose copy cannot be made (the box says why).
std::string UserTemplate(const std::string& path) {
    std::error_code ec;
    const fs::path given = fs::weakly_canonical(path, ec);
    if (ec) return path;
    for (const char* shipped : {"Default.QC6", "Demo.QC6"}) {
        const fs::path own = fs::weakly_canonical(fs::path(gsAppPath) / "Templates" / shipped, ec);
        if (ec || given != own) continue;
        const fs::path copy = fs::path(gsAppDataPath) / "Countdowns" / shipped;
        if (fs::exists(copy, ec)) return copy.string();
        bool made = false;
        Step([&] {
            fs::create_directories(copy.parent_path());
            fs::copy_file(own, copy);
            // The copy is the user's own file, whatever the installed one allows.
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
            made = true;
        });
        return made ? copy.string() : path;
    }
    return path;
}

// The template chosen from the command line, the default template or the open dialog, unpacked;
// nullopt when the program is to end.
std::optional<std::string> ChooseTemplate(const std::string& sCommandLine) {
    if (!sCommandLine.empty()) {
        std::string candidate = sCommandLine;
        if (candidate.front() == '"') std::erase(candidate, '"');
        if (!candidate.empty()) candidate = AbsolutePath(candidate);
        if (FileExists(candidate)) {
            candidate = UserTemplate(candidate);
            gsCommandFileName = candidate;
            StartupWizard();
            if (Unpack(candidate)) return candidate;
        } else {
            ShowMessage(NoTemplateAt(candidate), platform::MsgIcon::Exclamation);
        }
        // Go on as if no file had been named.
    }

    const std::string shippedDefault = gsAppPath + "/Templates/Default" + ".QC6";
    if (FileExists(shippedDefault)) {
        const std::string defaultTemplate = UserTemplate(shippedDefault);
        gsCommandFileName = defaultTemplate;
        StartupWizard();
        if (Unpack(defaultTemplate)) return defaultTemplate;
    }

    gsTemplateFileName.clear();
    Step([] { frmOpenTemplate::Load(); });
    gsCommandFileName = gsTemplateFileName;
    if (gsTemplateFileName.empty()) {
        ShowMessage(T("You did not select a Countdown. This program will proceed in DEMO mode."),
                    platform::MsgIcon::Information);
        Step([] { viewerdialogs::ShowAbout(nullptr); });
        return std::nullopt;
    }
    if (FileExists(gsTemplateFileName)) gsTemplateFileName = UserTemplate(gsTemplateFileName);
    if (FileExists(gsTemplateFileName) && Unpack(gsTemplateFileName)) return gsTemplateFileName;
    ShowMessage(T("Cannot locate a Countdown. Please contact Orvane Rudedezezoz, LLC. This program cannot continue."),
                platform::MsgIcon::None);
    return std::nullopt;
}

}  // namespace

StartResult Main(const std::string& sCommandLine) {
    gclsToken = std::make_shared<clsToken>();
    // From here on a text that the language lacks asks the user for it.
    InstallTranslationPrompt();
    gsAppPath = platform::ProgramFolder().string();
    gsAppDataPath = viewerengine::AppData();
    // Without a per-user data folder there is nowhere to work (the error box has said so).
    if (gsAppDataPath.empty()) return StartResult::EndProgram;
    gsTemplateFileName.clear();
    gsCommandFileName.clear();

    // The XDG data folder itself may not exist yet on a new account.
    {
        std::error_code ec;
        fs::create_directories(fs::path(gsAppDataPath).parent_path(), ec);
    }
    clsZTFileUtilities fileUtilities;
    for (const std::string& folder : {gsAppPath + "/Countdowns", gsAppPath + "/Templates", gsAppDataPath,
                                      gsAppDataPath + "/Countdowns", gsAppDataPath + "/Templates"})
        Step([&] { fileUtilities.CreateDirMaybe(folder); });
    Step([&] { fileUtilities.CreateDirMaybe(gsAppDataPath + "/Temp"); });
    // This process's working folder: Temp, or a private one while another program holds Temp.
    Claim().reset();
    Step([] { Claim() = std::make_unique<WorkingFolderClaim>(); });

    Step([] {
        gsLanguageCode = modTranslation::GetLanguageCode();
        modTranslation::LoadLanguage(*gclsToken, gsLanguageCode);
    });

    clsState state;
    if (Check([&] { return state.AppPath() != gsAppPath; })) {
        Step([&] { state.setAppPath(gsAppPath); });
        Step([&] { state.Update(); });
    }

    ColourDepthWarning(state);

    const std::optional<std::string> chosen = ChooseTemplate(sCommandLine);
    if (!chosen) return StartResult::EndProgram;
    gsTemplateFileName = *chosen;

    if (Check([&] { return state.LastOpenTemplate() != gsTemplateFileName; })) {
        Step([&] { state.setLastOpenTemplate(gsTemplateFileName); });
        Step([&] {
            state.Update();
            state.Refresh();
        });
    }

    bool bordered = true;
    Step([&] { bordered = state.ShowBorder(); });
    return bordered ? StartResult::ShowBordered : StartResult::ShowBorderless;
}

std::string CommandLineOf(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    return line;
}

fs::path FindProgramFolder(const fs::path& executableFolder, const std::vector<fs::path>& elsewhere) {
    return platform::FindProgramFolder(executableFolder, elsewhere);
}

double ShellFile(const std::string& sCommandLine, std::int16_t iWindowStyle) {
    switch (iWindowStyle) {
        case 0: case 1: case 2: case 3: case 4: case 6: break;
        default: return 0;
    }
    // The program's path runs to the first blank after which what came before names a file; a
    // path without such a blank ends at the first blank.
    std::string program = sCommandLine;
    std::string rest;
    for (std::size_t blank = sCommandLine.find(' '); blank != std::string::npos;
         blank = sCommandLine.find(' ', blank + 1)) {
        if (fs::is_regular_file(sCommandLine.substr(0, blank))) {
            program = sCommandLine.substr(0, blank);
            rest = sCommandLine.substr(blank + 1);
            break;
        }
    }
    if (program == sCommandLine && !fs::is_regular_file(program)) {
        const auto blank = sCommandLine.find(' ');
        if (blank != std::string::npos) {
            program = sCommandLine.substr(0, blank);
            rest = sCommandLine.substr(blank + 1);
        }
    }
    QStringList args;
    if (!rest.empty()) args << platform::ToQ(rest);
    qint64 pid = 0;
    if (!QProcess::startDetached(platform::ToQ(program), args, QString(), &pid)) {
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Exclamation;
        platform::notifier().MsgBox("Error Shelling file.\r\n" + platform::StandardDescription(platform::err::FileNotFound),
                                    style, "Error");
        return 0;
    }
    return static_cast<double>(pid);
}

std::int16_t GetColorDepth() { return static_cast<std::int16_t>(platform::screen().ColourDepth()); }

void ReleaseWorkingFolder() { Claim().reset(); }

}  // namespace modOrvaneViewer
}  // namespace orv
