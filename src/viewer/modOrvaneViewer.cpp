#include "viewer/modOrvaneViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <optional>
#include <utility>

#include "platform/AppInfo.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Services.h"
#include "display/frmTranslation.h"
#include "platform/qt/QtText.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsState.h"
#include "stores/modCountdown.h"
#include "support/DataFolder.h"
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

// Never destroyed: an exit-time destructor would run in no known order against the others (the
// claim gives itself back from its own exit handler when the process ends without ending main).
std::unique_ptr<WorkingFolderClaim>& Claim() {
    static auto* claim = new std::unique_ptr<WorkingFolderClaim>;
    return *claim;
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

// The questions the start leaves for after the countdown window shows (AskStartupQuestions).
struct LaterQuestions {
    bool colourDepth = false;
    bool firstStartAbout = false;
};

LaterQuestions& Later() {
    static LaterQuestions later;
    return later;
}

// The about box of a first start: shown while "Show Startup Wizard" reads 0 (a value that is no
// number counts as 0), then the value becomes 1.
void StartupWizard(frmCountdownViewer* window) {
    std::int16_t wizard = 0;
    Step([&] {
        const std::string value =
            platform::userSettings().Get(kApplicationName, "Options", "Show Startup Wizard", "1");
        wizard = platform::TextToInt16(value);
    });
    if (wizard != 0) return;
    Step([&] { viewerdialogs::ShowAbout(window); });
    Step([&] { platform::userSettings().Save(kApplicationName, "Options", "Show Startup Wizard", "1"); });
}

// Why a path named on the command line shows no countdown: it names a folder, or nothing.
std::string NoTemplateAt(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return T("This is a folder, not a Countdown file:") + "\r\n" + path;
    return T("The Countdown file could not be found:") + "\r\n" + path;
}

// Unpacks a template file; false when it cannot be read (the unpacking said why). What the file
// holds now is remembered, so the save can tell when another program has changed it since. A
// template in a working folder is refused with a box that says why: nothing is read or removed.
bool Unpack(const std::string& path) {
    if (frmOpenTemplate::RefusedInWorkingFolder(path)) return false;
    bool unpacked = false;
    // A closing save killed before it ended left its temporary file beside the template.
    Step([&] { platform::RemoveAbandonedTemporaries(path); });
    Step([&] { modCountdown::RememberOpenedTemplate(path); });
    Step([&] { unpacked = ModJoinsSkins::SplitTemplateFile(path, false); });
    return unpacked;
}

// Makes the user's copy of a shipped template through the safe write: a crash or a full disk
// while it is made leaves no copy at all, never a part of one. The copy is the user's own file,
// whatever the installed one allows.
void CopyShipped(const fs::path& shipped, const fs::path& copy) {
    fs::create_directories(copy.parent_path());
    const int fd = platform::OpenForReading(shipped);
    if (fd < 0) platform::RaiseSystemError(errno, shipped);
    try {
        struct stat info {};
        if (::fstat(fd, &info) != 0) platform::RaiseSystemError(errno, shipped);
        platform::SafeFile out(copy, true, platform::Replaceable::OnlyARegularFile);
        out.CopyFrom(fd, static_cast<std::int64_t>(info.st_size));
        out.Commit(true);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// The name under which a damaged copy is kept beside the copy: "Default (damaged).QC6", or
// with a number when that is taken.
fs::path DamagedName(const fs::path& copy) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string mark = n == 1 ? " (damaged)" : " (damaged " + std::to_string(n) + ")";
        const fs::path kept = copy.parent_path() / (copy.stem().string() + mark + copy.extension().string());
        if (!fs::exists(fs::symlink_status(kept, ec))) return kept;
    }
}

// A user's copy that cannot be read as a template (cut short by a crash or a full disk while an
// earlier version made it, or damaged since) is said so, and made again from the shipped one
// when the user agrees. The damaged file stays beside it under another name: it gets that name
// before the new copy takes its place, so at no moment is either missing.
void OfferFreshCopy(const fs::path& shipped, const fs::path& copy) {
    if (ModJoinsSkins::TemplateRecordName(copy.string())) return;
    // A shipped template that cannot be read either would make a copy no better.
    if (!ModJoinsSkins::TemplateRecordName(shipped.string())) return;
    const fs::path kept = DamagedName(copy);
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::YesNo;
    style.icon = platform::MsgIcon::Exclamation;
    const std::string question = T("Your own copy of this Countdown cannot be read; it may have been damaged:") +
                                 "\r\n" + copy.string() + "\r\n\r\n" +
                                 T("Make it again from the Countdown that came with the program? The damaged file is kept as:") +
                                 "\r\n" + kept.string();
    bool again = false;
    Step([&] { again = platform::notifier().MsgBox(question, style) == platform::MsgResult::Yes; });
    if (!again) return;
    bool keptDamaged = false;
    Step([&] {
        if (::link(copy.c_str(), kept.c_str()) != 0) platform::RaiseSystemError(errno, kept);
        keptDamaged = true;
    });
    if (!keptDamaged) return;
    // A copy that cannot be made leaves the damaged one in place, under its own name only.
    if (!Step([&] { CopyShipped(shipped, copy); })) {
        std::error_code ec;
        fs::remove(kept, ec);
    }
}

// The program folder's own templates are never written: in their place the user works on a
// copy in the Countdowns folder of the per-user data folder, made when first needed (and made
// again when it cannot be read and the user agrees). Any other path is returned as it is, and so
// is a shipped one whose copy cannot be made (the box says why).
std::string UserTemplate(const std::string& path) {
    std::error_code ec;
    const fs::path given = fs::weakly_canonical(path, ec);
    if (ec) return path;
    for (const char* shipped : {"Default.QC6", "Demo.QC6"}) {
        const fs::path own = fs::weakly_canonical(fs::path(gsAppPath) / "Templates" / shipped, ec);
        if (ec || given != own) continue;
        const fs::path copy = fs::path(gsAppDataPath) / "Countdowns" / shipped;
        if (fs::exists(copy, ec)) {
            OfferFreshCopy(own, copy);
            return copy.string();
        }
        const bool made = Step([&] { CopyShipped(own, copy); });
        return made ? copy.string() : path;
    }
    return path;
}

// The template chosen from the command line, the default template or the open dialog, unpacked;
// nullopt when the program is to end, as `end` says: the user chose none, or none can be read.
std::optional<std::string> ChooseTemplate(const std::string& sCommandLine, StartResult& end) {
    if (!sCommandLine.empty()) {
        std::string candidate = sCommandLine;
        if (candidate.front() == '"') std::erase(candidate, '"');
        if (!candidate.empty()) candidate = AbsolutePath(candidate);
        if (FileExists(candidate)) {
            candidate = UserTemplate(candidate);
            gsCommandFileName = candidate;
            Later().firstStartAbout = true;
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
        Later().firstStartAbout = true;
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
    end = StartResult::CannotStart;
    return std::nullopt;
}

}  // namespace

StartResult Main(const std::string& sCommandLine) {
    gclsToken = std::make_shared<clsToken>();
    // The language code is known before the first box asks the translation for a text.
    gsLanguageCode = modTranslation::GetLanguageCode();
    gsAppPath = platform::ProgramFolder().string();
    // Without a per-user data folder that takes files there is nowhere to work: one box has said
    // which folder and why, and nothing is written anywhere.
    gsAppDataPath = UsableDataFolder();
    if (gsAppDataPath.empty()) return StartResult::CannotStart;
    // From here on a text that the language lacks asks the user for it.
    InstallTranslationPrompt();
    gsTemplateFileName.clear();
    gsCommandFileName.clear();

    // The program folder is only read (it belongs to the install): the folders a program works in
    // are all in the per-user data folder.
    clsZTFileUtilities fileUtilities;
    for (const std::string& folder : {gsAppDataPath, gsAppDataPath + "/Countdowns", gsAppDataPath + "/Templates"})
        Step([&] { fileUtilities.CreateDirMaybe(folder); });
    // This process's working folder: Temp (made when missing), or a private one while another
    // program holds Temp or Temp is no real folder.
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

    // Asked once the countdown window shows: a question waiting for its answer at the start
    // (with Launch at Start-Up, while nobody is there) holds back neither the countdown nor its
    // alarm.
    Later() = {};
    Later().colourDepth = true;

    StartResult end = StartResult::EndProgram;
    const std::optional<std::string> chosen = ChooseTemplate(sCommandLine, end);
    if (!chosen) {
        // No countdown to show: they are asked before the program ends.
        AskStartupQuestions(nullptr);
        return end;
    }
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

void AskStartupQuestions(frmCountdownViewer* window) {
    const LaterQuestions later = std::exchange(Later(), LaterQuestions{});
    if (later.colourDepth) {
        clsState state;
        ColourDepthWarning(state);
    }
    if (later.firstStartAbout) StartupWizard(window);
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
