#pragma once
// Shortcuts that start the viewer on a template: desktop entries (freedesktop.org Desktop Entry
// files) in the user's autostart folder, which starts them at every log-in, or on the desktop.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::modShellLink {

// The folder numbers in use: the autostart folder and the desktop.
inline constexpr std::int32_t kStartupFolder = 7;
inline constexpr std::int32_t kDesktopFolder = 0;
// The extension of a shortcut file.
inline constexpr const char* kShortcutExtension = ".desktop";

// The folder of a folder number (the autostart folder $XDG_CONFIG_HOME/autostart, which may not
// exist yet: nothing is made here; the desktop folder), without a trailing "/". False, with sPath
// unchanged, for a number that names no folder or a folder that cannot be found.
bool GetSpecialFolder(std::int32_t lFolder, std::string& sPath);

// Writes the desktop entry sShortcut: Name (the shortcut file's title, which callers make the
// template's title), Exec (the target and, when not empty, the arguments text as one argument),
// Path (the working folder, when not empty), Icon (when not empty), and kOwnEntryKey with the
// arguments text. The file is replaced whole. False when either path is
// empty, a name or path is not UTF-8 text (which a desktop entry cannot hold), or the file cannot
// be written; nothing is reported, but sWhy (when given) receives the reason in a sentence
// (the name that is not text, or the system's reason for the failed write). The icon index and
// show command of the old shortcuts have no counterpart in a desktop entry and are not written.
bool CreateShellLink(const std::string& sShortcut, const std::string& sTarget, const std::string& sWorkingFolder,
                     const std::string& sArguments, const std::string& sIconFile, std::int32_t lIconIndex,
                     std::int32_t lShowCommand, std::string* sWhy = nullptr);

// The key that marks an entry as this program's own: the program writes it into every entry it
// makes, with the argument (the template path) as its value, and removes or replaces only an entry
// that carries it.
inline constexpr const char* kOwnEntryKey = "X-Orvane-Chronelle-Template";

// Whose a desktop entry file is, for the entry CreateShellLink would write with these values.
enum class EntryOwner {
    None,         // nothing of that name
    Same,         // this program's own, starting the same program on the same arguments
    OwnOther,     // this program's own, written for other arguments (another template of that title)
    NotOwn,       // anything else: a file without the mark, a link, a folder or another kind of file
};
// A file is this program's own when it is a regular file (a link never is) whose [Desktop Entry]
// group carries kOwnEntryKey, or when it is byte for byte the entry that the program wrote before
// it marked its entries, for the same values (the same program path, folders, icon and title).
EntryOwner WhoseEntry(const std::string& sShortcut, const std::string& sTarget, const std::string& sWorkingFolder,
                      const std::string& sArguments, const std::string& sIconFile);

// The value of an Exec key for a program and its arguments, quoted and escaped by the Desktop
// Entry rules so that each argument reaches the program whole.
std::string DesktopExecValue(const std::vector<std::string>& arguments);

}  // namespace orv::modShellLink
