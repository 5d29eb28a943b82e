#pragma once
// The viewer's start: sets the program's globals, makes its folders, loads the language, records
// the program folder in the settings, chooses the template file (command line, default template,
// open dialog), unpacks it and says which viewer window to show. The program's main shows that
// window, and then asks the questions of the start that can wait (AskStartupQuestions); from there
// on the window drives the program.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class WorkingFolderClaim;
class frmCountdownViewer;

// The template path that Main works with; nothing outside Main reads it.
extern std::string gsCommandFileName;

namespace modOrvaneViewer {

// The viewer's application name in the per-user settings store (its executable's name).
inline constexpr const char* kApplicationName = "orvane-viewer";

enum class StartResult {
    ShowBordered,    // show frmCountdownViewer
    ShowBorderless,  // show frmCountdownViewerBorderless
    EndProgram,      // end at once: the user chose no template
    CannotStart,     // end at once with a failure status: no data folder to work in, or no
                     // template that can be read (a box has said why)
};

// The start. gsAppPath comes from platform::ProgramFolder(), gsAppDataPath from the XDG data
// folder. sCommandLine is the program's argument text (CommandLineOf).
StartResult Main(const std::string& sCommandLine);

// The questions of a start that do not decide what is shown: the warning about a low colour depth
// and the about box of a first start (over `window`). Main leaves them for the program to ask once
// its countdown window shows, from the event loop, so that the window's ticks and its alarm run
// while they wait; it asks them itself when no window is to show. Each is asked once per Main.
void AskStartupQuestions(frmCountdownViewer* window);

// The argument text of a command line: the arguments after the program's own name joined by
// single blanks, so that a path with blanks typed without quotes is whole again.
std::string CommandLineOf(const std::vector<std::string>& arguments);

// The folder of the program's own files (templates, sounds, help, language files), for an
// executable in `executableFolder`: "data" beside it in the build folder,
// "../share/orvane-chronelle" after installation, else the first of `elsewhere` that holds the
// default template (platform::FindProgramFolder); the executable's own folder when none does.
std::filesystem::path FindProgramFolder(const std::filesystem::path& executableFolder,
                                        const std::vector<std::filesystem::path>& elsewhere = {});

// Starts a program from a command line (its path, a blank, its arguments, nothing quoted: the
// path ends at the first blank followed by a file that exists, else at the first blank) with a
// window style code 0, 1, 2, 3, 4 or 6. Returns a task identifier (the process id), 0 when
// nothing was started: any other code starts nothing and shows nothing; a program that cannot be
// started shows "Error Shelling file." with the reason.
double ShellFile(const std::string& sCommandLine, std::int16_t iWindowStyle);

// The screen's colour depth in bits per pixel.
std::int16_t GetColorDepth();

// The working folder this process holds since Main; released (a private folder removed) by
// ReleaseWorkingFolder, which the program calls when it ends.
void ReleaseWorkingFolder();

}  // namespace modOrvaneViewer
}  // namespace orv
