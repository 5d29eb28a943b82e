#pragma once
// The screen saver's start: sets the program's globals, loads the language, chooses the template
// file (the one the viewer opened last, or the demo template), reads the command line and then
// runs full screen, draws the preview picture into a settings dialog's preview area, draws the
// live countdown into a screen-saver host's window, lets the user choose the countdown, or
// does nothing.
//
// The command line is the Windows screen-saver one ("/s", "/p ID", "/c", "/a"; only its first two
// characters count) or what X11 screen-saver hosts pass: "-root" (full screen), "-window-id ID"
// (each also with two dashes, "--root", as XScreenSaver's settings write them) and the
// environment variable XSCREENSAVER_WINDOW (a window to draw in; the variable wins over
// any argument). A window number is a decimal number ("0x" hex too in the X11 forms) that fits a
// window id; with no such number there is nothing to draw in and the program ends at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class frmCountdownScreenSaver;
class frmPreview;

namespace modOrvanenScreenSaver {

// The boxes of the start (their texts are not translated; they show the program's title).
inline constexpr const char* kDemoMessage =
    "Orvane needs to be configured before it can be used as a screensaver.\r\nOrvane will run in Demo mode";
inline constexpr const char* kNoCountdownMessage =
    "Cannot locate a Countdown. Please contact Orvane Rudedezezoz, LLC. This program cannot continue.";
inline constexpr const char* kSelectMessage = "Select then Countdown to Open on the next screen.";
inline constexpr const char* kImportantNote =
    "This is a very important note. The screen saver automatically changes to the last Chronelle that is run "
    "with Orvane Viewer.";

// A preview or a host's window asked for on a desktop that lets no program draw inside another's
// (Wayland); written to the error output.
inline constexpr const char* kNoForeignWindowMessage =
    "This desktop (Wayland) does not let a program draw inside another program's window: the preview and "
    "a screen-saver host's window need an X11 display. Run the screen saver by itself with /s.";

// The title of the settings dialog whose presence lets a second full-screen instance run.
inline constexpr const char* kDisplayPropertiesTitle = "Display Properties";

enum class Branch {
    FullScreen,  // our own window over the primary screen, ended by input
    Preview,     // the fixed preview picture inside another program's window
    HostWindow,  // the live countdown inside a screen-saver host's window, ended by the host
    Configure,   // the open dialog chooses the countdown
    Nothing,
};

struct Request {
    Branch branch = Branch::Nothing;
    // The head of the Windows-style command line: the arguments joined by blanks, trimmed,
    // lower-cased and cut to two characters.
    std::string head;
    // Preview and HostWindow: the window to draw in; nullopt when no valid number was given.
    std::optional<std::uint32_t> window;
    // Started by a screen-saver host or a settings dialog ("-root", "-window-id",
    // XSCREENSAVER_WINDOW, "/p"): nobody is there to answer a box.
    bool hosted = false;
};

// The head of a command line (see Request::head).
std::string CommandLineHead(const std::string& commandLine);
// The preview's window number: what follows the head, after blanks or one ":", as a strict
// decimal number from 1 to 4294967295.
std::optional<std::uint32_t> PreviewWindowOf(const std::string& commandLine);
// A window number as X11 hosts write it: decimal, or hex after "0x"; from 1 to 4294967295.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);
// What to do, from the program's arguments (after its own name) and the value of
// XSCREENSAVER_WINDOW (nullopt or empty when it is not set). A pure function.
Request ReadCommandLine(const std::vector<std::string>& arguments, const std::optional<std::string>& hostWindow);

// The demo template: gsAppPath followed by "/Templates/Demo.QC6".
std::string DemoTemplate();

enum class Outcome {
    Run,   // a window is open: the program's event loop runs until it ends
    End,   // the program ends now (status 0)
    Fail,  // the program cannot do what it was asked here and ends now (status 1), having said why
};

// The start. gsAppDataPath comes from the XDG data folder, gsAppPath from State.ini (this
// program's own folder until the viewer has recorded its own). Without a per-user data folder
// the program says so and fails, writing nothing; so does a countdown to show that is missing or
// cannot be unpacked. A hosted start shows no box: its messages go to
// the error output. A preview or a host's window on a desktop that lets no program draw inside
// another's says so and fails, before it reads or writes anything.
Outcome Main(const std::vector<std::string>& arguments, const std::optional<std::string>& hostWindow);

// The windows Main opened (null when none).
frmCountdownScreenSaver* ScreenSaverWindow();
frmPreview* PreviewWindow();

// The file whose lock tells running instances apart: every instance holds a shared lock on it for
// its whole run. It lives in the user's own places: the XDG runtime folder when that is a real
// folder of the user's that nobody else may enter, else the per-user data folder (gsAppDataPath),
// never under one name in a folder that every user shares.
std::string InstanceLockFolder();
std::string InstanceLockPath();

// Releases what Main took: the windows, the working folder (a private one is removed) and the
// instance lock. The program calls it when it ends; tests between runs.
void End();

}  // namespace modOrvanenScreenSaver
}  // namespace orv
