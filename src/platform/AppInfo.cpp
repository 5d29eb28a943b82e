#include "platform/AppInfo.h"

#include <system_error>
#include <utility>

namespace platform {

namespace {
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
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

void setProgramFolder(std::filesystem::path folder) { ProgramFolderOverride() = std::move(folder); }

std::filesystem::path FindProgramFolder(const std::filesystem::path& executableFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::path& candidate : {executableFolder / "data", executableFolder / ".." / "share" / "orvane-chronelle"}) {
        if (fs::exists(candidate / "Templates" / "Default.QC6", ec)) return fs::weakly_canonical(candidate, ec);
    }
    return executableFolder;
}

}  // namespace platform
