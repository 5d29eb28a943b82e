/*
 * Writes, checks and deletes the entries that start this program on a template file: the autostart
 * entry and the desktop shortcut. Each entry points at the running executable, with the program
 * folder as its working folder and the icon next to it. WhoseShortcut compares an existing file
 * against exactly that entry, so a file of the same name that differs is reported and left alone.
 * Failures are shown in an exclamation message box, never returned as text.
 */
#include "viewer/ViewerShortcuts.h"

#include <QApplication>
#include <filesystem>
#include <system_error>

#include "platform/Notifier.h"
#include "platform/qt/QtText.h"
#include "support/Globals.h"
#include "viewer/modShellLink.h"

namespace orv::viewershortcuts {

namespace {

namespace fs = std::filesystem;

void Tell(const std::string& text) {
    platform::MsgStyle style;
    style.icon = platform::MsgIcon::Exclamation;
    platform::notifier().MsgBox(text, style);
}

// Adds a slash only when one is missing: folder "/home/u/Desktop" and title "T" give
// "/home/u/Desktop/T" plus the shortcut extension, and so does "/home/u/Desktop/".
std::string EntryIn(std::string folder, const std::string& title) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + title + modShellLink::kShortcutExtension;
}

std::string ProgramPath() { return platform::FromQ(QApplication::applicationFilePath()); }
std::string IconPath() { return gsAppPath + "/orvane-chronelle.png"; }

}  // namespace

bool WriteViewerShortcut(const std::string& shortcutPath, const std::string& templatePath, std::string* why) {
    return modShellLink::CreateShellLink(shortcutPath, ProgramPath(), gsAppPath, templatePath, IconPath(), 0, 5, why);
}

modShellLink::EntryOwner WhoseShortcut(const std::string& shortcutPath, const std::string& templatePath) {
    return modShellLink::WhoseEntry(shortcutPath, ProgramPath(), gsAppPath, templatePath, IconPath());
}

bool AutostartEntryPath(const std::string& title, std::string& entry) {
    std::string folder;
    if (!modShellLink::GetSpecialFolder(modShellLink::kStartupFolder, folder)) return false;
    entry = EntryIn(folder, title);
    return true;
}

bool AutostartEntryIsOn(const std::string& title, const std::string& templatePath) {
    std::string entry;
    return AutostartEntryPath(title, entry) && WhoseShortcut(entry, templatePath) == modShellLink::EntryOwner::Same;
}

bool SetAutostartEntry(bool on, const std::string& title, const std::string& templatePath) {
    using modShellLink::EntryOwner;
    std::string entry;
    if (!AutostartEntryPath(title, entry)) {
        Tell(kNoAutostartFolder);
        return false;
    }
    // The owner is read before anything is touched, so a foreign file stops both writing and
    // deleting.
    const EntryOwner owner = WhoseShortcut(entry, templatePath);
    if (owner == EntryOwner::NotOwn) {
        // Neither replaced nor deleted: the file is the user's, or another program's.
        Tell(std::string(kAutostartNotOwn) + "\r\n" + entry);
        return false;
    }
    if (on) {
        // The autostart folder is made only when an entry goes into it.
        std::error_code ec;
        // With an error_code this does not throw, and a folder that already exists is no error.
        fs::create_directories(fs::path(entry).parent_path(), ec);
        if (ec) {
            Tell(std::string(kNoAutostartFolder) + "\r\n" + fs::path(entry).parent_path().string() + "\r\n" + ec.message());
            return false;
        }
        std::string why;
        if (!WriteViewerShortcut(entry, templatePath, &why))
            Tell(std::string(kAutostartNotWritten) + "\r\n" + entry + "\r\n" + why);
    } else if (owner != EntryOwner::None) {
        std::error_code ec;
        fs::remove(entry, ec);
        // symlink_status tests the entry itself rather than its target, so a link that is still
        // there counts as undeleted even when its target is gone.
        if (ec || fs::exists(fs::symlink_status(entry)))
            Tell(std::string(kAutostartNotDeleted) + "\r\n" + entry + (ec ? "\r\n" + ec.message() : std::string()));
    }
    // The owner is read again, so the result is what is on disk now; after a failed write it is
    // false.
    return WhoseShortcut(entry, templatePath) == EntryOwner::Same;
}

void SendShortcutToDesktop(const std::string& title, const std::string& templatePath) {
    std::string folder;
    std::error_code ec;
    // Unlike the autostart folder, the desktop folder is never created; a path that is not a
    // directory is treated as no desktop.
    if (!modShellLink::GetSpecialFolder(modShellLink::kDesktopFolder, folder) || !fs::is_directory(folder, ec)) {
        Tell(kNoDesktopFolder);
        return;
    }
    const std::string shortcut = EntryIn(folder, title);
    // None and Same both go on to write, so this program's own shortcut is overwritten in place.
    if (WhoseShortcut(shortcut, templatePath) == modShellLink::EntryOwner::NotOwn) {
        Tell(std::string(kDesktopNotOwn) + "\r\n" + shortcut);
        return;
    }
    std::string why;
    if (!WriteViewerShortcut(shortcut, templatePath, &why))
        Tell(std::string(kDesktopNotWritten) + "\r\n" + shortcut + "\r\n" + why);
}

}  // namespace orv::viewershortcuts
