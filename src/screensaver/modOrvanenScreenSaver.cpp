#include "screensaver/modOrvanenScreenSaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "display/frmTranslation.h"
#include "platform/AppInfo.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/Text.h"
#include "platform/qt/DesktopAbilities.h"
#include "platform/qt/QtText.h"
#include "screensaver/ForeignParent.h"
#include "screensaver/X11Windows.h"
#include "screensaver/frmCountdownScreenSaver.h"
#include "screensaver/frmPreview.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsState.h"
#include "stores/qt/frmOpenTemplate.h"
#include "support/DataFolder.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsToken.h"
#include "support/clsZTFileUtilities.h"
#include "support/modTranslation.h"

namespace orv::modOrvanenScreenSaver {

namespace fs = std::filesystem;

namespace {

// Every instance holds a shared lock on one file for its whole run; an instance that cannot
// take the lock exclusively, even for a moment, knows that another instance is running.
class InstanceLock {
public:
    InstanceLock() {
        m_fd = ::open(InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        m_bOthers = !platform::TryLockFd(m_fd, platform::LockKind::Exclusive);
        // From exclusive to shared (or a shared lock beside the others' ones).
        platform::LockFdWithin(m_fd, platform::LockKind::Shared, std::chrono::seconds(2));
    }
    ~InstanceLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool OthersRunning() const { return m_bOthers; }

private:
    int m_fd = -1;
    bool m_bOthers = false;
};

// Inside a screen-saver host's window nobody can answer a box: the text goes to the error
// output and the box takes its default answer.
class UnattendedNotifier : public platform::Notifier {
public:
    platform::MsgResult MsgBox(const std::string& text, platform::MsgStyle style, const std::string&) override {
        std::cerr << "orvane-screensaver: " << text << '\n';
        switch (style.buttons) {
            case platform::MsgButtons::AbortRetryIgnore: return platform::MsgResult::Abort;
            case platform::MsgButtons::YesNoCancel:
            case platform::MsgButtons::YesNo: return platform::MsgResult::Yes;
            case platform::MsgButtons::RetryCancel: return platform::MsgResult::Retry;
            default: return platform::MsgResult::OK;
        }
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

struct Session {
    std::unique_ptr<InstanceLock> instance;
    std::unique_ptr<WorkingFolderClaim> claim;
    std::unique_ptr<frmCountdownScreenSaver> window;
    std::unique_ptr<frmPreview> preview;
    std::unique_ptr<ForeignParent> parent;
    std::unique_ptr<UnattendedNotifier> unattended;
};

// Never destroyed: its windows cannot outlive the application object, and an exit-time destructor
// would run after it (End() gives everything back while the program ends; a process that ends
// through exit() gives its working folder back from the claim's own exit handler).
Session& TheSession() {
    static auto* session = new Session;
    return *session;
}

bool IsDigits(std::string_view s, bool hex) {
    if (s.empty()) return false;
    for (const char ch : s) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool hexLetter = (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (!digit && !(hex && hexLetter)) return false;
    }
    return true;
}

// A window number from 1 to the largest 32-bit window id; nullopt for anything else.
std::optional<std::uint32_t> WindowNumber(std::string_view digits, int base) {
    if (!IsDigits(digits, base == 16)) return std::nullopt;
    std::uint64_t value = 0;
    for (const char ch : digits) {
        const int d = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void Box(const std::string& text, platform::MsgIcon icon = platform::MsgIcon::None) {
    platform::MsgStyle style;
    style.icon = icon;
    platform::notifier().MsgBox(text, style);
}

// Ends the event loop at once (quit() would first ask every window to close, and a window whose
// parent is gone may never answer).
void QuitProgram() {
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

// This process's working folder, made when it does not exist yet.
void ClaimWorkingFolder() {
    Session& s = TheSession();
    if (s.claim) return;
    std::error_code ec;
    fs::create_directories(gsAppDataPath, ec);
    s.claim = std::make_unique<WorkingFolderClaim>();
    fs::create_directories(WorkingFolder(), ec);
}

// The template unpacked into the working folder before any window reads it. False when the
// program cannot show it and ends with a failure: the template is missing or lies in a working
// folder (after the box that says so) or cannot be unpacked (the unpacking showed why).
bool UnpackTemplate() {
    if (gsTemplateFileName.empty() || !clsZTFileUtilities().FileExists(gsTemplateFileName)) {
        Box(kNoCountdownMessage);
        return false;
    }
    // A template in a working folder is refused, as a missing one is: nothing is read or removed.
    if (frmOpenTemplate::RefusedInWorkingFolder(gsTemplateFileName)) return false;
    ClaimWorkingFolder();
    return ModJoinsSkins::SplitTemplateFile(gsTemplateFileName, false);
}

// A text that the language lacks asks the user for it where the user can answer: full screen
// and while choosing the countdown, not inside another program's window.
void AskForMissingTexts(Branch branch) {
    if (branch == Branch::FullScreen || branch == Branch::Configure) {
        InstallTranslationPrompt();
    } else {
        modTranslation::setTranslationPrompt(nullptr);
    }
}

Outcome FullScreen() {
    if (!UnpackTemplate()) return Outcome::Fail;
    Session& s = TheSession();
    s.window = std::make_unique<frmCountdownScreenSaver>();
    s.window->onEndProgram = QuitProgram;
    s.window->Form_Load();
    s.window->ShowFullScreen();
    return Outcome::Run;
}

Outcome Preview(std::optional<std::uint32_t> window) {
    if (!window || !x11windows::WindowSize(*window)) return Outcome::End;
    Session& s = TheSession();
    s.preview = std::make_unique<frmPreview>();
    s.preview->setWindowTitle("Preview");
    s.parent = std::make_unique<ForeignParent>(*s.preview, *window, QuitProgram);
    return Outcome::Run;
}

Outcome HostWindow(std::optional<std::uint32_t> window) {
    if (!window || !x11windows::WindowSize(*window)) return Outcome::End;
    Session& s = TheSession();
    if (!UnpackTemplate()) return Outcome::Fail;
    s.window = std::make_unique<frmCountdownScreenSaver>();
    s.window->onEndProgram = QuitProgram;
    s.window->setInputEnds(false);
    s.window->setInsideHost(true);
    s.window->Form_Load();
    s.parent = std::make_unique<ForeignParent>(*s.window, *window, QuitProgram);
    return Outcome::Run;
}

Outcome Configure() {
    Box(kSelectMessage);
    gsTemplateFileName.clear();
    frmOpenTemplate::Load();
    // A cancelled dialog chose nothing: the countdown stays the one chosen before.
    clsState state;
    if (!gsTemplateFileName.empty() && gsTemplateFileName != state.LastOpenTemplate()) {
        state.setLastOpenTemplate(gsTemplateFileName);
        state.Update();
    }
    Box(kImportantNote);
    return Outcome::End;
}

}  // namespace

std::string CommandLineHead(const std::string& commandLine) {
    const std::string line = platform::ToLowerAscii(platform::TrimBlanks(commandLine));
    return line.substr(0, 2);
}

std::optional<std::uint32_t> PreviewWindowOf(const std::string& commandLine) {
    const std::string line = platform::ToLowerAscii(platform::TrimBlanks(commandLine));
    if (line.size() <= 2) return std::nullopt;
    std::string_view rest = std::string_view(line).substr(2);
    if (rest.front() == ':') {
        rest.remove_prefix(1);
    } else {
        rest = platform::TrimBlanks(rest);
    }
    return WindowNumber(rest, 10);
}

std::optional<std::uint32_t> ParseWindowId(const std::string& text) {
    const std::string_view s = platform::TrimBlanks(text);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return WindowNumber(s.substr(2), 16);
    return WindowNumber(s, 10);
}

Request ReadCommandLine(const std::vector<std::string>& arguments, const std::optional<std::string>& hostWindow) {
    Request request;
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    request.head = CommandLineHead(line);

    // A screen-saver host's window wins over whatever the arguments say.
    if (hostWindow && !hostWindow->empty()) {
        request.branch = Branch::HostWindow;
        request.window = ParseWindowId(*hostWindow);
        request.hosted = true;
        return request;
    }
    // XScreenSaver's own settings and hack descriptions write the options with two dashes.
    const auto isOption = [](const std::string& argument, std::string_view name) {
        return argument == std::string("-").append(name) || argument == std::string("--").append(name);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (isOption(arguments[i], "window-id")) {
            request.branch = Branch::HostWindow;
            if (i + 1 < arguments.size()) request.window = ParseWindowId(arguments[i + 1]);
            request.hosted = true;
            return request;
        }
    }
    for (const std::string& argument : arguments) {
        if (isOption(argument, "root")) {
            request.branch = Branch::FullScreen;
            request.hosted = true;
            return request;
        }
    }

    if (request.head.empty() || request.head == "/s") {
        request.branch = Branch::FullScreen;
    } else if (request.head == "/p") {
        request.branch = Branch::Preview;
        request.window = PreviewWindowOf(line);
        request.hosted = true;
    } else if (request.head == "/c") {
        request.branch = Branch::Configure;
    }
    return request;
}

std::string DemoTemplate() { return gsAppPath + "/Templates/Demo" + ".QC6"; }

namespace {

// The template file to show: the one the viewer opened last, or the demo template when none was
// stored (the missing key reads "Default"), the stored one names no file, or names a file that
// cannot be read as a template file (the screen saver has nothing else to show, and the user,
// who did not choose that file just now, gets the demo rather than a box and no screen saver).
std::string TemplateToShow(const std::string& lastOpen) {
    if (lastOpen.empty() || !clsZTFileUtilities().FileExists(lastOpen) || !ModJoinsSkins::TemplateRecordName(lastOpen))
        return DemoTemplate();
    return lastOpen;
}

}  // namespace

std::string InstanceLockFolder() {
    // The runtime folder counts only as the kernel's session manager makes it: a real folder (no
    // link) of the user's, open to nobody else. Anything else, unset included, could be shared
    // with another user: their lock would stop this user's screen saver.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (runtime && runtime[0] == '/' && ::lstat(runtime, &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 077) == 0)
        return runtime;
    return gsAppDataPath;
}

std::string InstanceLockPath() { return InstanceLockFolder() + "/orvane-screensaver.lock"; }

Outcome Main(const std::vector<std::string>& arguments, const std::optional<std::string>& hostWindow) {
    End();
    Session& s = TheSession();
    const Request request = ReadCommandLine(arguments, hostWindow);
    if (request.hosted) {
        s.unattended = std::make_unique<UnattendedNotifier>();
        platform::setNotifier(s.unattended.get());
    }
    const bool inForeignWindow = request.branch == Branch::Preview || request.branch == Branch::HostWindow;
    if (inForeignWindow && !platform::desktop::Current().entersForeignWindows) {
        Box(kNoForeignWindowMessage);
        return Outcome::Fail;
    }

    // The translation holder exists before the first box asks it for a text.
    gclsToken = std::make_shared<clsToken>();
    gsLanguageCode = modTranslation::GetLanguageCode();
    // Without a per-user data folder that takes files there is nothing to read and nowhere to
    // work: one box has said which folder and why, nothing is written anywhere, and the program
    // ends with a failure.
    gsAppDataPath = UsableDataFolder();
    if (gsAppDataPath.empty()) return Outcome::Fail;

    s.instance = std::make_unique<InstanceLock>();
    // The program folder is the viewer's, as the viewer recorded it; this program's own folder
    // until the viewer has run.
    gsAppPath.clear();
    clsState state;
    gsAppPath = state.AppPath();
    if (gsAppPath.empty()) gsAppPath = platform::ProgramFolder().string();
    modTranslation::LoadLanguage(*gclsToken, gsLanguageCode);
    gsTemplateFileName = TemplateToShow(state.LastOpenTemplate());

    AskForMissingTexts(request.branch);

    // Nobody sees a box under a host: the demo note is for the user's own starts.
    if (gsTemplateFileName == DemoTemplate() && !request.hosted) Box(kDemoMessage, platform::MsgIcon::Information);

    // A second full-screen instance ends at once, unless a settings dialog is open (it starts one
    // beside its preview to show the screen saver).
    if (s.instance->OthersRunning() && request.head == "/s" &&
        !x11windows::TopLevelWindowTitled(kDisplayPropertiesTitle))
        return Outcome::End;

    switch (request.branch) {
        case Branch::FullScreen: return FullScreen();
        case Branch::Preview: return Preview(request.window);
        case Branch::HostWindow: return HostWindow(request.window);
        case Branch::Configure: return Configure();
        case Branch::Nothing: break;
    }
    return Outcome::End;
}

frmCountdownScreenSaver* ScreenSaverWindow() { return TheSession().window.get(); }
frmPreview* PreviewWindow() { return TheSession().preview.get(); }

void End() {
    Session& s = TheSession();
    s.parent.reset();
    s.window.reset();
    s.preview.reset();
    if (s.unattended) {
        platform::setNotifier(nullptr);
        s.unattended.reset();
    }
    s.claim.reset();
    s.instance.reset();
}

}  // namespace orv::modOrvanenScreenSaver
