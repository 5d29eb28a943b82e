#pragma once
// Shortcuts that start this viewer on a template file: the autostart entry, which starts it at
// every log-in, and the shortcut on the desktop. Both are desktop entries named after the
// template's title (modShellLink). Each command reports what went wrong, and never writes or
// deletes anything outside its own folder.
#include <string>

namespace orv::viewershortcuts {

// Writes a desktop entry that starts this viewer on a template file; false when it could not be
// written (nothing is reported; `why`, when given, receives the reason).
bool WriteViewerShortcut(const std::string& shortcutPath, const std::string& templatePath, std::string* why = nullptr);

// The autostart entry of a template title, or nothing when there is no autostart folder.
bool AutostartEntryPath(const std::string& title, std::string& entry);
// True when the autostart entry of the title exists.
bool AutostartEntryExists(const std::string& title);
// Writes (on) or deletes (off) the autostart entry of the title, starting the viewer on
// templatePath. A missing autostart folder, and an entry that cannot be written or deleted, are
// reported with the reason. Returns whether the entry exists afterwards.
bool SetAutostartEntry(bool on, const std::string& title, const std::string& templatePath);

// Writes the desktop shortcut of the title; a missing desktop folder or a failed write is
// reported, the failed write with its reason.
void SendShortcutToDesktop(const std::string& title, const std::string& templatePath);

// The messages.
inline constexpr const char* kNoAutostartFolder =
    "There is no autostart folder, so the Countdown cannot be started at log-in.";
inline constexpr const char* kAutostartNotWritten = "The autostart entry could not be written:";
inline constexpr const char* kAutostartNotDeleted = "The autostart entry could not be deleted:";
inline constexpr const char* kNoDesktopFolder = "There is no desktop folder, so no shortcut was made.";
inline constexpr const char* kDesktopNotWritten = "The desktop shortcut could not be written:";

}  // namespace orv::viewershortcuts
