/*
 * Builds, writes and recognises the desktop entries that start the viewer on a template. EntryText
 * makes an entry's whole text from its values: EscapeString handles string values, and
 * DesktopExecValue handles the Exec line, quoting each argument through QuoteArgument.
 * CreateShellLink checks that each value is UTF-8, then writes that text whole. WhoseEntry reads
 * an existing file and either matches it against the unmarked text or looks for the kOwnEntryKey
 * line. GetSpecialFolder supplies the autostart or desktop folder that entries are written into.
 */
#include "viewer/modShellLink.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"

namespace orv::modShellLink {

namespace {

// Characters that make an argument need quotes in an Exec value.
bool NeedsQuotes(const std::string& argument) {
    // An empty argument needs quotes so that it still stands as an argument ("") instead of
    // vanishing from the line.
    if (argument.empty()) return true;
    for (char c : argument) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
            std::string_view("\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            return true;
    }
    return false;
}

// One argument as the Exec key's quoting rules want it.
std::string QuoteArgument(const std::string& argument) {
    if (!NeedsQuotes(argument)) return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // Inside double quotes these four characters keep a special meaning, so each gets a
        // backslash: a"b becomes "a\"b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A value escaped as a desktop-file string.
std::string EscapeString(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            // Only these four characters are escaped; every other byte, non-ASCII ones included,
            // passes through as it is.
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// The entry's text for these values; without the mark, the text this program wrote before it
// marked its entries.
std::string EntryText(const std::string& name, const std::string& sTarget, const std::string& sWorkingFolder,
                      const std::string& sArguments, const std::string& sIconFile, bool marked) {
    std::vector<std::string> exec{sTarget};
    // The arguments text goes in as one argument, quoted as a whole when it holds a blank, so a
    // template path with blanks stays whole.
    if (!sArguments.empty()) exec.push_back(sArguments);
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeString(name) + "\n";
    text += "Exec=" + DesktopExecValue(exec) + "\n";
    if (!sWorkingFolder.empty()) text += "Path=" + EscapeString(sWorkingFolder) + "\n";
    if (!sIconFile.empty()) text += "Icon=" + EscapeString(sIconFile) + "\n";
    // The mark's value is the escaped arguments text, which is the form WhoseEntry compares
    // against.
    if (marked) text += std::string(kOwnEntryKey) + "=" + EscapeString(sArguments) + "\n";
    return text;
}

std::string EntryName(const std::string& sShortcut) { return std::filesystem::path(sShortcut).stem().string(); }

}  // namespace

EntryOwner WhoseEntry(const std::string& sShortcut, const std::string& sTarget, const std::string& sWorkingFolder,
                      const std::string& sArguments, const std::string& sIconFile) {
    struct stat status {};
    // Only ENOENT or ENOTDIR mean that nothing is there; any other failure to look, such as a
    // refused permission, is reported as NotOwn rather than None.
    if (::lstat(sShortcut.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryOwner::None : EntryOwner::NotOwn;
    // An entry is small; a large file of that name is nobody's entry of ours.
    constexpr off_t kLargestEntry = 1 << 16;
    if (!S_ISREG(status.st_mode) || status.st_size > kLargestEntry) return EntryOwner::NotOwn;
    // Read without waiting and only as a regular file: what lstat saw may be swapped meanwhile.
    std::string text;
    try {
        text = platform::ReadFileBytes(sShortcut);
    } catch (const platform::RunTimeError&) {
        return EntryOwner::NotOwn;
    }
    // The size is checked again after reading, since the file may have grown after lstat looked at
    // it.
    if (text.size() > static_cast<std::size_t>(kLargestEntry)) return EntryOwner::NotOwn;
    // A byte-for-byte match with the unmarked text for these same values counts as Same even
    // though it carries no mark.
    if (text == EntryText(EntryName(sShortcut), sTarget, sWorkingFolder, sArguments, sIconFile, false))
        return EntryOwner::Same;
    const std::string mark = std::string(kOwnEntryKey) + "=";
    bool inEntryGroup = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A line ending in CR LF is compared without its CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every group header switches the state, so only a mark inside [Desktop Entry] counts, and
        // the first such line decides the result.
        if (line.starts_with("[")) inEntryGroup = line == "[Desktop Entry]";
        if (!inEntryGroup || !line.starts_with(mark)) continue;
        return line.substr(mark.size()) == EscapeString(sArguments) ? EntryOwner::Same : EntryOwner::OwnOther;
    }
    return EntryOwner::NotOwn;
}

bool GetSpecialFolder(std::int32_t lFolder, std::string& sPath) {
    QString folder;
    if (lFolder == kStartupFolder) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (config.isEmpty()) return false;
        // Only named here: the folder is made when an entry is written into it.
        folder = config + "/autostart";
    } else if (lFolder == kDesktopFolder) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    } else {
        return false;
    }
    const std::string path(platform::TrimBlanks(platform::FromQ(folder)));
    if (path.empty()) return false;
    sPath = path;
    while (sPath.size() > 1 && sPath.back() == '/') sPath.pop_back();
    return true;
}

std::string DesktopExecValue(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += QuoteArgument(argument);
    }
    std::string value;
    for (char c : EscapeString(line)) {
        // Percent signs are doubled last, after quoting and escaping. For example, the argument
        // c:\x is quoted to "c:\\x", escaped to "c:\\\\x", and a name such as 50% becomes 50%%.
        if (c == '%') value += '%';
        value += c;
    }
    return value;
}

bool CreateShellLink(const std::string& sShortcut, const std::string& sTarget, const std::string& sWorkingFolder,
                     const std::string& sArguments, const std::string& sIconFile, std::int32_t lIconIndex,
                     std::int32_t lShowCommand, std::string* sWhy) {
    (void)lIconIndex;
    (void)lShowCommand;
    // Stores the reason only when the caller passed sWhy, and always yields false so that each
    // check can return it directly.
    const auto fail = [sWhy](std::string why) {
        if (sWhy) *sWhy = std::move(why);
        return false;
    };
    if (sShortcut.empty() || sTarget.empty()) return fail("The entry or the program to start has no path.");
    // A desktop entry is UTF-8 text: a name or path whose bytes are not could not be read back.
    const std::string name = EntryName(sShortcut);
    for (const std::string* text : {&name, &sArguments, &sTarget, &sWorkingFolder, &sIconFile}) {
        try {
            platform::RequireUtf8Text(*text);
        } catch (const platform::RunTimeError& e) {
            return fail(e.Description());
        }
    }
    const std::string text = EntryText(name, sTarget, sWorkingFolder, sArguments, sIconFile, true);
    try {
        platform::WriteFileAtomic(sShortcut, text, true);
    } catch (const platform::FileError& e) {
        // A failure with a system error number reports the system's message for it; otherwise the
        // error's own description is used.
        return fail(e.SystemError() != 0 ? std::generic_category().message(e.SystemError()) : e.Description());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

}  // namespace orv::modShellLink
