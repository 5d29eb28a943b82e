/*
 * Finds the folder the program runs from and the folder its data is read from, and formats the
 * version number. ProgramFolder returns the folder setProgramFolder set, else the executable's
 * folder, else the current folder; FindProgramFolder picks the first candidate holding the default
 * template.
 */
#include "platform/AppInfo.h"

#include <system_error>
#include <utility>

namespace platform {

namespace {
// Empty means no override, so setting an empty path clears it.
std::filesystem::path& ProgramFolderOverride() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

std::filesystem::path ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the current folder also fails, ec is set and an empty path returns.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

void setProgramFolder(std::filesystem::path folder) { ProgramFolderOverride() = std::move(folder); }

std::filesystem::path FindProgramFolder(const std::filesystem::path& executableFolder,
                                        const std::vector<std::filesystem::path>& elsewhere) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates{executableFolder / "data", executableFolder / ".." / "share" / "orvane-chronelle"};
    candidates.insert(candidates.end(), elsewhere.begin(), elsewhere.end());
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        // An error while checking skips the candidate like a missing template.
        if (candidate.empty() || !fs::exists(candidate / "Templates" / "Default.QC6", ec)) continue;
        const fs::path found = fs::weakly_canonical(candidate, ec);
        return ec ? candidate : found;
    }
    // No candidate holds the template, so the executable's folder is the answer.
    return executableFolder;
}

}  // namespace platform
