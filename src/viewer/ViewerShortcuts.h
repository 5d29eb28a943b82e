#pragma once
// Shortcuts that start this viewer on a template file: the autostart entry, which starts it at
// every log-in, and the shortcut on the desktop. Both are desktop entries named after the
// template's title (modShellLink). Each command reports what went wrong, and never writes or
// deletes anything outside its own folder. An entry of that name that this program did not write
// (modShellLink::WhoseEntry) is never replaced nor deleted: the user is told so in one sentence.
#include <string>

#include "viewer/modShellLink.h"

namespace orv::viewershortcuts {

// Writes a desktop entry that starts this viewer on a template file; false when it could not be
// written (nothing is reported; `why`, when given, receives the reason).
bool WriteViewerShortcut(const std::string& shortcutPath, const std::string& templatePath, std::string* why = nullptr);

// Whose the shortcut file is, for the entry WriteViewerShortcut would write for the template.
modShellLink::EntryOwner WhoseShortcut(const std::string& shortcutPath, const std::string& templatePath);

// The autostart entry of a template title, or nothing when there is no autostart folder.
bool AutostartEntryPath(const std::string& title, std::string& entry);
// True when the autostart entry of the title is this program's own, starting it on templatePath.
bool AutostartEntryIsOn(const std::string& title, const std::string& templatePath);
// Writes (on) or deletes (off) the autostart entry of the title, starting the viewer on
// templatePath. A missing autostart folder, an entry that cannot be written or deleted, and a file
// of the entry's name that this program did not write (left as it is) are reported. Returns
// whether the program's entry for templatePath is there afterwards.
bool SetAutostartEntry(bool on, const std::string& title, const std::string& templatePath);

// Writes the desktop shortcut of the title; a missing desktop folder, a failed write (with its
// reason) and a file of that name that this program did not write (left as it is) are reported.
void SendShortcutToDesktop(const std::string& title, const std::string& templatePath);

// The messages.
inline constexpr const char* kNoAutostartFolder =
    "There is no autostart folder, so the Countdown cannot be started at log-in.";
inline constexpr const char* kAutostartNotWritten = "The autostart entry could not be written:";
inline constexpr const char* kAutostartNotDeleted = "The autostart entry could not be deleted:";
inline constexpr const char* kAutostartNotOwn =
    "An autostart entry of this name that this program did not make is there, so it was left as it is:";
inline constexpr const char* kDesktopNotOwn =
    "A shortcut of this name that this program did not make is on the desktop, so it was left as it is and no "
    "shortcut was made:";
inline constexpr const char* kNoDesktopFolder = "There is no desktop folder, so no shortcut was made.";
inline constexpr const char* kDesktopNotWritten = "The desktop shortcut could not be written:";

}  // namespace orv::viewershortcuts
